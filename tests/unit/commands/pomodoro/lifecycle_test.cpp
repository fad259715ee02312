#include <gtest/gtest.h>

#include <algorithm>

#include "lib/app_state.h"
#include "services/pomodoro_timer/tick.h"
#include "support/fake_platform.h"
#include "unit/services/pomodoro_timer/pomodoro_kit.h"

using namespace tamrix;
using namespace tamrix::testkit::pomodoro;
namespace timer = tamrix::services::pomodoro_timer;
using Lines = std::vector<std::string>;

namespace {

constexpr int64_t kStart = 1'718'000'000'000;

Json input(int focus, int brk, int long_brk, int sessions) {
  return {{"input",
           {{"durationSeconds", focus},
            {"breakSeconds", brk},
            {"longBreakSeconds", long_brk},
            {"sessionsBeforeLongBreak", sessions},
            {"allowedTargets", Json::array()}}}};
}

// Brings a fresh app into `status` through the commands and the tick.
void enter(testkit::TestApp& app, const std::string& status) {
  if (status == "idle") return;
  if (status == "completed") {  // a natural end: 0 s phases run out at once
    ASSERT_TRUE(app.call("pomodoro_start", input(0, 0, 0, 1)).is_ok());
    timer::tick(app.state->pomodoro_timer, app.state->sessions->changes(), *app.state->capture_pool, app.state->categories, app.shell, nullptr);
    timer::tick(app.state->pomodoro_timer, app.state->sessions->changes(), *app.state->capture_pool, app.state->categories, app.shell, nullptr);
    ASSERT_EQ(app.state->pomodoro_timer.snapshot().state.status, "completed");
    return;
  }
  ASSERT_TRUE(app.call("pomodoro_start", input(5, 3, 4, 2)).is_ok());
  if (status == "paused") app.call("pomodoro_pause");
  if (status == "break") app.call("pomodoro_skip_focus");
  if (status == "stopped") app.call("pomodoro_stop");
}

TEST(PomodoroLifecycle, StatusTimesCommand) {
  struct Case {
    const char* from;
    const char* command;
    const char* to;
    Lines intervals;  // "session type#seq status"
    Lines sessions;   // "id status"
    bool pushes;      // sends pomodoro:statusChanged
  } cases[] = {
      {"idle", "pomodoro_pause", "idle", {}, {}, false},
      {"idle", "pomodoro_stop", "completed", {}, {}, true},
      {"running", "pomodoro_pause", "paused", {"1 focus#1 running"}, {"1 running"}, false},
      {"running", "pomodoro_resume", "running", {"1 focus#1 running"}, {"1 running"}, false},
      {"paused", "pomodoro_resume", "running", {"1 focus#1 running"}, {"1 running"}, false},
      {"running", "pomodoro_skip_focus", "break", {"1 focus#1 skipped", "1 short_break#1 running"}, {"1 running"}, true},
      {"paused", "pomodoro_skip_focus", "paused", {"1 focus#1 running"}, {"1 running"}, true},
      {"break", "pomodoro_skip_break", "running",
       {"1 focus#1 skipped", "1 short_break#1 skipped", "1 focus#2 running"}, {"1 running"}, true},
      {"running", "pomodoro_skip_break", "running", {"1 focus#1 running"}, {"1 running"}, true},
      {"running", "pomodoro_stop", "completed", {"1 focus#1 skipped"}, {"1 cancelled"}, true},
      {"paused", "pomodoro_stop", "completed", {"1 focus#1 skipped"}, {"1 cancelled"}, true},
      {"break", "pomodoro_stop", "completed", {"1 focus#1 skipped", "1 short_break#1 skipped"}, {"1 cancelled"}, true},
      {"running", "pomodoro_dismiss", "running", {"1 focus#1 running"}, {"1 completed"}, true},
      {"stopped", "pomodoro_dismiss", "idle", {"1 focus#1 skipped"}, {"1 cancelled"}, true},
      {"completed", "pomodoro_dismiss", "idle", {"1 focus#1 completed", "1 long_break#1 completed"}, {"1 completed"},
       true},
      // Starting over closes the pomodoro that was going.
      {"break", "pomodoro_start", "running",
       {"1 focus#1 skipped", "1 short_break#1 skipped", "2 focus#1 running"}, {"1 cancelled", "2 running"}, false},
      {"paused", "pomodoro_start", "running", {"1 focus#1 skipped", "2 focus#1 running"},
       {"1 cancelled", "2 running"}, false},
      {"completed", "pomodoro_start", "running",
       {"1 focus#1 completed", "1 long_break#1 completed", "2 focus#1 running"}, {"1 completed", "2 running"}, false},
      {"stopped", "pomodoro_start", "running", {"1 focus#1 skipped", "2 focus#1 running"},
       {"1 cancelled", "2 running"}, false},
  };
  for (const auto& c : cases) {
    const std::string name = std::string(c.from) + " × " + c.command;
    ClockScope clock(kStart);
    testkit::TestApp app;
    enter(app, c.from);
    const size_t before = app.shell.emitted().size();
    const auto reply = app.call(c.command, std::string(c.command) == "pomodoro_start" ? input(5, 3, 4, 2) : Json::object());
    ASSERT_TRUE(reply.is_ok()) << name << ": " << reply.error();
    EXPECT_EQ(reply.value()["status"], c.to) << name;
    EXPECT_EQ(reply.value(), timer::state_to_json(app.state->pomodoro_timer.snapshot().state)) << name;
    EXPECT_EQ(intervals(app), c.intervals) << name;
    EXPECT_EQ(sessions(app), c.sessions) << name;
    const auto emitted = app.shell.emitted();
    const bool pushed = std::any_of(emitted.begin() + static_cast<long>(before), emitted.end(),
                                    [](const auto& e) { return e.event == "pomodoro:statusChanged"; });
    EXPECT_EQ(pushed, c.pushes) << name;
  }
}

TEST(PomodoroLifecycle, StopBooksItsOwnRowOnly) {
  ClockScope clock(kStart);
  testkit::TestApp app;
  // A row an earlier run of the program left behind.
  exec(app,
       "INSERT INTO pomodoro_sessions (start_time, planned_focus_ms, planned_break_ms, planned_long_break_ms, "
       "status, allowed_targets, date, created_at) VALUES (1, 1, 1, 1, 'running', '[]', '2024-06-09', 1)");
  ASSERT_TRUE(app.call("pomodoro_start", input(1500, 300, 900, 4)).is_ok());
  for (int i = 0; i < 600; ++i) {
    clock.advance_seconds(1);
    timer::tick(app.state->pomodoro_timer, app.state->sessions->changes(), *app.state->capture_pool, app.state->categories, app.shell, nullptr);
  }
  const auto stopped = app.call("pomodoro_stop").value();
  EXPECT_EQ(stopped["remainingSeconds"], 900);
  EXPECT_EQ(stopped["totalFocusSecondsSpent"], 600);
  EXPECT_EQ(stopped["manuallyStopped"], true);
  EXPECT_EQ(rows(app, "SELECT id, status, actual_focus_ms, end_time IS NULL FROM pomodoro_sessions ORDER BY id"),
            (Lines{"1 running 0 1", "2 cancelled 600000 0"}));
  EXPECT_EQ(rows(app, "SELECT status, actual_ms FROM pomodoro_intervals"), (Lines{"skipped 600000"}));
  EXPECT_EQ(app.shell.tray_titles().back(), "");

  // Paused time counts nowhere; the skipped interval keeps the focus time.
  ASSERT_TRUE(app.call("pomodoro_start", input(1500, 300, 900, 4)).is_ok());
  for (int i = 0; i < 100; ++i) timer::tick(app.state->pomodoro_timer, app.state->sessions->changes(), *app.state->capture_pool, app.state->categories, app.shell, nullptr);
  const auto paused = app.call("pomodoro_pause").value();
  EXPECT_TRUE(paused.contains("pausedAt"));
  clock.advance_seconds(3600);
  for (int i = 0; i < 5; ++i) timer::tick(app.state->pomodoro_timer, app.state->sessions->changes(), *app.state->capture_pool, app.state->categories, app.shell, nullptr);
  EXPECT_FALSE(app.call("pomodoro_resume").value().contains("pausedAt"));
  app.call("pomodoro_pause");
  EXPECT_EQ(app.call("pomodoro_stop").value()["totalFocusSecondsSpent"], 0);
  EXPECT_EQ(rows(app, "SELECT status, actual_ms FROM pomodoro_intervals WHERE pomodoro_session_id = 3"),
            (Lines{"skipped 100000"}));

  // A dismiss, too, closes only the timer's own row.
  ASSERT_TRUE(app.call("pomodoro_start", input(1500, 300, 900, 4)).is_ok());
  ASSERT_TRUE(app.call("pomodoro_dismiss").is_ok());
  EXPECT_EQ(sessions(app), (Lines{"1 running", "2 cancelled", "3 cancelled", "4 completed"}));
}

TEST(PomodoroLifecycle, StartInputRules) {
  struct Case {
    Json input;
    const char* error;  // nullptr: accepted
  } cases[] = {
      {{{"allowedTargets", Json::array()}}, nullptr},
      {{{"durationSeconds", 0}, {"breakSeconds", 0}, {"allowedTargets", Json::array()}}, nullptr},
      {{{"durationSeconds", nullptr}, {"extra", 1}, {"allowedTargets", Json::array()}}, nullptr},
      {Json::object(), "missing field `allowedTargets`"},
      {{{"durationSeconds", 1.5}, {"allowedTargets", Json::array()}}, "invalid type: floating point `1.5`, expected i32"},
      {{{"durationSeconds", 2147483648LL}, {"allowedTargets", Json::array()}},
       "invalid value: integer `2147483648`, expected i32"},
      {{{"durationSeconds", -1}, {"allowedTargets", Json::array()}}, "durationSeconds must not be negative (got -1)"},
      {{{"breakSeconds", -5}, {"allowedTargets", Json::array()}}, "breakSeconds must not be negative (got -5)"},
      {{{"longBreakSeconds", -1}, {"allowedTargets", Json::array()}}, "longBreakSeconds must not be negative"},
      {{{"breakSeconds", 1000000000}, {"allowedTargets", Json::array()}}, "too large to derive longBreakSeconds"},
      {{{"allowedTargets", {{{"type", "app"}, {"value", "x"}}}}}, "missing field `displayName`"},
      {{{"allowedTargets", {"x"}}}, "expected struct PomodoroAllowedTarget"},
      {{{"allowedTargets", {{{"type", "app"}, {"value", "x"}, {"displayName", "X"}, {"subTargets", {1}}}}}},
       "invalid type: integer `1`, expected a string"},
      {Json::array(), "expected struct PomodoroStartInput"},
  };
  for (const auto& c : cases) {
    testkit::TestApp app;
    const auto reply = app.call("pomodoro_start", {{"input", c.input}});
    if (!c.error) {
      EXPECT_TRUE(reply.is_ok()) << c.input.dump() << ": " << reply.error();
      continue;
    }
    ASSERT_FALSE(reply.is_ok()) << c.input.dump();
    EXPECT_EQ(reply.error().rfind("invalid args `input` for command `pomodoro_start`: ", 0), 0u) << reply.error();
    EXPECT_NE(reply.error().find(c.error), std::string::npos) << reply.error();
    EXPECT_EQ(app.state->pomodoro_timer.snapshot().state.status, "idle") << "a rejected start changes nothing";
    EXPECT_TRUE(sessions(app).empty());
  }

  testkit::TestApp app;
  const auto state = app.call("pomodoro_start",
                              {{"input",
                                {{"breakSeconds", 600},
                                 {"allowedTargets",
                                  {{{"type", "category"}, {"value", "Development"}, {"displayName", "Dev"}},
                                   {{"type", "app"}, {"value", "org.mozilla.firefox"}, {"displayName", "Firefox"},
                                    {"subTargets", nullptr}}}}}}})
                         .value();
  EXPECT_EQ(state["config"]["longBreakSeconds"], 1800) << "three short breaks";
  EXPECT_FALSE(state["config"]["allowedTargets"][1].contains("subTargets")) << "null reads as absent";
  const auto t = app.state->pomodoro_timer.snapshot();
  EXPECT_EQ(t.allowed_categories, (std::unordered_set<std::string>{"development"}));
  EXPECT_EQ(t.allowed_apps, (std::unordered_set<std::string>{"org.mozilla.firefox"}));
  EXPECT_EQ(rows(app, "SELECT planned_focus_ms, planned_break_ms, planned_long_break_ms, planned_sessions, "
                      "allowed_targets FROM pomodoro_sessions"),
            (Lines{R"(1500000 600000 1800000 4 [{"type":"category","value":"Development","displayName":"Dev"},)"
                   R"({"type":"app","value":"org.mozilla.firefox","displayName":"Firefox"}])"}));
}

TEST(PomodoroLifecycle, StartLinksTheOpenAppSession) {
  ClockScope clock(kStart);
  testkit::TestApp app;
  exec(app,
       "INSERT INTO app_sessions (id, app_name, bundle_id, start_time, end_time, duration_ms, date) "
       "VALUES (7, 'Steam', 'com.valvesoftware.Steam', 1, 1, 0, '2024-06-10')");
  app.state->sessions->arrange([&](auto parts) {
    auto* tracker = &parts.activity;
    tracker->current_session_id = 7;
    tracker->current_app = services::activity_tracker::CurrentApp{"Steam", "com.valvesoftware.Steam", 0, std::nullopt, std::nullopt};
  });
  ASSERT_TRUE(app.call("pomodoro_start", input(60, 5, 15, 4)).is_ok());
  EXPECT_EQ(rows(app, "SELECT pomodoro_session_id, app_session_id, was_blocked FROM pomodoro_app_sessions"),
            (Lines{"1 7 1"}));
  EXPECT_EQ(app.state->pomodoro_timer.snapshot().linked_app_session_id, 7);
}

TEST(PomodoroLifecycle, OverlayStepsFollowWhatIsInFront) {
  ClockScope clock(kStart);
  testkit::TestApp app;
  testkit::FakePlatform desktop;
  ASSERT_TRUE(app.call("pomodoro_start", input(60, 5, 15, 4)).is_ok());
  app.call("pomodoro_skip_focus");
  app.shell.add_window("pomodoro-overlay", false);
  app.shell.set_visible("pomodoro-overlay", true);

  // Another application in front (the check of what it covers is below).
  desktop.set_front(platform::Application{"Steam", "com.valvesoftware.Steam", 1, std::nullopt});
  call_with(app, &desktop, "pomodoro_skip_break");
  EXPECT_TRUE(app.shell.window("pomodoro-overlay")->visible);
  // Only this program in front, nothing below it: the overlay goes.
  app.call("pomodoro_skip_focus");
  desktop.set_front(platform::Application{"Tamrix", "com.tamrix.app", 2, std::nullopt});
  call_with(app, &desktop, "pomodoro_skip_break");
  EXPECT_FALSE(app.shell.window("pomodoro-overlay")->visible);

  // A stop shows the end screen on the overlay that exists.
  app.shell.add_window("main", false);
  app.call("pomodoro_stop");
  EXPECT_TRUE(app.shell.window("pomodoro-overlay")->visible);
  EXPECT_TRUE(app.shell.window("main")->visible);
  const auto emitted = app.shell.emitted();
  auto blocked = std::find_if(emitted.rbegin(), emitted.rend(), [](auto& e) { return e.event == "pomodoro:blocked"; });
  ASSERT_NE(blocked, emitted.rend());
  EXPECT_EQ(blocked->payload, (Json{{"appName", "Session Ended"},
                                    {"bundleId", ""},
                                    {"isLongBreak", false},
                                    {"remainingSeconds", 0},
                                    {"status", "completed"}}));
}

// The overlay keeps the focus through a break, so no focus change comes when
// the next focus phase starts: before, the state then named no application
// ("This app is blocked") with the blocked one still in front.
TEST(PomodoroLifecycle, AFocusPhaseAfterABreakNamesTheApplicationInFront) {
  struct Case {
    const char* name;
    bool by_command;  // "Start Focus" on the break screen, or the break running out
    const char* front_bundle;
    std::optional<std::string> title;
    std::optional<std::string> address;
    bool blocked;  // covered and named; otherwise the overlay goes
    std::optional<std::string> blocked_sub_app;
  } cases[] = {
      {"a blocked app, Start Focus", true, "com.tinyspeck.slackmacgap", "general - Slack", std::nullopt, true,
       std::nullopt},
      {"a blocked app, the break ran out", false, "com.tinyspeck.slackmacgap", std::nullopt, std::nullopt, true,
       std::nullopt},
      {"a browser on a domain it may not use", true, "org.mozilla.firefox", "Videos - Mozilla Firefox",
       "https://www.youtube.com/watch", true, "www.youtube.com"},
      {"a browser on its allowed domain", false, "org.mozilla.firefox", "Docs - Mozilla Firefox",
       "https://docs.example.org/a", false, std::nullopt},
  };
  for (const auto& c : cases) {
    ClockScope clock(kStart);
    testkit::TestApp app;
    testkit::FakePlatform desktop;
    Json start = input(60, 5, 15, 4);
    start["input"]["allowedTargets"] = Json::array(
        {{{"type", "app"}, {"value", "org.mozilla.firefox"}, {"displayName", "Firefox"}, {"subTargets", {"docs.example.org"}}}});
    ASSERT_TRUE(app.call("pomodoro_start", start).is_ok()) << c.name;
    app.call("pomodoro_skip_focus");
    app.shell.add_window("pomodoro-overlay", true);
    const std::string shown_name = std::string(c.front_bundle) == "org.mozilla.firefox" ? "Firefox" : "Slack";
    desktop.set_front(platform::Application{shown_name, c.front_bundle, 41, std::nullopt});
    desktop.set_title(41, c.title);
    desktop.set_address(41, c.address);
    const size_t before = app.shell.emitted().size();

    Json state;
    if (c.by_command) {
      const auto reply = call_with(app, &desktop, "pomodoro_skip_break");
      ASSERT_TRUE(reply.is_ok()) << c.name;
      state = reply.value();
      app.shell.drain();
    } else {
      clock.advance_seconds(5);
      for (int i = 0; i <= 5; ++i) timer::tick(app.state->pomodoro_timer, app.state->sessions->changes(), *app.state->capture_pool, app.state->categories, app.shell, &desktop);
      app.shell.drain();
      state = timer::state_to_json(app.state->pomodoro_timer.snapshot().state);
    }
    ASSERT_EQ(state["status"], "running") << c.name;
    const auto expected_name = c.blocked ? std::optional<std::string>(shown_name) : std::nullopt;
    EXPECT_EQ(state.contains("blockedAppName") ? std::optional<std::string>(state["blockedAppName"]) : std::nullopt,
              expected_name)
        << c.name;
    EXPECT_EQ(state.contains("blockedSubApp") ? std::optional<std::string>(state["blockedSubApp"]) : std::nullopt,
              c.blocked_sub_app)
        << c.name;
    EXPECT_EQ(app.shell.window("pomodoro-overlay")->visible, c.blocked) << c.name;
    // The overlay that is up hears the name too.
    const auto emitted = app.shell.emitted();
    const auto told = std::find_if(emitted.begin() + static_cast<long>(before), emitted.end(),
                                   [](const auto& e) { return e.event == "pomodoro:blocked"; });
    EXPECT_EQ(told != emitted.end(), c.blocked) << c.name;
    if (told != emitted.end()) {
      EXPECT_EQ(told->payload["appName"], shown_name) << c.name;
    }
  }
}

}  // namespace

namespace {

TEST(PomodoroCommands, AllSixteenRunAsTasks) {
  std::vector<std::string> names;
  for (const auto& name : lib::command_table().names())
    if (name.rfind("pomodoro_", 0) == 0) {
      names.push_back(name);
      EXPECT_EQ(lib::command_table().find(name)->mode, lib::RunMode::Task) << name;
    }
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (Lines{"pomodoro_add_custom_app", "pomodoro_dismiss", "pomodoro_get_custom_apps",
                          "pomodoro_get_session_app_usage", "pomodoro_get_session_intervals", "pomodoro_get_sessions",
                          "pomodoro_get_state", "pomodoro_get_today_sessions", "pomodoro_pause",
                          "pomodoro_remove_custom_app", "pomodoro_resume", "pomodoro_select_custom_app",
                          "pomodoro_skip_break", "pomodoro_skip_focus", "pomodoro_start", "pomodoro_stop"}));

  // At start the page sees the idle timer with every default and no optional keys.
  testkit::TestApp app;
  EXPECT_EQ(app.call("pomodoro_get_state").value().dump(),
            R"({"status":"idle","config":{"durationSeconds":1500,"breakSeconds":300,"longBreakSeconds":900,)"
            R"("sessionsBeforeLongBreak":4,"allowedTargets":[],"blockOverlayEnabled":true},"elapsedSeconds":0,)"
            R"("remainingSeconds":1500,"completedSessions":0,"currentSessionNumber":1,"isLongBreak":false,)"
            R"("totalFocusSecondsSpent":0,"totalBreakSecondsSpent":0,"manuallyStopped":false})");
}

}  // namespace
