// gtest first: Xlib defines None, Bool and Status as macros.
#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "program.h"
#include "support/temp_dir.h"
#include "x_client.h"

namespace tamrix {
namespace {

using namespace std::chrono_literals;
using testkit::Program;
using testkit::query;
using testkit::wall_ms;

class ProgramEndTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!testkit::have_display()) GTEST_SKIP() << "needs an X display: run scripts/test-desktop.sh";
    x.emplace();
    x->clear_root();
    const Window code = x->create_window({"code", "Code", 40002, "main.rs - alpha - Visual Studio Code"});
    x->set_client_lists({code});
    x->set_active(code);
  }

  std::optional<testkit::XClient> x;
  testkit::TempDir home;
};

// A logout ends programs with SIGTERM; it used to end this one like a kill,
// leaving the last rows at whatever the polling loop had last written.
TEST_F(ProgramEndTest, SigtermClosesTheOpenSessionsAtTheMomentItArrives) {
  Program program(home);
  ASSERT_TRUE(testkit::eventually(
      [&] { return query(program, "SELECT COUNT(*) FROM app_sessions WHERE session_type = 'project'") == 1; }, 30s))
      << program.log();
  std::this_thread::sleep_for(2500ms);
  const int64_t sent_at = wall_ms();
  program.signal(SIGTERM);
  EXPECT_EQ(program.wait(20s), 0) << program.log();

  for (const char* type : {"app", "project"}) {
    const std::string of = std::string(" FROM app_sessions WHERE session_type = '") + type + "'";
    const int64_t start = query(program, "SELECT start_time" + of);
    const int64_t end = query(program, "SELECT end_time" + of);
    EXPECT_NEAR(static_cast<double>(end), static_cast<double>(sent_at), 1000.0) << type;
    EXPECT_EQ(query(program, "SELECT duration_ms" + of), end - start) << type;
  }
  EXPECT_EQ(query(program, "SELECT COUNT(*) FROM activity_events WHERE type = 'app_deactivated' AND "
                           "bundle_id = 'com.microsoft.VSCode'"),
            1);
  EXPECT_NE(program.log().find("SIGTERM received - ending in order"), std::string::npos);
}

// The program's children that run the address reader.
std::vector<pid_t> address_readers_of(pid_t parent) {
  std::vector<pid_t> out;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator("/proc", ec)) {
    const std::string name = entry.path().filename();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    std::string stat;
    std::getline(std::ifstream(entry.path() / "stat"), stat);
    // "pid (comm) state ppid ...": the name may hold anything but the last ')'.
    const auto close = stat.rfind(')');
    if (close == std::string::npos) continue;
    char state = 0;
    long ppid = 0;
    if (std::sscanf(stat.c_str() + close + 1, " %c %ld", &state, &ppid) != 2 || ppid != parent) continue;
    if (std::filesystem::read_symlink(entry.path() / "exe", ec).filename() == "tamrix-address-reader")
      out.push_back(static_cast<pid_t>(std::stol(name)));
  }
  return out;
}

// Neither gone nor a zombie waiting to be reaped.
bool running(pid_t pid) {
  std::string stat;
  std::getline(std::ifstream("/proc/" + std::to_string(pid) + "/stat"), stat);
  const auto close = stat.rfind(')');
  return close != std::string::npos && close + 2 < stat.size() && stat[close + 2] != 'Z';
}

// Stuck address readers outlived the program by minutes, after a clean end
// as after a kill.
TEST_F(ProgramEndTest, NoAddressReaderOutlivesTheProgram) {
  const Window browser = x->create_window({"firefox", "firefox", 40020, "Page Alpha — Mozilla Firefox"});
  x->set_client_lists({browser});
  x->set_active(browser);
  for (const int signal : {SIGTERM, SIGKILL}) {
    testkit::TempDir own_home;
    Program program(own_home);
    std::vector<pid_t> readers;
    ASSERT_TRUE(testkit::eventually([&] { return !(readers = address_readers_of(program.pid())).empty(); }, 30s))
        << program.log();
    program.signal(signal);
    ASSERT_TRUE(program.wait(20s)) << program.log();
    for (const pid_t reader : readers)
      EXPECT_TRUE(testkit::eventually([&] { return !running(reader); }, 10s)) << "after signal " << signal;
  }
}

// The second of two requests does not wait for the first.
TEST_F(ProgramEndTest, ASecondSignalEndsAtOnce) {
  Program program(home);
  ASSERT_TRUE(testkit::eventually(
      [&] { return query(program, "SELECT COUNT(*) FROM app_sessions WHERE session_type = 'app'") == 1; }, 30s))
      << program.log();
  // Both arrive before it runs again: sent one after the other, a loaded
  // machine could let the first end in order before the second was sent.
  program.signal(SIGSTOP);
  program.signal(SIGINT);
  program.signal(SIGHUP);
  program.signal(SIGCONT);
  const auto status = program.wait(20s);
  ASSERT_TRUE(status) << program.log();
  EXPECT_TRUE(*status == 128 + SIGINT || *status == 128 + SIGHUP) << *status << "\n" << program.log();
}

// Two copies on one data folder (other session buses, or none) both
// recorded: each credited the same time again.
TEST_F(ProgramEndTest, ASecondCopyOnTheSameDataFolderRecordsNothing) {
  Program first(home);
  ASSERT_TRUE(testkit::eventually(
      [&] { return query(first, "SELECT COUNT(*) FROM app_sessions WHERE session_type = 'app'") == 1; }, 30s))
      << first.log();
  // Without the first's session bus: nothing but the data folder is shared.
  testkit::ScopedEnv no_bus("DBUS_SESSION_BUS_ADDRESS", nullptr);
  {
    Program second(home);
    EXPECT_EQ(second.wait(20s), 0) << first.log();
  }
  EXPECT_NE(first.log().find("Another start asked for this copy's window"), std::string::npos) << first.log();
  // A first copy that does not answer (stopped, like a hung one): the
  // second ends with the reason.
  first.signal(SIGSTOP);
  {
    Program second(home);
    // The reason shows in a message window too (started at login, nobody
    // reads standard error), which ends with a logout's SIGTERM.
    testkit::XClient x;
    const bool shown = testkit::eventually(
        [&] {
          for (const auto& [window, title] : x.windows_of(static_cast<uint32_t>(second.pid())))
            if (title == "Tamrix cannot start") return true;
          return false;
        },
        20s);
    EXPECT_TRUE(shown) << first.log();
    second.signal(SIGTERM);
    EXPECT_EQ(second.wait(20s), 1) << first.log();
  }
  first.signal(SIGCONT);
  EXPECT_NE(first.log().find("Tamrix is already running with the data folder"), std::string::npos) << first.log();
  EXPECT_EQ(query(first, "SELECT COUNT(*) FROM app_sessions"), 2);  // the one app and its project
  EXPECT_EQ(query(first, "SELECT COUNT(*) FROM activity_events WHERE type = 'app_activated'"), 1);
}

}  // namespace
}  // namespace tamrix
