#include "app_setup/windows.h"

#include <gtest/gtest.h>

#include "support/fake_shell.h"
#include "support/log.h"

using namespace tamrix;
using namespace tamrix::app_setup;
using testkit::FakeShell;

namespace {

std::vector<std::string> calls_after_setup(const FakeShell& shell) {
  auto calls = shell.calls();
  calls.erase(calls.begin());  // the fixture's create_window main
  return calls;
}

}  // namespace

TEST(MainWindow, ShowHelperSkipsFailuresAndReleasesTheHoldLater) {
  FakeShell shell;
  shell.queue_tasks = true;  // the hold's release waits on the main loop
  ASSERT_FALSE(shell.add_window("main", false));
  shell.failing["show_window main"] = "no display";
  show_main_window(shell);
  EXPECT_EQ(calls_after_setup(shell),
            (std::vector<std::string>{"set_activation_policy regular", "show_window main", "unminimize_window main",
                                      "focus_window main", "set_always_on_top main true", "after 100ms"}));
  EXPECT_TRUE(shell.window("main")->always_on_top);
  shell.drain();
  EXPECT_FALSE(shell.window("main")->always_on_top);
}

TEST(MainWindow, TwoQuickShowsEndWithTheHoldReleased) {
  FakeShell shell;
  shell.queue_tasks = true;
  ASSERT_FALSE(shell.add_window("main", false));
  show_main_window(shell);
  show_main_window(shell);
  shell.drain();
  EXPECT_FALSE(shell.window("main")->always_on_top);
  EXPECT_TRUE(shell.window("main")->visible);
}

TEST(MainWindow, EveryHelperIsANoOpWithoutAMainWindow) {
  FakeShell shell;
  show_main_window(shell);
  int done = 0;
  show_and_focus_main(shell, [&](shell::Outcome o) {
    EXPECT_FALSE(o);
    ++done;
  });
  EXPECT_FALSE(hide_main_to_tray(shell));
  EXPECT_EQ(done, 1);
  EXPECT_TRUE(shell.calls().empty());
}

TEST(MainWindow, ShowAndFocusAnswersAfterTheHold) {
  FakeShell shell;
  shell.queue_tasks = true;
  ASSERT_FALSE(shell.add_window("main", false));
  shell.policy = shell::ActivationPolicy::Accessory;
  std::vector<shell::Outcome> outcomes;
  show_and_focus_main(shell, [&](shell::Outcome o) { outcomes.push_back(o); });
  EXPECT_TRUE(outcomes.empty()) << "answered before the hold ended";
  shell.drain();
  ASSERT_EQ(outcomes.size(), 1u);
  EXPECT_FALSE(outcomes[0]);
  EXPECT_EQ(shell.policy, shell::ActivationPolicy::Regular);
  EXPECT_TRUE(shell.window("main")->visible);
  EXPECT_TRUE(shell.window("main")->focused);
  EXPECT_FALSE(shell.window("main")->always_on_top);
}

TEST(MainWindow, ShowAndFocusStopsAtTheFirstFailure) {
  FakeShell shell;
  ASSERT_FALSE(shell.add_window("main", false));
  shell.failing["focus_window main"] = "focus refused";
  std::vector<shell::Outcome> outcomes;
  show_and_focus_main(shell, [&](shell::Outcome o) { outcomes.push_back(o); });
  ASSERT_EQ(outcomes.size(), 1u);
  EXPECT_EQ(outcomes[0], "focus refused");
  for (const auto& call : shell.calls()) EXPECT_NE(call, "set_always_on_top main true");
  EXPECT_FALSE(shell.window("main")->always_on_top);
}

TEST(MainWindow, HideToTrayKeepsThePolicyWhenHidingFails) {
  FakeShell shell;
  ASSERT_FALSE(shell.add_window("main", true));
  shell.failing["hide_window main"] = "cannot hide";
  EXPECT_EQ(hide_main_to_tray(shell), "cannot hide");
  EXPECT_EQ(shell.policy, shell::ActivationPolicy::Regular);
  shell.failing.clear();
  EXPECT_FALSE(hide_main_to_tray(shell));
  EXPECT_EQ(shell.policy, shell::ActivationPolicy::Accessory);
  EXPECT_FALSE(shell.window("main")->visible);
}

TEST(Overlays, PomodoroOverlayIsBuiltOnceAndKeepsItsTitle) {
  FakeShell shell;
  const shell::Rect page{100, 120, 800, 600};
  EXPECT_FALSE(show_pomodoro_overlay(shell, "Focus Mode", PageArea{page}, true));
  auto built = shell.window("pomodoro-overlay");
  ASSERT_TRUE(built);
  EXPECT_EQ(built->spec.route, "index.html#/pomodoro-overlay");
  EXPECT_EQ(built->spec.title, "Focus Mode");
  EXPECT_FALSE(built->spec.decorated);
  EXPECT_TRUE(built->spec.transparent);
  EXPECT_TRUE(built->always_on_top);
  EXPECT_TRUE(built->spec.accepts_first_click);
  EXPECT_FALSE(built->maximized);
  EXPECT_EQ(built->spec.geometry.x, 100);
  EXPECT_EQ(built->spec.geometry.height, 600);
  EXPECT_TRUE(built->focused);

  // A break shown over the same window maximizes it and keeps the focus-mode title.
  ASSERT_FALSE(hide_if_present(shell, "pomodoro-overlay"));
  EXPECT_FALSE(show_pomodoro_overlay(shell, "Break Time", Maximized{}, false));
  auto reused = shell.window("pomodoro-overlay");
  EXPECT_EQ(reused->spec.title, "Focus Mode");
  EXPECT_TRUE(reused->maximized);
  EXPECT_TRUE(reused->visible);

  // Back over a browser's page area.
  EXPECT_FALSE(show_pomodoro_overlay(shell, "Focus Mode", PageArea{page}, true));
  EXPECT_FALSE(shell.window("pomodoro-overlay")->maximized);
}

TEST(Overlays, FullScreenBuildsFullScreenButMaximizesAnExistingOverlay) {
  FakeShell shell;
  EXPECT_FALSE(show_pomodoro_overlay(shell, "Focus Mode", FullScreen{}, false, OnFailure::Stop));
  auto built = shell.window("pomodoro-overlay");
  EXPECT_TRUE(built->spec.fullscreen);
  EXPECT_FALSE(built->maximized);
  EXPECT_FALSE(show_pomodoro_overlay(shell, "Focus Mode", FullScreen{}, false, OnFailure::Stop));
  EXPECT_TRUE(shell.window("pomodoro-overlay")->maximized);
}

TEST(Overlays, StopModeReportsTheFirstFailureIgnoreModeGoesOn) {
  FakeShell shell;
  ASSERT_FALSE(show_pomodoro_overlay(shell, "Focus Mode", Maximized{}, false));
  shell.failing["show_window pomodoro-overlay"] = "show failed";

  EXPECT_EQ(show_pomodoro_overlay(shell, "Focus Mode", FullScreen{}, false, OnFailure::Stop), "show failed");
  EXPECT_EQ(shell.calls().back(), "show_window pomodoro-overlay");

  EXPECT_FALSE(show_pomodoro_overlay(shell, "Focus Mode", Maximized{}, false, OnFailure::Ignore));
  EXPECT_EQ(shell.calls().back(), "focus_window pomodoro-overlay");

  FakeShell refusing;
  refusing.failing["create_window pomodoro-overlay"] = "no screen";
  EXPECT_EQ(show_pomodoro_overlay(refusing, "Focus Mode", FullScreen{}, false, OnFailure::Stop), "no screen");
  EXPECT_FALSE(show_pomodoro_overlay(refusing, "Focus Mode", FullScreen{}, false));
  EXPECT_EQ(refusing.calls().back(), "create_window pomodoro-overlay") << "nothing more after a failed build";
}

TEST(Overlays, LimitOverlayRetriesAFailedBuildWithOneErrorLineEach) {
  log::Capture capture("error");
  FakeShell shell;
  shell.failing["create_window limit-overlay"] = "out of windows";
  show_limit_overlay(shell, Maximized{});
  show_limit_overlay(shell, Maximized{});
  EXPECT_FALSE(shell.has_window("limit-overlay"));
  EXPECT_EQ(capture.lines(),
            (std::vector<std::string>{
                "ERROR tamrix_lib::app_setup::lifecycle: Failed to create limit overlay: out of windows",
                "ERROR tamrix_lib::app_setup::lifecycle: Failed to create limit overlay: out of windows"}));

  shell.failing.clear();
  show_limit_overlay(shell, PageArea{{10, 20, 300, 200}});
  auto w = shell.window("limit-overlay");
  ASSERT_TRUE(w);
  EXPECT_EQ(w->spec.title, "Limit Reached");
  EXPECT_EQ(w->spec.route, "index.html#/limit-overlay");
  EXPECT_EQ(w->spec.geometry.width, 300) << "a freshly built overlay gets the placement too";
  EXPECT_TRUE(w->visible);
  EXPECT_TRUE(w->focused);
}

TEST(Overlays, HidingLeavesWindowsAliveAndMissingOnesAreFine) {
  FakeShell shell;
  EXPECT_FALSE(hide_if_present(shell, "limit-overlay"));
  show_limit_overlay(shell, Maximized{});
  show_pomodoro_overlay(shell, "Focus Mode", Maximized{}, false);
  hide_overlays(shell);
  EXPECT_FALSE(shell.window("limit-overlay")->visible);
  EXPECT_FALSE(shell.window("pomodoro-overlay")->visible);
}
