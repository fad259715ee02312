#include <gtest/gtest.h>

#include <algorithm>

#include "support/log.h"
#include "support/test_state.h"

using namespace tamrix;
using testkit::TestApp;

namespace {

long count(const std::vector<std::string>& calls, const std::string& call) {
  return std::count(calls.begin(), calls.end(), call);
}

}  // namespace

TEST(WindowCommands, ToggleHidesToTheTrayThenShowsAgain) {
  TestApp app;
  EXPECT_TRUE(app.call("window_toggle").value().is_null()) << "no main window is fine";
  app.shell.add_window("main", true);

  auto hidden = app.call("window_toggle");
  ASSERT_TRUE(hidden.is_ok()) << hidden.error();
  EXPECT_FALSE(app.shell.window("main")->visible);
  EXPECT_EQ(app.shell.policy, shell::ActivationPolicy::Accessory);

  auto shown = app.call("window_toggle");
  ASSERT_TRUE(shown.is_ok()) << shown.error();
  EXPECT_TRUE(shown.value().is_null());
  EXPECT_TRUE(app.shell.window("main")->visible);
  EXPECT_EQ(app.shell.policy, shell::ActivationPolicy::Regular);
  EXPECT_FALSE(app.shell.window("main")->always_on_top) << "the front hold ends before the reply";
}

TEST(WindowCommands, WindowOperationFailuresAreTheReplyText) {
  TestApp app;
  app.shell.add_window("main", true);
  app.shell.failing["hide main"] = "the display went away";
  EXPECT_EQ(app.call("window_hide").error(), "the display went away");
  EXPECT_EQ(app.shell.policy, shell::ActivationPolicy::Regular);
  app.shell.failing["show main"] = "refused";
  EXPECT_EQ(app.call("window_show").error(), "refused");
}

TEST(WindowCommands, ShowGoalHidesTheLimitOverlayAndNavigatesAfterBothPauses) {
  TestApp app;
  app.shell.add_window("main", false);
  app.shell.add_window("limit-overlay", true);
  auto reply = app.call("window_show_goal", {{"goalId", 7}});
  ASSERT_TRUE(reply.is_ok()) << reply.error();
  EXPECT_TRUE(reply.value().is_null());
  EXPECT_FALSE(app.shell.window("limit-overlay")->visible);
  EXPECT_TRUE(app.shell.window("main")->visible);
  EXPECT_EQ(count(app.shell.calls(), "after 100ms"), 2);
  const auto events = app.shell.emitted();
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].event, "navigate:goal-detail");
  EXPECT_EQ(events[0].payload, 7);

  EXPECT_EQ(app.call("window_show_goal", {{"goalId", -3}}).is_ok(), true);
  EXPECT_EQ(app.shell.emitted().back().payload, -3);
}

TEST(WindowCommands, ShowGoalRejectsBadInputAndStopsOnAFailedShow) {
  TestApp app;
  app.shell.add_window("main", false);
  EXPECT_EQ(app.call("window_show_goal", {{"goalId", "7"}}).error(),
            "invalid args `goalId` for command `window_show_goal`: invalid type: string \"7\", expected i64");
  EXPECT_TRUE(app.shell.intents().empty()) << "nothing happened";

  app.shell.failing["show main"] = "focus refused";
  EXPECT_EQ(app.call("window_show_goal", {{"goalId", 7}}).error(), "focus refused");
  EXPECT_TRUE(app.shell.emitted().empty());
}

TEST(WindowCommands, ShowGoalWithoutMainWarnsAndSucceeds) {
  TestApp app;
  log::Capture capture("warn");
  EXPECT_TRUE(app.call("window_show_goal", {{"goalId", 1}}).is_ok());
  EXPECT_TRUE(app.shell.emitted().empty());
  EXPECT_TRUE(capture.contains("WARN tamrix_lib::commands::window: Main window not found for goal navigation"));
}

TEST(WindowCommands, OverlayCommands) {
  TestApp app;
  EXPECT_TRUE(app.call("window_hide_overlay").value().is_null()) << "never built";
  EXPECT_TRUE(app.call("window_hide_limit_overlay").value().is_null());

  ASSERT_TRUE(app.call("window_show_overlay").is_ok());
  auto overlay = app.shell.window("pomodoro-overlay");
  ASSERT_TRUE(overlay);
  EXPECT_EQ(overlay->spec.title, "Focus Mode");
  EXPECT_TRUE(overlay->spec.fullscreen);
  EXPECT_FALSE(overlay->spec.accepts_first_click);

  ASSERT_TRUE(app.call("window_hide_overlay").is_ok());
  EXPECT_FALSE(app.shell.window("pomodoro-overlay")->visible);
  app.shell.failing["show pomodoro-overlay"] = "cannot show";
  EXPECT_EQ(app.call("window_show_overlay").error(), "cannot show");
}

TEST(WindowCommands, UpdateWindowIsBuiltOnceAndDropsTheTaskbarEntryWhenMainIsHidden) {
  TestApp app;
  app.shell.add_window("main", false);
  ASSERT_TRUE(app.call("window_show_updates").is_ok());
  auto window = app.shell.window("update-window");
  ASSERT_TRUE(window);
  EXPECT_EQ(window->spec.route, "index.html#/update-window");
  EXPECT_EQ(window->spec.title, "Software Update");
  EXPECT_EQ(window->spec.geometry.width, 340);
  EXPECT_EQ(window->spec.geometry.height, 320);
  EXPECT_TRUE(window->spec.centered);
  EXPECT_FALSE(window->spec.resizable);
  EXPECT_TRUE(window->spec.decorated);
  EXPECT_EQ(app.shell.policy, shell::ActivationPolicy::Accessory);

  app.shell.set_visible("main", true);
  app.shell.policy = shell::ActivationPolicy::Regular;
  ASSERT_TRUE(app.call("window_show_updates").is_ok());
  EXPECT_EQ(app.shell.intent_lines(), (std::vector<std::string>{"show update-window accessory", "show update-window"}))
      << "a visible main keeps the policy";
  EXPECT_EQ(app.shell.policy, shell::ActivationPolicy::Regular);
}
