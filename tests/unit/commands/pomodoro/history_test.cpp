#include <gtest/gtest.h>

#include <algorithm>

#include "unit/services/pomodoro_timer/pomodoro_kit.h"

using namespace tamrix;
using namespace tamrix::testkit::pomodoro;

namespace {

// 2024-06-10 12:00 in Berlin.
constexpr int64_t kNoon = 1'718'013'600'000;

void seed_session(testkit::TestApp& app, int id, const std::string& date, int64_t start, const std::string& end,
                  const std::string& targets = "[]") {
  exec(app, "INSERT INTO pomodoro_sessions (id, start_time, end_time, planned_focus_ms, planned_break_ms, "
            "planned_long_break_ms, planned_sessions, completed_sessions, actual_focus_ms, actual_break_ms, status, "
            "allowed_targets, date, created_at) VALUES (" +
                std::to_string(id) + ", " + std::to_string(start) + ", " + end + ", 1500000, 300000, 900000, 4, 2, " +
                "3000000, 600000, 'completed', '" + targets + "', '" + date + "', " + std::to_string(start) + ")");
}

void seed_app_session(testkit::TestApp& app, int id, const std::string& bundle, const std::string& type,
                      const std::string& sub_app, int64_t start, const std::string& end) {
  exec(app, "INSERT INTO app_sessions (id, app_name, bundle_id, session_type, start_time, end_time, date, sub_app) "
            "VALUES (" + std::to_string(id) + ", 'App " + std::to_string(id) + "', '" + bundle + "', '" + type +
                "', " + std::to_string(start) + ", " + end + ", '2024-06-10', " + sub_app + ")");
}

void link(testkit::TestApp& app, int pomodoro, int session, int blocked) {
  exec(app, "INSERT INTO pomodoro_app_sessions VALUES (" + std::to_string(pomodoro) + ", " + std::to_string(session) +
                ", " + std::to_string(blocked) + ")");
}

std::vector<int64_t> ids(const Json& list) {
  std::vector<int64_t> out;
  for (const auto& item : list) out.push_back(item["id"].get<int64_t>());
  return out;
}

TEST(PomodoroHistory, SessionsByDateRange) {
  ClockScope clock(kNoon);
  testkit::TestApp app;
  seed_session(app, 1, "2024-06-09", kNoon - 86'400'000, "NULL");
  seed_session(app, 2, "2024-06-10", kNoon - 3'600'000, std::to_string(kNoon - 60'000),
               R"([{"type":"app","value":"org.mozilla.firefox","displayName":"Firefox","subTargets":["docs.rs"]}])");
  seed_session(app, 3, "2024-06-10", kNoon, "NULL", "not json");
  seed_session(app, 4, "2024-06-11", kNoon + 86'400'000, "NULL");
  seed_session(app, 5, "2024-01-31", 1000, "NULL");
  exec(app, "UPDATE pomodoro_sessions SET planned_sessions = 'x' WHERE id = 4");  // unreadable row

  struct Case {
    Json args;
    std::vector<int64_t> expected;
  } cases[] = {
      {Json::object(), {3, 2}},  // today, newest first
      {{{"startDate", "2024-06-09"}}, {3, 2, 1}},
      {{{"startDate", "2024-06-09"}, {"endDate", "2024-06-30"}}, {3, 2, 1}},  // row 4 is left out
      {{{"endDate", "2024-06-09"}}, {}},  // from today through an earlier date
      {{{"startDate", "2024-06-11"}, {"endDate", "2024-06-09"}}, {}},
      // Bounds compare as text: "2024-1-5" sorts after every "2024-0…" date.
      {{{"startDate", "2024-01-01"}, {"endDate", "2024-1-5"}}, {3, 2, 1, 5}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ids(app.call("pomodoro_get_sessions", c.args).value()), c.expected) << c.args.dump();
  EXPECT_EQ(ids(app.call("pomodoro_get_today_sessions").value()), (std::vector<int64_t>{3, 2}));

  const Json today = app.call("pomodoro_get_today_sessions").value();
  EXPECT_FALSE(today[0].contains("endTime")) << "an open row has no endTime key";
  EXPECT_EQ(today[0]["allowedTargets"], Json::array()) << "unreadable targets read as none";
  EXPECT_EQ(today[1]["allowedTargets"][0]["subTargets"], Json::array({"docs.rs"}));
  EXPECT_EQ(today[1]["endTime"], kNoon - 60'000);
  std::vector<std::string> keys;
  for (auto it = today[1].begin(); it != today[1].end(); ++it) keys.push_back(it.key());
  EXPECT_EQ(keys, (std::vector<std::string>{"id", "startTime", "endTime", "plannedFocusMs", "plannedBreakMs",
                                            "plannedLongBreakMs", "plannedSessions", "completedSessions",
                                            "actualFocusMs", "actualBreakMs", "status", "allowedTargets", "date",
                                            "createdAt"}));
}

TEST(PomodoroHistory, IntervalsOldestFirst) {
  testkit::TestApp app;
  seed_session(app, 1, "2024-06-10", 1000, "NULL");
  exec(app,
       "INSERT INTO pomodoro_intervals (id, pomodoro_session_id, type, sequence_number, planned_ms, actual_ms, "
       "start_time, end_time, status) VALUES (1, 1, 'short_break', 1, 300000, 300000, 2000, 3000, 'completed'), "
       "(2, 1, 'focus', 1, 1500000, 1500000, 1000, 2000, 'completed'), (3, 1, 'focus', 2, 1500000, 0, 3000, NULL, "
       "'running')");
  const Json list = app.call("pomodoro_get_session_intervals", {{"sessionId", 1}}).value();
  EXPECT_EQ(ids(list), (std::vector<int64_t>{2, 1, 3}));
  EXPECT_EQ(list[0], (Json{{"id", 2}, {"pomodoroSessionId", 1}, {"type", "focus"}, {"sequenceNumber", 1},
                           {"plannedMs", 1500000}, {"actualMs", 1500000}, {"startTime", 1000}, {"endTime", 2000},
                           {"status", "completed"}}));
  EXPECT_FALSE(list[2].contains("endTime"));
  EXPECT_EQ(app.call("pomodoro_get_session_intervals", {{"sessionId", 99}}).value(), Json::array());
  EXPECT_FALSE(app.call("pomodoro_get_session_intervals").is_ok()) << "sessionId is required";
}

TEST(PomodoroHistory, AppUsageIsCutToThePomodoro) {
  testkit::TestApp app;
  // Pomodoro 1 ran 10 000–20 000; pomodoro 2 is still open from 30 000.
  seed_session(app, 1, "2024-06-10", 10'000, "20000");
  seed_session(app, 2, "2024-06-10", 30'000, "NULL");
  seed_app_session(app, 1, "org.gnome.gedit", "app", "NULL", 5'000, "12000");       // began before
  seed_app_session(app, 2, "org.mozilla.firefox", "app", "NULL", 12'000, "25000");  // browser with a tab
  seed_app_session(app, 3, "org.mozilla.firefox", "browser_tab", "'docs.rs'", 13'000, "NULL");  // still open
  seed_app_session(app, 4, "com.valvesoftware.Steam", "app", "NULL", 1'000, "2000");  // ended before
  seed_app_session(app, 5, "com.google.Chrome", "app", "NULL", 35'000, "NULL");       // both open
  seed_app_session(app, 6, "com.google.Chrome", "browser_tab", "'a.example'", 36'000, "40000");
  link(app, 1, 1, 0);
  link(app, 1, 2, 1);
  link(app, 1, 3, 1);
  link(app, 1, 4, 0);
  link(app, 2, 5, 1);  // chrome's tab belongs to no pomodoro: its app session is listed

  Json first = app.call("pomodoro_get_session_app_usage", {{"sessionId", 1}}).value();
  // Equal overlap starts may come in any order.
  std::sort(first.begin(), first.end(), [](const Json& a, const Json& b) { return a["id"] < b["id"]; });
  EXPECT_EQ(first, (Json::array({
                       {{"id", 1}, {"bundleId", "org.gnome.gedit"}, {"appName", "App 1"}, {"startTime", 10000},
                        {"endTime", 12000}, {"durationMs", 2000}, {"wasBlocked", false}},
                       {{"id", 3}, {"bundleId", "org.mozilla.firefox"}, {"appName", "App 3"}, {"subApp", "docs.rs"},
                        {"startTime", 13000}, {"endTime", 20000}, {"durationMs", 7000}, {"wasBlocked", true}},
                       {{"id", 4}, {"bundleId", "com.valvesoftware.Steam"}, {"appName", "App 4"}, {"startTime", 10000},
                        {"endTime", 2000}, {"durationMs", 0}, {"wasBlocked", false}},
                   })));
  const Json second = app.call("pomodoro_get_session_app_usage", {{"sessionId", 2}}).value();
  ASSERT_EQ(second.size(), 1u);
  EXPECT_EQ(second[0]["id"], 5);
  EXPECT_FALSE(second[0].contains("endTime"));
  EXPECT_FALSE(second[0].contains("durationMs"));
  EXPECT_EQ(app.call("pomodoro_get_session_app_usage", {{"sessionId", 3}}).value(), Json::array());
}

}  // namespace
