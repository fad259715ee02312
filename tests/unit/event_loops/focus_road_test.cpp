// Scripted focus events through the real capture threads, down to the rows
// in a temporary database, the pushes to the page and the overlay calls.
#include <gtest/gtest.h>


#include <algorithm>
#include <future>
#include <map>
#include <thread>

#include "lib/app_state.h"
#include "services/pomodoro_timer/records.h"
#include "shell/windows.h"
#include "support/capture_harness.h"
#include "support/capture_rows.h"
#include "support/eventually.h"
#include "support/git_home.h"
#include "support/temp_dir.h"

namespace tamrix::event_loops {
namespace {

using testkit::app_switch;
using testkit::CaptureHarness;
using testkit::event_rows;
using testkit::session_rows;
using testkit::title_change;

std::vector<Json> payloads(testkit::FakeShell& shell, const std::string& name) {
  std::vector<Json> out;
  for (const auto& e : shell.emitted())
    if (e.event == name) out.push_back(e.payload);
  return out;
}

services::blocking::LimitBlock block_for(const std::string& bundle_id) {
  services::blocking::LimitBlock block;
  block.goal.id = 7;
  block.goal.name = "Less video";
  block.bundle_id = bundle_id;
  block.app_name = "Video";
  return block;
}

void show_overlays(testkit::FakeShell& shell) {
  for (auto label : {shell::kLimitOverlay, shell::kPomodoroOverlay}) shell.add_window(std::string(label), true);
}

bool visible(testkit::FakeShell& shell, std::string_view label) {
  auto w = shell.window(label);
  return w && w->visible;
}

void limit_goal(testkit::TestApp& app, const std::string& bundle_id) {
  auto r = app.call("goals_create", {{"input",
                                      {{"name", "No more"},
                                       {"type", "limit"},
                                       {"targetType", "app"},
                                       {"targetValue", bundle_id},
                                       {"targetDisplayName", "Firefox"},
                                       {"limitMs", 0},
                                       {"period", "daily"}}}});
  ASSERT_TRUE(r.is_ok()) << r.error();
}

TEST(FocusRoad, IgnoredApplicationClosesTheSessionsAndLeavesTheBlock) {
  CaptureHarness h;
  h.start_tracker();
  h.send(app_switch("com.apple.TextEdit", "TextEdit", "notes.txt"));
  h.settle();
  h.state().blocking.block(h.app.shell, block_for("com.example.video"));
  show_overlays(h.app.shell);
  h.advance(5000);
  h.send(app_switch("com.apple.Spotlight", "Spotlight"));
  h.send(title_change("com.apple.Spotlight", "Spotlight", "Search"));  // only logged
  h.settle();

  const auto rows = session_rows(h.state());
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].app_name, "TextEdit");
  EXPECT_EQ(rows[0].duration_ms, 5000);
  const auto events = event_rows(h.state());
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[1].type, "app_deactivated");
  EXPECT_FALSE(h.state().sessions->snapshot().activity.current_app);
  EXPECT_EQ(payloads(h.app.shell, "app:activated").size(), 1u);
  EXPECT_EQ(payloads(h.app.shell, "activity:focus-changed").size(), 1u);  // TextEdit's only
  EXPECT_TRUE(visible(h.app.shell, shell::kLimitOverlay));
  EXPECT_TRUE(h.state().blocking.limit_block().has_value());
}

TEST(FocusRoad, ProgramsOwnMainWindowAlsoLiftsTheBlocking) {
  CaptureHarness h;
  h.start_tracker();
  h.send(app_switch("com.apple.TextEdit", "TextEdit"));
  h.settle();
  h.state().blocking.block(h.app.shell, block_for("com.example.video"));
  show_overlays(h.app.shell);
  // Another window of the program does not lift it.
  h.send(app_switch("com.tamrix.app", "Tamrix", "Settings"));
  h.settle();
  EXPECT_TRUE(visible(h.app.shell, shell::kPomodoroOverlay));
  h.send(app_switch("com.tamrix.app", "Tamrix", "Tamrix"));
  h.settle();
  EXPECT_FALSE(visible(h.app.shell, shell::kPomodoroOverlay));
  EXPECT_FALSE(visible(h.app.shell, shell::kLimitOverlay));
  EXPECT_FALSE(h.state().blocking.limit_block().has_value());
  EXPECT_EQ(payloads(h.app.shell, "app:activated").size(), 2u);
}

TEST(FocusRoad, SwitchesPostWholeWindowIntentsAndNeverWaitForTheWindowSystem) {
  // The fake shell fails the test when a capture thread asks it anything it
  // would have to wait for the main loop to answer.
  CaptureHarness h;
  h.start_tracker();
  limit_goal(h.app, "org.mozilla.firefox");
  auto browser = app_switch("org.mozilla.firefox", "Firefox", "Page - Mozilla Firefox", "https://video.test/a");
  browser.viewport_bounds = ViewportBounds{0, 85, 1440, 815};
  h.send(browser);
  h.settle();
  h.send(app_switch("com.apple.TextEdit", "TextEdit"));
  h.settle();
  auto lines = h.app.shell.intent_lines();
  std::erase(lines, "close pomodoro-overlay");  // the idle timer's, every pass
  EXPECT_EQ(lines,
            (std::vector<std::string>{"hide pomodoro-overlay", "show limit-overlay over 0,85 1440x815",
                                      "hide limit-overlay", "hide pomodoro-overlay", "hide limit-overlay"}));
  EXPECT_FALSE(visible(h.app.shell, shell::kLimitOverlay));
}

TEST(FocusRoad, PomodoroBlockComesBeforeTheLimitAndLinksTheSession) {
  CaptureHarness h;
  h.start_tracker();
  limit_goal(h.app, "org.mozilla.firefox");
  int64_t pomodoro_id;
  {
    auto timer = h.state().pomodoro_timer.write();
    timer->state.status = "running";
    timer->state.remaining_seconds = 1200;
    pomodoro_id = services::pomodoro_timer::insert_session_row(h.state().sessions->changes(), timer->state.config, testkit::kMorning);
    timer->session_id = pomodoro_id;
  }
  h.send(app_switch("org.mozilla.firefox", "Firefox"));
  h.settle();

  const auto blocked = payloads(h.app.shell, "pomodoro:blocked");
  ASSERT_EQ(blocked.size(), 1u);
  EXPECT_EQ(blocked[0]["appName"], "Firefox");
  EXPECT_EQ(blocked[0]["remainingSeconds"], 1200);
  EXPECT_TRUE(payloads(h.app.shell, "limit:blocked").empty());
  EXPECT_TRUE(visible(h.app.shell, shell::kPomodoroOverlay));
  EXPECT_EQ(h.app.shell.window(shell::kPomodoroOverlay)->spec.title, "Focus Mode");
  EXPECT_FALSE(h.state().blocking.limit_block().has_value());
  EXPECT_EQ(h.state().pomodoro_timer.read()->state.blocked_app_name, "Firefox");
  const auto app_row = session_rows(h.state(), "app").at(0).id;
  EXPECT_EQ(h.state().pomodoro_timer.read()->linked_app_session_id, app_row);
  {
    auto conn = h.state().get_connection();
    auto st = conn->prepare("SELECT pomodoro_session_id, app_session_id, was_blocked FROM pomodoro_app_sessions");
    ASSERT_TRUE(st.executeStep());
    EXPECT_EQ(st.getColumn(0).getInt64(), pomodoro_id);
    EXPECT_EQ(st.getColumn(1).getInt64(), app_row);
    EXPECT_EQ(st.getColumn(2).getInt(), 1);
  }

  // Without the pomodoro the usage limit blocks, with the limit overlay.
  h.state().pomodoro_timer.write()->state.status = "idle";
  h.send(app_switch("org.mozilla.firefox", "Firefox"));
  h.settle();
  const auto limits = payloads(h.app.shell, "limit:blocked");
  ASSERT_EQ(limits.size(), 1u);
  EXPECT_EQ(limits[0]["bundleId"], "org.mozilla.firefox");
  EXPECT_EQ(limits[0]["limitMs"], 0);
  EXPECT_EQ(limits[0].size(), 15u);
  EXPECT_TRUE(h.state().blocking.limit_block().has_value());
  EXPECT_TRUE(visible(h.app.shell, shell::kLimitOverlay));
  EXPECT_FALSE(visible(h.app.shell, shell::kPomodoroOverlay));
  EXPECT_FALSE(h.state().pomodoro_timer.read()->linked_app_session_id);

  // An application nothing blocks takes both overlays down and the block away.
  h.send(app_switch("com.apple.TextEdit", "TextEdit"));
  h.settle();
  EXPECT_FALSE(visible(h.app.shell, shell::kLimitOverlay));
  EXPECT_FALSE(h.state().blocking.limit_block().has_value());
}

// The enabled limits are kept between switches: every way of writing goal
// rows, the commands' and a bare statement's, must count at the next switch.
TEST(FocusRoad, GoalWritesCountAtTheNextSwitch) {
  CaptureHarness h;
  h.start_tracker();
  limit_goal(h.app, "org.mozilla.firefox");
  const auto goal_id = [&](const std::string& name) {
    auto conn = h.state().get_connection();
    auto st = conn->prepare("SELECT id FROM goals WHERE name = ?1");
    st.bind(1, name);
    return st.executeStep() ? st.getColumn(0).getInt64() : int64_t{-1};
  };
  const auto newer = [&] {
    auto r = h.app.call("goals_create", {{"input",
                                          {{"name", "Newer"},
                                           {"type", "limit"},
                                           {"targetType", "app"},
                                           {"targetValue", "org.mozilla.firefox"},
                                           {"targetDisplayName", "Firefox"},
                                           {"limitMs", 0},
                                           {"period", "daily"}}}});
    ASSERT_TRUE(r.is_ok()) << r.error();
  };
  const auto update = [&](Json updates) {
    auto r = h.app.call("goals_update", {{"id", goal_id("No more")}, {"updates", std::move(updates)}});
    ASSERT_TRUE(r.is_ok()) << r.error();
  };
  const auto exec = [&](const std::string& sql) { h.state().get_connection()->execute(sql); };
  struct Step {
    const char* what;
    std::function<void()> write;
    std::optional<std::string> blocked_by;
  };
  const Step steps[] = {
      {"created", [] {}, "No more"},
      {"disabled", [&] { update({{"enabled", false}}); }, std::nullopt},
      {"enabled", [&] { update({{"enabled", true}}); }, "No more"},
      {"limit raised", [&] { update({{"limitMs", 3'600'000}}); }, std::nullopt},
      {"bare update", [&] { exec("UPDATE goals SET limit_ms = 0"); }, "No more"},
      {"newer created", newer, "Newer"},
      {"newer deleted",
       [&] { ASSERT_TRUE(h.app.call("goals_delete", {{"id", goal_id("Newer")}}).is_ok()); },
       "No more"},
      {"bare delete of all", [&] { exec("DELETE FROM goals"); }, std::nullopt},
  };
  for (const auto& step : steps) {
    h.send(app_switch("com.apple.TextEdit", "TextEdit"));
    h.settle();
    h.advance(1000);
    step.write();
    h.send(app_switch("org.mozilla.firefox", "Firefox"));
    h.settle();
    const auto block = h.state().blocking.limit_block();
    EXPECT_EQ(block ? std::optional(block->goal.name) : std::nullopt, step.blocked_by) << step.what;
  }
}

TEST(FocusRoad, BrowserDomainChangeSwitchesTheTabSession) {
  CaptureHarness h;
  h.start_tracker();
  h.send(app_switch("com.google.Chrome", "Chrome", "A - Google Chrome", "https://docs.rs/a"));
  h.settle();
  h.advance(3000);
  h.send(title_change("com.google.Chrome", "Chrome", "B - Google Chrome", "https://docs.rs/b"));  // same domain
  h.settle();
  h.advance(3000);
  auto url_change = title_change("com.google.Chrome", "Chrome", "News - Google Chrome", "https://news.example/");
  url_change.kind = FocusEventKind::UrlChanged;
  h.send(url_change);
  h.settle();

  auto tabs = session_rows(h.state(), "browser_tab");
  ASSERT_EQ(tabs.size(), 2u);
  EXPECT_EQ(tabs[0].sub_app, "docs.rs");
  EXPECT_EQ(tabs[0].duration_ms, 6000);
  EXPECT_EQ(tabs[1].sub_app, "news.example");
  {
    const auto tracker_copy = h.state().sessions->snapshot().activity;
    const auto* tracker = &tracker_copy;
    EXPECT_EQ(tracker->sub_app, "news.example");
    EXPECT_EQ(tracker->sub_app_context,
              R"({"domain":"news.example","title":"News - Google Chrome","url":"https://news.example/"})");
    EXPECT_EQ(tracker->current_sub_session_id, tabs[1].id);
  }
  const auto changed = payloads(h.app.shell, "activity:tab-changed");
  ASSERT_EQ(changed.size(), 3u);
  EXPECT_EQ(changed[2]["domain"], "news.example");
  EXPECT_EQ(changed[2]["browser"], "Chrome");

  h.advance(1000);
  h.send(app_switch("com.apple.TextEdit", "TextEdit"));
  h.settle();
  tabs = session_rows(h.state(), "browser_tab");
  EXPECT_EQ(tabs[1].duration_ms, 1000);  // closed with the app session
  const auto events = event_rows(h.state());
  const auto& left = events[events.size() - 2];
  EXPECT_EQ(left.type, "app_deactivated");
  EXPECT_EQ(left.sub_app, "news.example");
  EXPECT_EQ(left.session_id, tabs[1].id);
  EXPECT_EQ(events.back().sub_app, std::nullopt);
  EXPECT_FALSE(h.state().sessions->snapshot().browser.bundle_id);
  EXPECT_EQ(session_rows(h.state(), "app").at(0).sub_app, std::nullopt);
}

TEST(FocusRoad, TabWithoutAddressIsKeyedByTheCleanedTitle) {
  CaptureHarness h;
  h.start_tracker();
  h.send(app_switch("com.apple.Safari", "Safari", "Inbox (3) - Gmail - Safari"));
  h.send(title_change("com.apple.Safari", "Safari", "Inbox (3) - Gmail - Safari", ""));  // an empty address counts as none
  h.settle();
  const auto tabs = session_rows(h.state(), "browser_tab");
  ASSERT_EQ(tabs.size(), 1u);
  EXPECT_EQ(tabs[0].sub_app, "Inbox (3) - Gmail");
  EXPECT_EQ(h.state().sessions->snapshot().activity.sub_app_context, R"({"title":"Inbox (3) - Gmail"})");
  const auto changed = payloads(h.app.shell, "activity:tab-changed");
  ASSERT_EQ(changed.size(), 2u);
  EXPECT_EQ(changed[0]["domain"], "Inbox (3) - Gmail");
  EXPECT_EQ(changed[0]["url"], "");
}

TEST(FocusRoad, IdeProjectSwitchDiscoversTheRepository) {
  testkit::GitHome home;
  const auto repo = home.repository("Projects/api");
  CaptureHarness h;
  h.start_tracker();
  h.send(app_switch("com.microsoft.VSCode", "Code", "main.rs \u2014 api \u2014 Visual Studio Code"));
  h.send(title_change("com.microsoft.VSCode", "Code", "lib.rs \u2014 api \u2014 Visual Studio Code"));
  h.settle();
  h.advance(4000);
  h.send(title_change("com.microsoft.VSCode", "Code", "index.ts \u2014 web \u2014 Visual Studio Code"));
  h.settle();

  const auto projects = session_rows(h.state(), "project");
  ASSERT_EQ(projects.size(), 2u);
  EXPECT_EQ(projects[0].sub_app, "api");
  EXPECT_EQ(projects[0].duration_ms, 4000);
  const auto context = Json::parse(*projects[0].sub_app_context);
  EXPECT_EQ(context["projectPath"], repo.string());
  EXPECT_EQ(context["gitBranch"], "main");
  EXPECT_EQ(context["ideName"], "Code");
  EXPECT_EQ(projects[1].sub_app, "web");
  const auto tracker = h.state().sessions->snapshot().activity;
  EXPECT_EQ(tracker.sub_app, "web");
  EXPECT_EQ(tracker.sub_app_context, R"({"fileName":"index.ts"})");
  EXPECT_EQ(tracker.current_sub_session_id, projects[1].id);
}

// The switch closes the tab or project row of the application left; the
// next one used to carry on on that closed row when it named the same
// domain or project, and the limit step extended it.
TEST(FocusRoad, EverySwitchStartsTheTabOrProjectAfresh) {
  struct Case {
    const char* what;
    FocusEvent first, second;
    const char* type;
  };
  const Case cases[] = {
      {"the same browser again", app_switch("com.google.Chrome", "Chrome", "A - Google Chrome", "https://docs.rs/a"),
       app_switch("com.google.Chrome", "Chrome", "B - Google Chrome", "https://docs.rs/b"), "browser_tab"},
      {"another browser on the same domain",
       app_switch("com.google.Chrome", "Chrome", "A - Google Chrome", "https://docs.rs/a"),
       app_switch("org.mozilla.firefox", "Firefox", "A - Mozilla Firefox", "https://docs.rs/a"), "browser_tab"},
      {"another IDE on the same project", app_switch("com.microsoft.VSCode", "Code", "a.rs \u2014 api \u2014 Code"),
       app_switch("com.jetbrains.CLion", "CLion", "b.rs \u2014 api \u2014 CLion"), "project"},
  };
  for (const auto& c : cases) {
    CaptureHarness h;
    h.start_tracker();
    h.send(c.first);
    h.settle();
    h.advance(2'000);
    h.send(c.second);
    h.settle();
    h.run_passes(9);  // the tenth pass (the first ran at the start) brings the open rows up to date
    const auto rows = session_rows(h.state(), c.type);
    ASSERT_EQ(rows.size(), 2u) << c.what;
    EXPECT_EQ(rows[0].duration_ms, 2'000) << c.what;
    EXPECT_EQ(rows[1].duration_ms, 9'000) << c.what;
    EXPECT_EQ(h.state().sessions->snapshot().activity.current_sub_session_id, rows[1].id) << c.what;
  }
}

// A git that hangs (a stale network mount, a held lock) used to freeze
// capture: no time limit, and the project tracker's lock held meanwhile.
// One that closed its output and went on running was then waited for with
// no limit at all, and every later switch waited behind it.
TEST(FocusRoad, HangingGitIsEndedAndTheProjectStillRecorded) {
  struct Case {
    const char* what;
    const char* before_sleeping;
  };
  const Case cases[] = {{"output open", ""}, {"output closed", "exec 1>&-\n"}};
  for (const auto& c : cases) {
    testkit::GitHome home;
    testkit::write_text(home.folder("Projects/api") / "package.json", "{}");
    testkit::TempDir bin;
    testkit::write_text(bin / "git", "#!/bin/sh\necho $$ >> \"" + (bin / "pids").string() + "\"\n" +
                                         c.before_sleeping + "exec sleep 60\n");
    std::filesystem::permissions(bin / "git", std::filesystem::perms::owner_all);
    const std::string path = bin.path().string() + ":" + std::getenv("PATH");
    testkit::ScopedEnv env("PATH", path.c_str());

    CaptureHarness h;
    h.start_tracker();
    const auto started = std::chrono::steady_clock::now();
    h.send(app_switch("com.microsoft.VSCode", "Code", "main.rs \u2014 api \u2014 Visual Studio Code"));
    // While git hangs the tracker's lock is free.
    ASSERT_TRUE(testkit::eventually([&] { return std::filesystem::exists(bin / "pids"); }, std::chrono::seconds(10)));
    auto locked = std::async(std::launch::async, [&] { h.state().sessions->snapshot(); });
    EXPECT_EQ(locked.wait_for(std::chrono::milliseconds(500)), std::future_status::ready) << c.what;
    h.advance(1'000);
    h.send(app_switch("com.apple.TextEdit", "TextEdit"));
    h.settle();
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(5)) << c.what;

    const auto projects = session_rows(h.state(), "project");
    ASSERT_EQ(projects.size(), 1u) << c.what;
    const auto context = Json::parse(*projects[0].sub_app_context);
    EXPECT_EQ(context["projectPath"], (home.path() / "Projects/api").string()) << c.what;  // found by its marker
    EXPECT_EQ(context["gitRepo"], nullptr) << c.what;
    // Capture went on: the next switch is there.
    const auto apps = session_rows(h.state(), "app");
    ASSERT_EQ(apps.size(), 2u) << c.what;
    EXPECT_EQ(apps[1].app_name, "TextEdit") << c.what;
    // One run timed out, so git was not asked again; it is gone.
    const std::string pids = testkit::read_text(bin / "pids");
    EXPECT_EQ(std::count(pids.begin(), pids.end(), '\n'), 1) << c.what;
    EXPECT_FALSE(std::filesystem::exists("/proc/" + std::to_string(std::stoi(pids)))) << c.what;
  }
}

// Each change carries the moment it happened; the rows used to take the
// moment the focus thread got round to it (late behind a slow git or a
// busy database) and that moment's date.
TEST(FocusRoad, RowsTakeTheMomentOfTheChangeAndItsDate) {
  const int64_t midnight = testkit::kMorning + 16 * 3'600'000;  // 2024-03-05 00:00 in Berlin
  CaptureHarness h(midnight + 60'000);
  h.start_tracker();
  const auto at = [](FocusEvent e, int64_t ms) {
    e.at_ms = ms;
    return e;
  };
  FocusEvent nothing;
  nothing.kind = FocusEventKind::NothingInFront;
  h.send(at(app_switch("com.google.Chrome", "Chrome", "Docs - Google Chrome", "https://docs.rs/"), midnight - 5'000));
  h.send(at(app_switch("com.microsoft.VSCode", "Code", "main.rs \u2014 api \u2014 Visual Studio Code"),
            midnight - 2'000));
  h.send(at(nothing, midnight + 1'000));
  h.settle();

  std::vector<std::string> rows;
  for (const auto& r : session_rows(h.state()))
    rows.push_back(r.session_type + " " + r.app_name + " " + std::to_string(r.start_time - midnight) + "+" +
                   std::to_string(r.duration_ms.value_or(-1)) + " " + r.date);
  EXPECT_EQ(rows, (std::vector<std::string>{"app Chrome -5000+3000 2024-03-04", "browser_tab Chrome -5000+3000 2024-03-04",
                                            "app Code -2000+3000 2024-03-04", "project Code -2000+3000 2024-03-04"}));
  std::vector<std::string> events;
  for (const auto& e : event_rows(h.state()))
    events.push_back(e.type + " " + std::to_string(e.timestamp - midnight) + " " + e.date);
  EXPECT_EQ(events, (std::vector<std::string>{"app_activated -5000 2024-03-04", "app_deactivated -2000 2024-03-04",
                                              "app_activated -2000 2024-03-04", "app_deactivated 1000 2024-03-05"}));
}

TEST(FocusRoad, BurstOf2001EventsKeepsItsOrder) {
  CaptureHarness h;
  h.start_tracker();
  // The focus observer stalls on the open sessions while the burst arrives.
  h.state().sessions->arrange([&](auto) {
    for (int i = 0; i < 2001; ++i) h.send(title_change("com.apple.TextEdit", "TextEdit", "t" + std::to_string(i)));
  });
  h.settle();
  const auto changed = payloads(h.app.shell, "activity:focus-changed");
  ASSERT_EQ(changed.size(), 2001u);
  for (int i = 0; i < 2001; ++i) ASSERT_EQ(changed[i]["windowTitle"], "t" + std::to_string(i));
}

TEST(FocusRoad, IdleStartAndReturnWriteAnIdlePeriod) {
  CaptureHarness h;
  h.start_tracker();
  h.send(app_switch("com.apple.TextEdit", "TextEdit"));
  h.settle();
  h.advance(600'000);  // the last input lies inside the session
  h.app.platform.set_idle_ms(300'000);
  h.run_passes(4);  // the idle check runs in the fifth pass
  EXPECT_TRUE(*h.state().is_idle.read());
  const int64_t went_idle_at = h.clock->now_ms() - 300'000;
  EXPECT_EQ(h.state().sessions->snapshot().activity.idle_start, went_idle_at);
  EXPECT_FALSE(h.state().sessions->snapshot().activity.break_reminder.start_time);
  h.app.platform.set_idle_ms(0);
  h.run_passes(5);
  EXPECT_FALSE(*h.state().is_idle.read());
  const auto idle = testkit::idle_rows(h.state());
  ASSERT_EQ(idle.size(), 1u);
  EXPECT_EQ(idle[0].session_id, session_rows(h.state()).at(0).id);
  EXPECT_EQ(idle[0].start_time, went_idle_at);
  EXPECT_EQ(idle[0].duration_ms, h.clock->now_ms() - went_idle_at);
  EXPECT_TRUE(h.state().sessions->snapshot().activity.break_reminder.start_time);
}

// A tab or project that changed while the user was away lost its part of
// the idle period: only a switch or the return wrote one, for the row open
// then, so Tab A, Tab B and the first project had none.
TEST(FocusRoad, IdleAcrossTabAndProjectChangesStaysInEveryRow) {
  CaptureHarness h;
  h.start_tracker();
  h.send(app_switch("com.google.Chrome", "Chrome", "Tab A - Google Chrome", "http://127.0.0.1:8000/a"));
  h.settle();
  h.advance(300'000);
  h.app.platform.set_idle_ms(300'000);
  h.run_passes(5);
  ASSERT_TRUE(*h.state().is_idle.read());
  const int64_t went_idle = h.state().sessions->snapshot().activity.idle_start.value();
  const auto at = [&](FocusEvent e, int64_t s) {
    e.at_ms = went_idle + s * 1000;
    return e;
  };
  h.send(at(title_change("com.google.Chrome", "Chrome", "Tab B - Google Chrome", "http://localhost:8000/b"), 4));
  h.send(at(title_change("com.google.Chrome", "Chrome", "Tab C - Google Chrome", "http://127.0.0.1:8000/c"), 8));
  h.send(at(app_switch("com.microsoft.VSCode", "Code", "main.rs \u2014 api \u2014 Visual Studio Code"), 12));
  h.send(at(title_change("com.microsoft.VSCode", "Code", "index.ts \u2014 web \u2014 Visual Studio Code"), 16));
  h.settle();
  h.advance(went_idle + 20'000 - h.clock->now_ms());
  h.app.platform.set_idle_ms(0);
  h.run_passes(5);
  ASSERT_FALSE(*h.state().is_idle.read());

  std::map<int64_t, std::string> names;
  for (const auto& r : session_rows(h.state())) names[r.id] = r.session_type + " " + r.sub_app.value_or("");
  std::vector<std::string> periods;
  int64_t back = 0;
  for (const auto& p : testkit::idle_rows(h.state())) {
    periods.push_back(names[p.session_id] + " " + std::to_string((p.start_time - went_idle) / 1000) + "-" +
                      std::to_string((p.end_time.value_or(0) - went_idle) / 1000));
    back = std::max(back, p.end_time.value_or(0));
  }
  EXPECT_GE(back, went_idle + 20'000);
  const std::string last = "project web 16-" + std::to_string((back - went_idle) / 1000);
  EXPECT_EQ(periods, (std::vector<std::string>{"browser_tab 127.0.0.1 0-4", "browser_tab localhost 4-8",
                                               "browser_tab 127.0.0.1 8-12", "project api 12-16", last}));
}

TEST(FocusRoad, BreakReminderAtItsThreshold) {
  CaptureHarness h;
  h.state().settings.write()->break_reminder_ms = 60'000;
  h.start_tracker();
  h.send(app_switch("com.apple.TextEdit", "TextEdit"));
  h.settle();
  h.run_passes(59);
  EXPECT_TRUE(h.app.shell.notifications().empty());
  h.run_passes(1);  // 60 s of work
  auto notes = h.app.shell.notifications();
  ASSERT_EQ(notes.size(), 1u);
  EXPECT_EQ(notes[0].title, "Time for a Break!");
  EXPECT_EQ(notes[0].sound, "default");
  EXPECT_EQ(notes[0].body, "You've been using TextEdit for 1 minute. Take a moment to rest your eyes and stretch!");
  h.run_passes(60);
  notes = h.app.shell.notifications();
  ASSERT_EQ(notes.size(), 2u);
  EXPECT_EQ(notes[1].title, "Still Working? Take a Break!");
  EXPECT_EQ(notes[1].body, "You've been using TextEdit for 2 minutes without a break. Your eyes and body need rest!");
}

}  // namespace
}  // namespace tamrix::event_loops
