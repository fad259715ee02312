#pragma once
// Tracked history written straight into the tables the reports read: a
// builder for single rows and one seeded fixture around 2024-03-04 (a
// Monday; the tests run in Europe/Berlin).
//
// The fixture day, 2024-03-04 (all times local):
//   Google Chrome (com.google.Chrome)  app 09:00-10:00; tabs github.com
//       09:00-09:30 and 09:40-09:55 (the later one's url .../pulls),
//       youtube.com 09:30-09:40, news.ycombinator.com 09:55-10:00, and one
//       tab without a domain 10:00-10:01; keys 10 + 5, clicks 3
//   Code (com.microsoft.VSCode)        app 10:00-12:00; projects tamrix
//       10:00-11:30 (path, repo, branch main) and notes 11:30-12:00 (no
//       path, repo or branch); keys 120 + 1 (no metadata), clicks 1 (bad
//       metadata)
//   Terminal (com.apple.Terminal)      12:00-12:30 with idle 12:10-12:20,
//       14:00-14:20; keys 7 naming no session; app_activated /
//       app_deactivated events
//   Finder (com.apple.finder)          15:00 with end 15:10, no duration
//   Slack (com.tinyspeck.slackmacgap)  23:50 until 00:20 of the next day;
//       keys 2 at 23:55 and 4 at 00:10 (dated the next day), naming no
//       session
//   the program's own rows:            Tamrix (com.tamrix.app) 13:00-13:05
//       with keys 99, the development shell (Tamrix) 13:05-13:06, and the
//       system's com.apple.dock 16:00-16:05
//   overrides: Chrome/youtube.com "Leisure" distracting; Chrome/
//       news.ycombinator.com "Reading" without class; Terminal "Development"
//       without class; Code/notes "Productivity" neutral
// The day before, 2024-03-03: Code app and project tamrix 20:00-21:00
//   (branch old-branch), keys 30; Chrome app and github.com 21:00-21:10.
// The day after, 2024-03-05: Chrome app and github.com 08:00-08:20 (url
//   .../newest); Safari (com.apple.Safari) app and github.com 08:20-08:30;
//   Terminal, named "Terminal 2", 08:30-08:40.
#include <cstdint>
#include <optional>
#include <string>

namespace tamrix {
struct AppState;
}

namespace tamrix::testkit {

inline constexpr const char* kFixtureDay = "2024-03-04";
inline constexpr const char* kFixtureDayBefore = "2024-03-03";
inline constexpr const char* kFixtureDayAfter = "2024-03-05";

// The local instant of `date` at hour:minute (hour 24 and more run into the
// next days).
int64_t local_ms(const std::string& date, int hour, int minute);

struct SessionSpec {
  std::string app_name;
  std::string bundle_id;
  std::string session_type = "app";
  int64_t start = 0;
  std::optional<int64_t> end;
  std::optional<int64_t> duration_ms;  // stored as given; no default from the end
  std::string date;  // empty: the local date of the start
  std::optional<std::string> sub_app;
  std::optional<std::string> sub_app_context;
};

struct EventSpec {
  std::string type;
  std::string app_name;
  std::string bundle_id;
  int64_t timestamp = 0;
  std::string date;  // empty: the local date of the timestamp
  std::optional<std::string> metadata;
  std::optional<std::string> sub_app;
  std::optional<std::string> sub_app_context;
  std::optional<int64_t> session_id;
};

// One row at a time, each through its own pooled connection; throws on a
// database error so a broken fixture shows at once.
class ReportRows {
 public:
  explicit ReportRows(AppState& state) : state_(state) {}
  int64_t session(const SessionSpec& s);
  // A session of `minutes` from start, with its duration stored.
  int64_t session(const std::string& app_name, const std::string& bundle_id, int64_t start, int minutes,
                  const std::string& session_type = "app", const std::optional<std::string>& sub_app = std::nullopt,
                  const std::optional<std::string>& context = std::nullopt);
  int64_t event(const EventSpec& e);
  // A keystroke or mouse_click row with {"count":n}.
  int64_t input(const std::string& type, const std::string& app_name, const std::string& bundle_id, int64_t at,
                int64_t n, std::optional<int64_t> session_id = std::nullopt);
  int64_t idle(int64_t session_id, int64_t start, std::optional<int64_t> end, std::optional<int64_t> duration_ms);
  void category(const std::string& bundle_id, const std::string& app_name, const std::string& category,
                const std::optional<std::string>& productivity, const std::optional<std::string>& sub_app);

 private:
  AppState& state_;
};

// The ids of the fixture's rows that tests name.
struct ReportFixture {
  int64_t github_first = 0, youtube = 0, github_pulls = 0, news = 0, tab_without_domain = 0;
  int64_t project_tamrix = 0, project_notes = 0;
  int64_t terminal_morning = 0, terminal_afternoon = 0;
  int64_t slack_midnight = 0;
};

ReportFixture seed_report_fixture(AppState& state);

}  // namespace tamrix::testkit
