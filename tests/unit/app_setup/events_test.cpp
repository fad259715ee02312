#include "app_setup/events.h"

#include <gtest/gtest.h>

#include "event_loops/app_observer.h"
#include "support/test_state.h"

using namespace tamrix;
using namespace tamrix::app_setup;
using testkit::FakeShell;

namespace {

const shell::RunEvent kReopen{shell::RunEvent::Kind::Reopen, std::nullopt};

}  // namespace

TEST(RunEvents, ReopenShowsMainHidesOverlaysAndLiftsTheLimitBlock) {
  testkit::TestApp app;
  auto& shell = app.shell;
  shell.add_window("main", false);
  shell.add_window("limit-overlay", true);
  shell.add_window("pomodoro-overlay", true);
  app.state->blocking.block(shell, services::blocking::LimitBlock{});

  EXPECT_FALSE(handle_run_event(shell, app.state.get(), kReopen));
  EXPECT_TRUE(shell.window("main")->visible);
  EXPECT_TRUE(shell.has_window("limit-overlay")) << "hidden, not closed";
  EXPECT_FALSE(shell.window("limit-overlay")->visible);
  EXPECT_FALSE(shell.window("pomodoro-overlay")->visible);
  EXPECT_FALSE(app.state->blocking.limit_block().has_value());
}

TEST(RunEvents, ReopenBeforeSetupOnlyShowsTheWindow) {
  FakeShell shell;
  shell.add_window("main", false);
  EXPECT_FALSE(handle_run_event(shell, nullptr, kReopen));
  EXPECT_TRUE(shell.window("main")->visible);
}

TEST(RunEvents, OnlyAnExitWithACodeGoesThrough) {
  FakeShell shell;
  EXPECT_TRUE(handle_run_event(shell, nullptr, {shell::RunEvent::Kind::ExitRequested, std::nullopt}));
  EXPECT_FALSE(handle_run_event(shell, nullptr, {shell::RunEvent::Kind::ExitRequested, 0}));
}

TEST(WindowEvents, ClosingMainHidesItToTheTrayOverlaysStayOtherWindowsClose) {
  FakeShell shell;
  event_loops::CurrentAppCache front;
  shell.add_window("main", true);
  shell.add_window("update-window", true);
  const shell::WindowEvent close{shell::WindowEvent::Kind::CloseRequested};
  EXPECT_FALSE(handle_window_event(shell, "update-window", close, front));
  EXPECT_EQ(shell.policy, shell::ActivationPolicy::Regular);
  // Closed by the window manager, an overlay left the blocked program in
  // front, taking keys, until the next check built a new one.
  for (const char* overlay : {"limit-overlay", "pomodoro-overlay"})
    EXPECT_TRUE(handle_window_event(shell, overlay, close, front)) << overlay;

  shell.failing["hide main"] = "cannot hide";
  EXPECT_TRUE(handle_window_event(shell, "main", close, front)) << "prevented even when hiding fails";
  EXPECT_EQ(shell.policy, shell::ActivationPolicy::Regular) << "a failed hide changes nothing";
  shell.failing.clear();
  EXPECT_TRUE(handle_window_event(shell, "main", close, front));
  EXPECT_FALSE(shell.window("main")->visible);
}

TEST(WindowEvents, MainGainingFocusTellsThePagesOnce) {
  FakeShell shell;
  const shell::WindowEvent focus{shell::WindowEvent::Kind::FocusGained};
  main_window_listener(shell, focus);
  main_window_listener(shell, {shell::WindowEvent::Kind::CloseRequested});
  EXPECT_EQ(shell.emitted_names(), (std::vector<std::string>{"app:activated"}));
  EXPECT_TRUE(shell.emitted()[0].payload.is_null());
  event_loops::CurrentAppCache cache;
  cache.set({"org.mozilla.firefox", "Firefox", 42});
  EXPECT_FALSE(handle_window_event(shell, "main", focus, cache));
  const auto front = cache.get();
  ASSERT_TRUE(front);
  EXPECT_EQ(front->bundle_id, "com.tamrix.app");
  EXPECT_EQ(front->app_name, "Tamrix");
  EXPECT_EQ(front->pid, 0u) << "not the real process id";
  EXPECT_FALSE(handle_window_event(shell, "update-window", focus, cache));
}
