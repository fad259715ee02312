#include <gtest/gtest.h>

#include "lib/app_state.h"
#include "services/pomodoro_timer/focus_check.h"
#include "support/log.h"
#include "unit/services/pomodoro_timer/pomodoro_kit.h"

using namespace tamrix;
using namespace tamrix::testkit::pomodoro;
namespace timer = tamrix::services::pomodoro_timer;

namespace {

const shell::Rect kPage{100, 120, 800, 600};

timer::FocusedApp firefox_on(std::optional<std::string> domain) {
  return {"Firefox", "org.mozilla.firefox", std::move(domain), "Reference", kPage};
}

TEST(PomodoroFocusCheck, CoversABlockedBrowserPageAndTellsTheOverlay) {
  testkit::TestApp app;
  ASSERT_TRUE(app.call("pomodoro_start",
                       {{"input",
                         {{"allowedTargets",
                           {{{"type", "app"},
                             {"value", "org.mozilla.firefox"},
                             {"displayName", "Firefox"},
                             {"subTargets", {"docs.rs"}}}}}}}})
                  .is_ok());
  log::Capture capture("info");

  auto check = timer::check_focused_app(app.state->pomodoro_timer, app.shell, firefox_on("news.example"));
  EXPECT_TRUE(check.decision);
  EXPECT_TRUE(check.blocks);
  EXPECT_EQ(check.status, "running");
  EXPECT_EQ(check.session_id, 1);
  EXPECT_TRUE(capture.contains("Pomodoro blocking check: app=org.mozilla.firefox, sub_app=Some(\"news.example\"), "
                               "category=Reference, status=running, should_block=true"));
  auto overlay = app.shell.window("pomodoro-overlay");
  ASSERT_TRUE(overlay);
  EXPECT_EQ(overlay->spec.title, "Focus Mode");
  EXPECT_TRUE(overlay->spec.accepts_first_click);
  EXPECT_EQ(overlay->spec.geometry.x, kPage.x);
  EXPECT_EQ(overlay->spec.geometry.width, kPage.width);
  EXPECT_FALSE(overlay->maximized) << "a browser's page area only";
  const auto state = app.state->pomodoro_timer.snapshot().state;
  EXPECT_EQ(state.blocked_app_name, "Firefox");
  EXPECT_EQ(state.blocked_sub_app, "news.example");
  EXPECT_EQ(app.shell.emitted().back().payload, (Json{{"appName", "Firefox"},
                                                      {"bundleId", "org.mozilla.firefox"},
                                                      {"isLongBreak", false},
                                                      {"remainingSeconds", 1500},
                                                      {"status", "running"},
                                                      {"subApp", "news.example"}}));

  // The allowed page: nothing is shown; capture hides the overlay.
  const size_t events = app.shell.emitted().size();
  check = timer::check_focused_app(app.state->pomodoro_timer, app.shell, firefox_on("docs.rs"));
  EXPECT_FALSE(check.decision || check.blocks || check.stopped);
  EXPECT_EQ(app.shell.emitted().size(), events);

  // Anything that is not a browser is covered whole, page area or not.
  check = timer::check_focused_app(app.state->pomodoro_timer, app.shell, {"Steam", "com.valvesoftware.Steam", std::nullopt, "Games", kPage});
  EXPECT_TRUE(check.blocks);
  EXPECT_TRUE(app.shell.window("pomodoro-overlay")->maximized);
  EXPECT_EQ(app.shell.emitted().back().payload["subApp"], nullptr);
  EXPECT_FALSE(app.state->pomodoro_timer.snapshot().state.blocked_sub_app);
}

TEST(PomodoroFocusCheck, AStoppedPomodoroCoversNothingAndHoldsTheLimitCheck) {
  testkit::TestApp app;
  ASSERT_TRUE(app.call("pomodoro_start", {{"input", {{"allowedTargets", Json::array()}}}}).is_ok());
  ASSERT_TRUE(app.call("pomodoro_stop").is_ok());
  const size_t events = app.shell.emitted().size();
  const auto check = timer::check_focused_app(app.state->pomodoro_timer, app.shell, firefox_on(std::nullopt));
  EXPECT_TRUE(check.decision) << "completed blocks, but a stop's end screen waits for the dismiss";
  EXPECT_TRUE(check.stopped);
  EXPECT_FALSE(check.blocks);
  EXPECT_FALSE(app.shell.window("pomodoro-overlay"));
  EXPECT_EQ(app.shell.emitted().size(), events);
}

}  // namespace
