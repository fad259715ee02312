#include "shell/windows.h"

#include <gtest/gtest.h>

#include "support/fake_shell.h"
#include "support/log.h"

using namespace tamrix;
using namespace tamrix::shell;
using testkit::FakeShell;

using Lines = std::vector<std::string>;

TEST(MainWindow, ShowIsOneIntentWhoseHoldEndsBeforeItAnswers) {
  FakeShell shell;
  shell.queue_tasks = true;  // the main loop runs when the test drains it
  shell.add_window("main", false);
  shell.policy = shell::ActivationPolicy::Accessory;
  std::vector<shell::Outcome> outcomes;
  show_main_window(shell, [&](shell::Outcome o) { outcomes.push_back(o); });
  show_main_window(shell);  // a second quick show ends released too
  EXPECT_EQ(shell.intent_lines(), (Lines{"show main regular hold 100ms", "show main regular hold 100ms"}));
  EXPECT_FALSE(shell.window("main")->visible) << "carried out on the main loop, not by the caller";
  shell.drain();
  ASSERT_EQ(outcomes.size(), 1u);
  EXPECT_FALSE(outcomes[0]);
  const auto main = shell.window("main");
  EXPECT_TRUE(main->visible);
  EXPECT_TRUE(main->focused);
  EXPECT_FALSE(main->always_on_top);
  EXPECT_EQ(shell.policy, shell::ActivationPolicy::Regular);
}

TEST(MainWindow, WithoutAMainWindowNothingChangesAndTheAnswerIsSuccess) {
  FakeShell shell;
  shell.policy = shell::ActivationPolicy::Accessory;
  int answers = 0;
  show_main_window(shell, [&](shell::Outcome o) { answers += !o; });
  hide_main_to_tray(shell, [&](shell::Outcome o) { answers += !o; });
  EXPECT_EQ(answers, 2);
  EXPECT_FALSE(shell.has_window("main"));
  EXPECT_EQ(shell.policy, shell::ActivationPolicy::Accessory);
}

TEST(MainWindow, AFailedIntentIsTheAnswerAndChangesNothing) {
  FakeShell shell;
  shell.add_window("main", true);
  shell.failing["hide main"] = "cannot hide";
  shell::Outcome hidden;
  hide_main_to_tray(shell, [&](shell::Outcome o) { hidden = o; });
  EXPECT_EQ(hidden, "cannot hide");
  EXPECT_TRUE(shell.window("main")->visible);
  EXPECT_EQ(shell.policy, shell::ActivationPolicy::Regular);

  shell.failing.clear();
  hide_main_to_tray(shell);
  EXPECT_FALSE(shell.window("main")->visible);
  EXPECT_EQ(shell.policy, shell::ActivationPolicy::Accessory);
  EXPECT_EQ(shell.intent_lines().back(), "hide main accessory");
}

TEST(Overlays, PomodoroOverlayIsBuiltOnceKeepsItsTitleAndFollowsItsPlacement) {
  FakeShell shell;
  const shell::Rect page{100, 120, 800, 600};
  show_pomodoro_overlay(shell, "Focus Mode", PageArea{page}, true, true);
  auto built = shell.window("pomodoro-overlay");
  ASSERT_TRUE(built);
  EXPECT_EQ(built->spec.route, "index.html#/pomodoro-overlay");
  EXPECT_EQ(built->spec.title, "Focus Mode");
  EXPECT_FALSE(built->spec.decorated);
  EXPECT_TRUE(built->spec.transparent);
  EXPECT_TRUE(built->spec.skip_taskbar);
  EXPECT_TRUE(built->always_on_top);
  EXPECT_TRUE(built->spec.accepts_first_click);
  EXPECT_FALSE(built->maximized);
  EXPECT_EQ(built->spec.geometry.x, 100);
  EXPECT_EQ(built->spec.geometry.height, 600);
  EXPECT_TRUE(built->focused);

  // A break over the same window maximizes it and keeps the focus-mode title.
  hide_if_present(shell, kPomodoroOverlay);
  show_pomodoro_overlay(shell, "Break Time", Maximized{}, false, true);
  auto reused = shell.window("pomodoro-overlay");
  EXPECT_EQ(reused->spec.title, "Focus Mode");
  EXPECT_TRUE(reused->maximized);
  EXPECT_TRUE(reused->visible);

  show_pomodoro_overlay(shell, "Focus Mode", PageArea{page}, true, true);
  EXPECT_FALSE(shell.window("pomodoro-overlay")->maximized);
  EXPECT_EQ(shell.intent_lines(),
            (Lines{"show pomodoro-overlay over 100,120 800x600", "hide pomodoro-overlay", "show pomodoro-overlay maximized",
                   "show pomodoro-overlay over 100,120 800x600"}));
}

TEST(Overlays, AnEndScreenStaysBesideOtherWindowsAndTheNextBlockHoldsAgain) {
  // The end screen stayed above every program, whatever the user activated.
  FakeShell shell;
  show_pomodoro_overlay(shell, "Congratulations!", Maximized{}, false, false);
  EXPECT_FALSE(shell.window("pomodoro-overlay")->always_on_top);
  show_pomodoro_overlay(shell, "Focus Mode", Maximized{}, true, true);
  EXPECT_TRUE(shell.window("pomodoro-overlay")->always_on_top);
  raise_pomodoro_end_screen(shell);
  EXPECT_FALSE(shell.window("pomodoro-overlay")->always_on_top);
  EXPECT_TRUE(shell.window("pomodoro-overlay")->visible);
  show_limit_overlay(shell, Maximized{});
  EXPECT_TRUE(shell.window("limit-overlay")->always_on_top);
}

TEST(Overlays, FullScreenBuildsFullScreenButMaximizesAnExistingOverlay) {
  FakeShell shell;
  show_pomodoro_overlay(shell, "Focus Mode", FullScreen{}, false, true);
  auto built = shell.window("pomodoro-overlay");
  EXPECT_TRUE(built->spec.fullscreen);
  EXPECT_FALSE(built->maximized);
  show_pomodoro_overlay(shell, "Focus Mode", FullScreen{}, false, true);
  EXPECT_TRUE(shell.window("pomodoro-overlay")->maximized);
}

TEST(Overlays, LimitOverlayRetriesAFailedBuildWithOneErrorLineEach) {
  log::Capture capture("error");
  FakeShell shell;
  shell.failing["show limit-overlay"] = "out of windows";
  show_limit_overlay(shell, Maximized{});
  show_limit_overlay(shell, Maximized{});
  EXPECT_FALSE(shell.has_window("limit-overlay"));
  EXPECT_EQ(capture.lines(), (Lines{"ERROR tamrix_lib::app_setup::lifecycle: Failed to create limit overlay: out of windows",
                                    "ERROR tamrix_lib::app_setup::lifecycle: Failed to create limit overlay: out of windows"}));

  shell.failing.clear();
  show_limit_overlay(shell, PageArea{{10, 20, 300, 200}});
  auto w = shell.window("limit-overlay");
  ASSERT_TRUE(w);
  EXPECT_EQ(w->spec.title, "Limit Reached");
  EXPECT_EQ(w->spec.route, "index.html#/limit-overlay");
  EXPECT_TRUE(w->spec.accepts_first_click);
  EXPECT_EQ(w->spec.geometry.width, 300) << "a freshly built overlay gets the placement too";
  EXPECT_FALSE(w->maximized);
  EXPECT_TRUE(w->visible);
  EXPECT_TRUE(w->focused);
}

TEST(Overlays, HidingAndRaisingLeaveWindowsAliveAndMissingOnesAreFine) {
  FakeShell shell;
  hide_if_present(shell, kLimitOverlay);
  raise_if_present(shell, kPomodoroOverlay);
  EXPECT_FALSE(shell.has_window("pomodoro-overlay")) << "raising builds nothing";
  show_limit_overlay(shell, Maximized{});
  show_pomodoro_overlay(shell, "Focus Mode", Maximized{}, false, true);
  hide_overlays(shell);
  EXPECT_FALSE(shell.window("limit-overlay")->visible);
  EXPECT_FALSE(shell.window("pomodoro-overlay")->visible);
  raise_if_present(shell, kPomodoroOverlay);
  EXPECT_TRUE(shell.window("pomodoro-overlay")->visible);
  EXPECT_TRUE(shell.window("pomodoro-overlay")->maximized) << "raised where it was";
  close_if_present(shell, kPomodoroOverlay);
  EXPECT_FALSE(shell.has_window("pomodoro-overlay"));
}
