#pragma once
// Whether capture's history reaches the database. The page asks
// tracker_get_recording_status when it loads and hears kRecordingChanged
// after, so the window says while nothing is recorded, and why.
#include <optional>
#include <string>
#include <string_view>

#include "lib/forward.h"
#include "support/record.h"

namespace tamrix::commands {

struct RecordingStatus {
  bool recording = true;
  std::optional<std::string> reason;  // why not, in SQLite's words
  std::string path;  // the database file

  static constexpr std::string_view record_name = "RecordingStatus";
  TAMRIX_FIELDS(RecordingStatus, recording, reason | omit, path);
};

inline constexpr std::string_view kRecordingChanged = "tracker:recordingChanged";

RecordingStatus recording_status(const AppState& state);

// From now on each change of the status reaches the page.
void tell_page_of_recording(shell::Shell& shell, AppState& state);

}  // namespace tamrix::commands
