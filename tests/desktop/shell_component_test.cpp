// The GTK shell itself on the test desktop (Xvfb, a private session bus with
// the fake tray host and notification daemon of desktop_probe): a break
// reminder reaches the notification daemon, the tray registers with the host,
// overlays are real windows, window intents from a task thread are carried
// out on the main thread (a close right behind a show included), the task
// pool keeps to its thread limit, and under automation the file panels take
// the test's answers. One application per process, so one test, and a start
// that fails in a process of its own.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <fstream>
#include <sstream>

#include "app_setup/tray.h"
#include "lib/context.h"
#include "lib/embedded_page.h"
#include "shell/gtk/gtk_shell.h"
#include "shell/windows.h"
#include "support/temp_dir.h"

using namespace tamrix;
using namespace std::chrono_literals;

namespace {

constexpr int kTasks = 12;

std::string read_log(const char* path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

}  // namespace

// Death tests run first, so the child's application is gone before the
// other test registers its own under the same name.
TEST(GtkShellDeathTest, AFailedSetupEndsTheLoopAndRunSaysWhy) {
  if (!std::getenv("TAMRIX_DESKTOP_LOG") || !std::getenv("DISPLAY"))
    GTEST_SKIP() << "needs the desktop test session (scripts/test-desktop.sh)";
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        testkit::TempDir home;
        testkit::ScopedEnv home_env("HOME", home.path().c_str());
        shell::gtk::GtkShell gtk;
        gtk.on_setup([](shell::Shell&) -> shell::Outcome { return "no tray"; });
        auto context = lib::generated_context(lib::embedded_page());
        context.main_window.visible = false;
        if (gtk.build(context)) std::_Exit(2);
        const int code = gtk.run([](shell::Shell&, const shell::RunEvent&) { return false; });
        const auto failure = gtk.start_failure();
        std::fprintf(stderr, "run answered %d: %s\n", code, failure ? failure->c_str() : "no failure");
        std::_Exit(0);
      },
      testing::ExitedWithCode(0), "run answered 1: Failed to setup app: no tray\n");
}

TEST(GtkShell, NotifiesRegistersTheTrayAndRunsWindowsOnTheMainThread) {
  const char* bus_log = std::getenv("TAMRIX_DESKTOP_LOG");
  if (!bus_log || !std::getenv("DISPLAY")) GTEST_SKIP() << "needs the desktop test session (scripts/test-desktop.sh)";
  testkit::TempDir home;
  testkit::ScopedEnv home_env("HOME", home.path().c_str());
  const auto chosen = home.path() / "export.md";
  testkit::ScopedEnv automation("TAMRIX_AUTOMATION", "1");
  testkit::ScopedEnv save_answer("TAMRIX_AUTOMATION_SAVE_PATH", chosen.c_str());
  testkit::ScopedEnv open_answer("TAMRIX_AUTOMATION_OPEN_PATH", "");
  const auto log_start = read_log(bus_log).size();

  shell::gtk::GtkShell gtk;
  for (auto p : {shell::Plugin::Opener, shell::Plugin::Notification, shell::Plugin::GlobalShortcut, shell::Plugin::Os,
                 shell::Plugin::Dialog, shell::Plugin::Autostart})
    gtk.add_plugin(p, {});
  std::atomic<bool> seen_from_task{false};
  std::atomic<int> running{0}, most_at_once{0}, finished{0};
  gtk.limit_tasks(3);
  shell::Outcome notified = "not sent";
  std::atomic<bool> overlay_cycle{false};
  // 0 until looked at; 1 closed; 2 still there.
  std::atomic<int> closed_behind_show{0};
  std::optional<std::filesystem::path> saved, opened = "not answered";
  int polls = 0;
  // Outlives the setup closure: each pass schedules the next through it.
  std::function<void()> poll;

  gtk.on_setup([&](shell::Shell& s) -> shell::Outcome {
    EXPECT_FALSE(app_setup::setup_tray(s));
    // The body names a program, whose name may hold markup.
    notified = s.notify("Time for a break", "You've been using <b>x</b> & <img src=y> for 5 minutes.", "default");

    // Intents are carried out in order on the main loop; a question there
    // answers at once.
    shell::show_limit_overlay(s, shell::PageArea{{10, 10, 400, 300}});
    s.run_on_main([&s, &overlay_cycle] {
      if (s.is_window_visible("limit-overlay") != true) return;
      shell::hide_if_present(s, shell::kLimitOverlay, [&s, &overlay_cycle](shell::Outcome hidden) {
        if (hidden || s.is_window_visible("limit-overlay") != false) return;
        shell::close_if_present(s, shell::kLimitOverlay);
        s.run_on_main([&s, &overlay_cycle] { overlay_cycle = !s.is_window_visible("limit-overlay").has_value(); });
      });
    });

    s.save_panel("tamrix-export-2025-03-01.md", {{"Markdown", {"md"}}}, [&](auto path) { saved = path; });
    // An empty answer is a cancelled panel.
    s.open_panel("Select Application", {}, {}, [&](auto path) { opened = path; });

    s.spawn_task([&s, &seen_from_task] {
      // Off the main thread a question waits for the main loop; an intent does not.
      if (!s.is_window_visible("main").has_value()) return;
      shell::show_main_window(s, [&s, &seen_from_task](shell::Outcome shown) {
        seen_from_task = !shown && s.is_window_visible("main") == true;
      });
    });
    s.spawn_task([&s, &closed_behind_show] {
      // A close asked for while the show that builds the window is still on
      // its way to the main loop must not be skipped as a close of nothing.
      shell::show_pomodoro_overlay(s, "Break Time", shell::Maximized{}, false, true);
      shell::close_if_present(s, shell::kPomodoroOverlay);
      s.run_on_main([&s, &closed_behind_show] {
        closed_behind_show = s.is_window_visible(shell::kPomodoroOverlay).has_value() ? 2 : 1;
      });
    });
    for (int i = 0; i < kTasks; ++i) {
      s.spawn_task([&] {
        const int now = ++running;
        int seen = most_at_once;
        while (now > seen && !most_at_once.compare_exchange_weak(seen, now)) {
        }
        std::this_thread::sleep_for(30ms);
        --running;
        ++finished;
      });
    }
    // Wait for the tray host and the notification daemon to have heard us.
    poll = [&s, &poll, &polls, &finished, &seen_from_task, &closed_behind_show, bus_log, log_start] {
      const auto tail = read_log(bus_log).substr(log_start);
      const bool heard = tail.find("tray-registered") != std::string::npos &&
                         tail.find("Time for a break") != std::string::npos && finished == kTasks && seen_from_task &&
                         closed_behind_show != 0;
      if (heard || ++polls > 100) s.exit(0);
      else s.run_on_main_after(100ms, poll);
    };
    s.run_on_main_after(100ms, poll);
    return std::nullopt;
  });

  ASSERT_FALSE(gtk.build(lib::generated_context(lib::embedded_page())));
  const int code = gtk.run([](shell::Shell&, const shell::RunEvent&) { return false; });
  EXPECT_EQ(code, 0);
  EXPECT_FALSE(notified) << *notified;
  EXPECT_TRUE(overlay_cycle);
  EXPECT_TRUE(seen_from_task);
  EXPECT_EQ(closed_behind_show, 1) << "the overlay stayed open: its close was dropped behind its show";
  EXPECT_EQ(finished, kTasks);
  // Without the limit all twelve sleep at once; one of the three threads may
  // still be held by the task above while the setup runs.
  EXPECT_LE(most_at_once, 3) << "the pool ran more tasks at once than its limit";
  EXPECT_GE(most_at_once, 2) << "the pool ran its tasks one at a time";
  EXPECT_EQ(saved, chosen);
  EXPECT_EQ(opened, std::nullopt);
  const auto tail = read_log(bus_log).substr(log_start);
  EXPECT_NE(tail.find("\"type\":\"tray-registered\""), std::string::npos) << tail;
  // A server that reads markup shows the name as it is, not bold and with no image.
  EXPECT_NE(tail.find("\"summary\":\"Time for a break\",\"body\":\"You&apos;ve been using &lt;b&gt;x&lt;/b&gt; &amp; "
                      "&lt;img src=y&gt; for 5 minutes.\",\"sound\":\"message-new-instant\""),
            std::string::npos)
      << tail;
  // It came with no icon at all: the program's, by its theme name or (run
  // from the build, no theme has it) as an image file.
  const auto at = tail.find("\"icon\":\"");
  ASSERT_NE(at, std::string::npos) << tail;
  const std::string icon = tail.substr(at + 8, tail.find('"', at + 8) - at - 8);
  EXPECT_TRUE(icon == "com.tamrix.app" || (icon.ends_with("/com.tamrix.app.png") && std::filesystem::exists(icon)))
      << icon;
}
