#pragma once
// Every kind of row write capture and the pomodoro queue, with its SQL and
// the values it takes. A queued statement names its kind, never SQL of its
// own, so that what the journal keeps on disk is a record (what is inserted
// or ended, and its values) and a start rebuilds the statements from the
// SQL here: a file can never make the program run anything else.
//
//   {"write":"end_session","values":{"end_time":1500,"duration_ms":500,"id":7}}
//     → UPDATE app_sessions SET end_time = 1500, duration_ms = 500 WHERE id = 7
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace tamrix::database {

enum class Write {
  StartAppSession,
  StartSubAppSession,  // a browser tab's or a project's row
  EndSession,
  EndSubAppSession,
  Event,
  EventAfterClose,  // the app_deactivated of a row just closed
  IdlePeriod,
  StartPomodoroSession,
  EndPomodoroSession,
  StartInterval,
  CompleteInterval,
  SkipInterval,
  LinkAppSession,
};

using Value = std::variant<std::nullptr_t, int64_t, std::string>;

// An id a journal names, or that it says was handed out, above this is
// refused: far from where the next id would overflow, and within what the
// page's numbers hold exactly.
inline constexpr int64_t kLargestJournalId = (int64_t{1} << 53) - 1;

// The tables whose ids the queue hands out.
bool hands_out_ids(std::string_view table);

// The kind's SQL; its values bind to ?1, ?2, … in the order of its names.
const char* sql_of(Write write);
// As the journal names the kind and its values.
std::string_view name_of(Write write);
const std::vector<std::string_view>& value_names(Write write);

// The kind named `name`, or none.
std::optional<Write> write_named(std::string_view name);
// The kind whose SQL is exactly `sql` (an older journal kept the text), or none.
std::optional<Write> write_with_sql(std::string_view sql);

// Why `values` (in the kind's order) are not values of `write`: too few or
// too many, one of the wrong type, an id out of range, a text outside the
// kind's own. None when they are.
std::optional<std::string> refusal_of(Write write, const std::vector<Value>& values);

}  // namespace tamrix::database
