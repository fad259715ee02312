#include <glib.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <sys/wait.h>

#include <atomic>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "app_setup/single_copy.h"

#include "app_setup/run.h"
#include "lib/assets.h"
#include "lib/context.h"
#include "lib/dispatcher.h"
#include "shell/host.h"
#include "support/fake_shell.h"
#include "support/log.h"
#include "support/temp_dir.h"

using namespace tamrix;

namespace {

// Records what start-up asks of the shell; its loop runs the setup hook and a
// few events against a FakeShell, then prints the record and ends with 7.
class RecordingHost : public shell::Host {
 public:
  explicit RecordingHost(std::filesystem::path data_dir, shell::Outcome start_failure = std::nullopt)
      : data_dir_(std::move(data_dir)), start_failure_(std::move(start_failure)) {}

  void add_plugin(shell::Plugin plugin, shell::PluginSettings settings) override {
    static const char* names[] = {"shell", "notification", "global-shortcut", "os", "dialog", "autostart"};
    std::string step = names[static_cast<int>(plugin)];
    for (const auto& arg : settings.launch_args) step += "(" + arg + ")";
    steps_ += step + " ";
  }
  void on_setup(std::function<shell::Outcome(shell::Shell&)> hook) override {
    steps_ += "setup ";
    setup_ = std::move(hook);
  }
  void on_window_event(std::function<bool(shell::Shell&, std::string_view, const shell::WindowEvent&)> h) override {
    steps_ += "window-event ";
    window_event_ = std::move(h);
  }
  void on_command(std::function<bool(shell::Shell&, lib::CommandCall)>) override { steps_ += "commands "; }
  void limit_tasks(int threads) override { steps_ += "tasks(" + std::to_string(threads) + ") "; }
  shell::Outcome build(const lib::AppContext& context) override {
    steps_ += "build(" + context.main_window.label + ") ";
    return std::nullopt;
  }
  int run(std::function<bool(shell::Shell&, const shell::RunEvent&)> on_run_event) override {
    steps_ += "run";
    testkit::FakeShell shell;
    shell.add_window(lib::generated_context(lib::AssetTable{}).main_window.label, false);
    const bool setup_ok = !setup_(shell);
    const bool close_prevented =
        window_event_(shell, "main", {shell::WindowEvent::Kind::CloseRequested}) && !shell.window("main")->visible;
    const bool bare_exit_refused = on_run_event(shell, {shell::RunEvent::Kind::ExitRequested, std::nullopt});
    const bool own_exit_allowed = !on_run_event(shell, {shell::RunEvent::Kind::ExitRequested, 0});
    std::fprintf(stderr, "\nsteps: %s\nsetup=%d close_prevented=%d bare_exit_refused=%d own_exit_allowed=%d\n",
                 steps_.c_str(), setup_ok, close_prevented, bare_exit_refused, own_exit_allowed);
    std::error_code ec;
    std::filesystem::remove_all(data_dir_, ec);  // the process ends without destructors
    return start_failure_ ? 1 : 7;
  }
  shell::Outcome start_failure() const override { return start_failure_; }
  void show_error(std::string_view title, std::string_view heading, std::string_view) override {
    std::fprintf(stderr, "message window: %.*s / %.*s\n", int(title.size()), title.data(), int(heading.size()),
                 heading.data());
  }

 protected:
  std::filesystem::path data_dir_;
  shell::Outcome start_failure_;
  std::string steps_;
  std::function<shell::Outcome(shell::Shell&)> setup_;
  std::function<bool(shell::Shell&, std::string_view, const shell::WindowEvent&)> window_event_;
};

// A page loaded early calls commands before the state exists and while a
// failed start shows its message window.
class CallingHost : public RecordingHost {
 public:
  using RecordingHost::RecordingHost;
  void on_command(std::function<bool(shell::Shell&, lib::CommandCall)> handler) override { command_ = std::move(handler); }
  int run(std::function<bool(shell::Shell&, const shell::RunEvent&)>) override {
    ask("before the setup");
    setup_(shell_);
    ask("after the setup");
    return 7;
  }
  void show_error(std::string_view title, std::string_view, std::string_view) override {
    std::fprintf(stderr, "message window: %.*s\n", int(title.size()), title.data());
    ask("while the message shows");
  }

 private:
  void ask(const char* when) {
    std::string answer = "no answer";
    const bool known = command_(shell_, lib::CommandCall{"settings_get_all", Json::object(), "main",
                                                         [&](lib::Reply r) {
                                                           answer = r.is_ok() ? "ok" : "refused: " + r.error();
                                                         }});
    std::fprintf(stderr, "%s: %s %s\n", when, known ? "known" : "unknown", answer.c_str());
  }
  testkit::FakeShell shell_;
  std::function<bool(shell::Shell&, lib::CommandCall)> command_;
};

}  // namespace

TEST(CommandLine, HelpVersionAndUnknownOptionsAreToldApartFromAStart) {
  using Action = app_setup::CommandLine::Action;
  const struct {
    std::vector<std::string> args;
    Action action;
    std::string unknown;
  } cases[] = {
      {{"tamrix"}, Action::Start, ""},
      {{"tamrix", "--hidden", "--toggle"}, Action::Start, ""},
      {{"tamrix", "--automation"}, Action::Start, ""},  // what WebKit's driver adds
      {{"tamrix", "--help"}, Action::Help, ""},
      {{"tamrix", "-h", "--hidden"}, Action::Help, ""},
      {{"tamrix", "--version"}, Action::Version, ""},
      {{"tamrix", "--version", "--help"}, Action::Help, ""},
      {{"tamrix", "--hiden"}, Action::Start, "--hiden"},
      {{"tamrix", "--help", "x", "y"}, Action::Help, "x"},
      {{"tamrix", "--hidden=1"}, Action::Start, "--hidden=1"},
      {{"--help"}, Action::Start, ""},  // the program's own path is no option
  };
  for (const auto& c : cases) {
    const auto line = app_setup::read_command_line(c.args);
    EXPECT_EQ(line.action, c.action) << testing::PrintToString(c.args);
    EXPECT_EQ(line.unknown, c.unknown) << testing::PrintToString(c.args);
  }
}

TEST(StartDeathTest, HelpAndVersionEndWithZeroAndAnUnknownOptionWithTwoTouchingNothing) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  testkit::TempDir data;
  testkit::ScopedEnv xdg("XDG_DATA_HOME", data.path().c_str());
  const auto start = [&](std::vector<std::string> args) {
    dup2(2, 1);  // usage and version go to standard output; the death test reads standard error
    RecordingHost host(data.path());
    app_setup::run(args, host, lib::AssetTable{}, nullptr);
  };
  EXPECT_EXIT(start({"tamrix", "--help"}), testing::ExitedWithCode(0), "Usage: tamrix \\[--hidden \\| --toggle\\]");
  EXPECT_EXIT(start({"tamrix", "--version"}), testing::ExitedWithCode(0), "Tamrix [0-9]+\\.[0-9]+\\.[0-9]+\n$");
  EXPECT_EXIT(start({"tamrix", "--hide"}), testing::ExitedWithCode(2),
              "tamrix: unknown option \"--hide\"\nUsage: tamrix");
  EXPECT_TRUE(std::filesystem::is_empty(data.path()));
}

TEST(StartDeathTest, CommandsBeforeTheStateAndAfterAFailedStartAreRefusedNeverRun) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  testkit::TempDir data;
  testkit::ScopedEnv xdg("XDG_DATA_HOME", data.path().c_str());
  std::filesystem::create_directories(data / "com.tamrix.app");
  testkit::write_text(data / "com.tamrix.app" / "activity.db", std::string(3000, '\x5a'));
  EXPECT_EXIT(
      {
        CallingHost host(data.path());
        app_setup::run({"/usr/bin/tamrix"}, host, lib::AssetTable{}, nullptr);
      },
      testing::ExitedWithCode(1),
      "before the setup: known refused: Tamrix has not started: its data is not open yet\n"
      "(.*\n)*"
      "message window: Tamrix cannot start\n"
      "while the message shows: known refused: Tamrix has not started: its data is not open yet\n$");
}

TEST(StartFlag, OnlyTheExactArgumentCounts) {
  const struct {
    std::vector<std::string> args;
    bool hidden;
  } cases[] = {
      {{"/usr/bin/tamrix"}, false},
      {{"/usr/bin/tamrix", "--hidden"}, true},
      {{"/usr/bin/tamrix", "x", "--hidden", "y", "--hidden"}, true},
      {{"--hidden"}, true},  // the program path is scanned too
      {{"tamrix", "--Hidden"}, false},
      {{"tamrix", "-hidden"}, false},
      {{"tamrix", "--hidden=1"}, false},
      {{"tamrix", "--hiddenx"}, false},
      {{"tamrix", " --hidden"}, false},
      {{"tamrix", std::string("--hidden\0", 9)}, false},
      {{"tamrix", "\xff--hidden"}, false},
  };
  for (const auto& c : cases) EXPECT_EQ(app_setup::scan_hidden(c.args), c.hidden) << testing::PrintToString(c.args);
}

TEST(StartDeathTest, RegistersEverythingInOrderBeforeBuildingAndEndsWithTheLoopsCode) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  testkit::TempDir data;
  testkit::ScopedEnv xdg("XDG_DATA_HOME", data.path().c_str());
  testkit::ScopedEnv filter("TAMRIX_LOG", "info");
  testkit::ScopedEnv colour("NO_COLOR", "1");
  EXPECT_EXIT(
      {
        dup2(2, 1);  // log lines go to standard output; the death test reads standard error
        RecordingHost host(data.path());
        app_setup::run({"/usr/bin/tamrix", "--hidden"}, host, lib::AssetTable{}, nullptr);
      },
      testing::ExitedWithCode(7),
      "tamrix_lib: Starting Tamrix\\.\\.\\..*"
      "tamrix_lib: Tamrix launched with --hidden flag \\(login item\\).*"
      "tamrix_lib: Tamrix setup complete.*"
      "tamrix_lib: Skipping window show - launched at login \\(hidden mode\\).*"
      "steps: shell notification global-shortcut os dialog autostart\\(--hidden\\) "
      "setup window-event commands tasks\\(4\\) build\\(main\\) run\n"
      "setup=1 close_prevented=1 bare_exit_refused=1 own_exit_allowed=1");
}

TEST(StartDeathTest, AStartTheShellReportsFailedEndsTheProgramWithItsText) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  testkit::TempDir data;
  testkit::ScopedEnv xdg("XDG_DATA_HOME", data.path().c_str());
  EXPECT_DEATH(
      {
        RecordingHost host(data.path(), "Failed to setup app: no tray");
        app_setup::run({"/usr/bin/tamrix"}, host, lib::AssetTable{}, nullptr);
      },
      "steps: .* run\n.*\nFailed to setup app: no tray\n");
}

TEST(StartDeathTest, ADataFolderThatCannotBeMadeIsShownInAMessageWindowToo) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  testkit::TempDir data;
  testkit::write_text(data / "file", "");
  testkit::ScopedEnv xdg("XDG_DATA_HOME", (data / "file").c_str());
  EXPECT_DEATH(
      {
        RecordingHost host(data.path());
        app_setup::run({"/usr/bin/tamrix"}, host, lib::AssetTable{}, nullptr);
      },
      "Failed to create app data dir: Not a directory\n"
      "message window: Tamrix cannot start / Tamrix cannot create its data folder");
}

TEST(StartDeathTest, LibraryLogsPassThroughTheProgramsFilter) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        app_setup::route_library_logs();
        app_setup::route_library_logs();  // a second call must not reach GLib again
        log::Capture capture("warn");
        g_log("Gtk", G_LOG_LEVEL_WARNING, "no display %d", 1);
        g_log("Gtk", G_LOG_LEVEL_DEBUG, "chatter");
        g_log("Gtk", G_LOG_LEVEL_MESSAGE, "note");
        g_log(nullptr, G_LOG_LEVEL_CRITICAL, "assertion failed");
        const auto lines = capture.lines();
        std::fprintf(stderr, "lines=%zu\n", lines.size());
        for (const auto& line : lines) std::fprintf(stderr, "%s\n", line.c_str());
        std::fflush(stderr);
        _exit(0);
      },
      testing::ExitedWithCode(0), "lines=2\nWARN Gtk: no display 1\nERROR glib: assertion failed\n");
}

// Two copies started on one data folder (with different session buses, or
// none) both recorded, each crediting the same time again.
TEST(StartDeathTest, ASecondCopyOnTheSameDataFolderShowsTheFirstOrEndsAndRecordsNothing) {
  GTEST_FLAG_SET(death_test_style, "fast");  // the child shares this process's hold on the folder
  testkit::TempDir data;
  testkit::ScopedEnv xdg("XDG_DATA_HOME", data.path().c_str());
  const auto folder = data.path() / "com.tamrix.app";
  std::filesystem::create_directories(folder);
  auto first = app_setup::claim_data_folder(folder);
  ASSERT_TRUE(first.claim) << first.refusal;
  std::atomic<int> shown{0};
  first.claim->serve([&] { ++shown; });

  const auto second_start = [&] {
    RecordingHost host(data.path());
    app_setup::run({"/usr/bin/tamrix"}, host, lib::AssetTable{}, nullptr);
  };
  EXPECT_EXIT(second_start(), testing::ExitedWithCode(0), "");
  EXPECT_EQ(shown, 1);
  // A first copy that cannot be reached: the second ends with the reason.
  std::filesystem::remove(folder / "tamrix.sock");
  // Started at login, nobody read standard error: a message window says it too.
  EXPECT_EXIT(second_start(), testing::ExitedWithCode(1),
              "Tamrix is already running with the data folder .*com.tamrix.app and did not answer; this copy "
              "records nothing and ends\\.\nmessage window: Tamrix cannot start / Tamrix cannot use its data folder");
  std::vector<std::string> files;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) files.push_back(entry.path().filename());
  EXPECT_EQ(files, std::vector<std::string>{"tamrix.lock"});
}

TEST(SingleCopy, TheFolderIsFreeAgainOnceItsCopyEndsEvenByACrash) {
  testkit::TempDir folder;
  const pid_t child = fork();
  if (child == 0) {
    auto claimed = app_setup::claim_data_folder(folder.path());
    if (!claimed.claim) _exit(3);
    raise(SIGKILL);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status)) << status;
  auto next = app_setup::claim_data_folder(folder.path());
  ASSERT_TRUE(next.claim) << next.refusal;
  // While held, a start in the same process is one more start like any other.
  next.claim->serve([] {});
  const auto again = app_setup::claim_data_folder(folder.path());
  EXPECT_FALSE(again.claim);
  EXPECT_TRUE(again.shown_running_copy);
}

// A key bound to --toggle must hide a shown window, not show it again.
TEST(SingleCopy, AToggleStartAsksTheRunningCopyToToggleAndAPlainOneToShow) {
  testkit::TempDir folder;
  auto first = app_setup::claim_data_folder(folder.path());
  ASSERT_TRUE(first.claim) << first.refusal;
  std::atomic<int> shown{0}, toggled{0};
  first.claim->serve([&] { ++shown; }, [&] { ++toggled; });
  EXPECT_TRUE(app_setup::claim_data_folder(folder.path(), app_setup::Ask::Toggle).shown_running_copy);
  EXPECT_TRUE(app_setup::claim_data_folder(folder.path(), app_setup::Ask::Toggle).shown_running_copy);
  EXPECT_TRUE(app_setup::claim_data_folder(folder.path()).shown_running_copy);
  EXPECT_EQ(toggled, 2);
  EXPECT_EQ(shown, 1);
}

TEST(SingleCopy, TheSocketGoesWithItsCopyAndALinkedLockIsRefusedNotFollowed) {
  testkit::TempDir folder;
  {
    auto claimed = app_setup::claim_data_folder(folder.path());
    ASSERT_TRUE(claimed.claim) << claimed.refusal;
    EXPECT_TRUE(std::filesystem::exists(folder / "tamrix.sock"));
  }
  EXPECT_FALSE(std::filesystem::exists(folder / "tamrix.sock"));
  EXPECT_TRUE(std::filesystem::exists(folder / "tamrix.lock"));

  // A start that never began leaves nothing.
  app_setup::claim_data_folder(folder.path()).claim->abandon();
  EXPECT_TRUE(std::filesystem::is_empty(folder.path()));

  std::filesystem::create_symlink(folder / "elsewhere", folder / "tamrix.lock");
  const auto linked = app_setup::claim_data_folder(folder.path());
  EXPECT_FALSE(linked.claim);
  EXPECT_NE(linked.refusal.find("Cannot open the lock of the data folder"), std::string::npos) << linked.refusal;
  EXPECT_FALSE(std::filesystem::exists(folder / "elsewhere"));
}
