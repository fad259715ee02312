// A run killed (or logged out) with rows open, then the next run: nothing is
// credited for the time in between.
#include "tracking/earlier_runs.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "event_loops/capture_end.h"
#include "lib/app_state.h"
#include "services/project_tracker/tracker.h"
#include "services/activity_tracker/sessions.h"
#include "support/capture_rows.h"
#include "support/clock.h"
#include "support/temp_dir.h"

namespace tamrix::tracking {
namespace {

constexpr int64_t kKilledAt = 1'709'535'600'000;
constexpr int64_t kNextStart = kKilledAt + 30 * 60'000;  // 30 minutes down

struct ClockScope {
  std::shared_ptr<support::ManualClock> clock = std::make_shared<support::ManualClock>(kNextStart, 0);
  ClockScope() { support::set_clock(clock); }
  ~ClockScope() { support::set_clock(nullptr); }
};

void exec(AppState& state, const std::string& sql) { state.get_connection()->execute(sql); }

// The next run opened the IDE's project session and then let an ignored
// application in front: both used to close every project row still at 0 ms
// "now". Rows of the killed run keep the end their run last wrote, or their
// start.
TEST(EarlierRuns, RowsLeftOpenKeepTheirLastRecordedEnd) {
  struct Case {
    const char* what;
    const char* type;
    const char* bundle;
    int64_t start, end;  // as the killed run left it; duration = end - start
  };
  const Case cases[] = {
      {"project row updated once", "project", "com.microsoft.VSCode", kKilledAt - 25'000, kKilledAt - 5'000},
      {"project row never updated", "project", "com.microsoft.VSCode", kKilledAt - 3'000, kKilledAt - 3'000},
      {"another IDE's project row", "project", "com.jetbrains.CLion", kKilledAt - 3'000, kKilledAt - 3'000},
      {"tab row never updated", "browser_tab", "com.google.Chrome", kKilledAt - 2'000, kKilledAt - 2'000},
      {"app row updated once", "app", "com.microsoft.VSCode", kKilledAt - 30'000, kKilledAt - 10'000},
  };
  testkit::TempDir dir;
  {
    auto killed = AppState::create(dir.path());
    for (const auto& c : cases)
      exec(*killed, fmt::format("INSERT INTO app_sessions (app_name, bundle_id, session_type, start_time, end_time, "
                                "duration_ms, date, sub_app) VALUES ('x', '{}', '{}', {}, {}, {}, '2024-03-04', 'p')",
                                c.bundle, c.type, c.start, c.end, c.end - c.start));
  }

  ClockScope clock;
  auto next = AppState::create(dir.path());
  next->sessions->arrange([](auto parts) {
    services::project_tracker::handle_project_change(parts.project, parts.changes,
                                                     {"com.microsoft.VSCode", "Code", "api", "main.rs — api — Code"}, {});
    parts.activity.current_app =
        services::activity_tracker::CurrentApp{"Code", "com.microsoft.VSCode", 0, std::nullopt, std::nullopt};
  });
  clock.clock->advance(4'000);
  event_loops::InputBaselines baselines;
  event_loops::end_open_sessions(*next, baselines);

  const auto rows = testkit::session_rows(*next);
  ASSERT_EQ(rows.size(), 6u);
  for (size_t i = 0; i < std::size(cases); ++i) {
    EXPECT_EQ(rows[i].end_time, cases[i].end) << cases[i].what;
    EXPECT_EQ(rows[i].duration_ms, cases[i].end - cases[i].start) << cases[i].what;
  }
  EXPECT_EQ(rows[5].start_time, kNextStart);  // this run's own project row is closed at now
  EXPECT_EQ(rows[5].duration_ms, 4'000);
}

// A pomodoro running when the run was killed: its open interval ends at the
// last moment that run recorded (never past its planned length), the
// session with its last interval, with the totals its intervals add up to.
TEST(EarlierRuns, RunningPomodoroRowsAreClosedAtTheLastRecordedMoment) {
  testkit::TempDir dir;
  const int64_t focus_start = kKilledAt - 1'700'000;
  const int64_t break_start = focus_start + 1'500'000;  // focus ran out, the break began
  const int64_t last_event = break_start + 120'000;     // two minutes into the break
  {
    auto killed = AppState::create(dir.path());
    exec(*killed, fmt::format("INSERT INTO pomodoro_sessions (id, start_time, planned_focus_ms, planned_break_ms, "
                              "planned_long_break_ms, planned_sessions, status, allowed_targets, date, created_at) "
                              "VALUES (1, {0}, 1500000, 300000, 900000, 4, 'running', '[]', '2024-03-04', {0}), "
                              "(2, {0}, 1500000, 300000, 900000, 4, 'running', '[]', '2024-03-04', {0})",
                              focus_start));
    exec(*killed, fmt::format("INSERT INTO pomodoro_intervals (pomodoro_session_id, type, sequence_number, planned_ms, "
                              "actual_ms, start_time, end_time, status) VALUES "
                              "(1, 'focus', 1, 1500000, 1500000, {0}, {1}, 'completed'), "
                              "(1, 'short_break', 1, 300000, 0, {1}, NULL, 'running'), "
                              "(2, 'focus', 1, 60000, 0, {0}, NULL, 'running')",
                              focus_start, break_start));
    exec(*killed, fmt::format("INSERT INTO activity_events (type, app_name, bundle_id, timestamp, date) VALUES "
                              "('keystroke', 'Code', 'com.microsoft.VSCode', {}, '2024-03-04')",
                              last_event));
  }
  ClockScope clock;
  auto next = AppState::create(dir.path());
  auto conn = next->get_connection();
  const auto read = [&](const std::string& sql) {
    std::vector<std::string> out;
    auto st = conn->prepare(sql);
    while (st.executeStep()) {
      std::string line;
      for (int c = 0; c < st.getColumnCount(); ++c) line += (c ? " " : "") + st.getColumn(c).getString();
      out.push_back(line);
    }
    return out;
  };
  EXPECT_EQ(read("SELECT status, end_time, actual_ms FROM pomodoro_intervals ORDER BY id"),
            (std::vector<std::string>{
                fmt::format("completed {} 1500000", break_start),
                fmt::format("skipped {} 120000", last_event),
                fmt::format("skipped {} 60000", focus_start + 60'000),  // no later than planned
            }));
  EXPECT_EQ(read("SELECT status, end_time, completed_sessions, actual_focus_ms, actual_break_ms "
                 "FROM pomodoro_sessions ORDER BY id"),
            (std::vector<std::string>{fmt::format("cancelled {} 1 1500000 120000", last_event),
                                      fmt::format("cancelled {} 0 60000 0", focus_start + 60'000)}));
}

}  // namespace
}  // namespace tamrix::tracking
