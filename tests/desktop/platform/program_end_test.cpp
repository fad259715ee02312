// gtest first: Xlib defines None, Bool and Status as macros.
#include <gtest/gtest.h>

#include <SQLiteCpp/Database.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "support/temp_dir.h"
#include "x_client.h"

extern char** environ;

namespace tamrix {
namespace {

using namespace std::chrono_literals;

int64_t wall_ms() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

// The real program, started hidden with a HOME of its own, its output kept
// beside its data.
class Program {
 public:
  explicit Program(const testkit::TempDir& home) : home_(home) {
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
      const std::string entry = *e;
      if (entry.starts_with("HOME=") || entry.starts_with("XDG_DATA_HOME=") || entry.starts_with("XDG_CONFIG_HOME=") ||
          entry.starts_with("XDG_CACHE_HOME=") || entry.starts_with("XDG_STATE_HOME=") ||
          entry.starts_with("TAMRIX_LOG="))
        continue;
      env.push_back(entry);
    }
    env.push_back("HOME=" + home.path().string());
    env.push_back("TAMRIX_LOG=info");
    std::vector<char*> envp;
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    std::string program = TAMRIX_PROGRAM, hidden = "--hidden";
    char* argv[] = {program.data(), hidden.data(), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    const std::string log = (home.path() / "program.log").string();
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    EXPECT_EQ(posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv, envp.data()), 0);
    posix_spawn_file_actions_destroy(&actions);
  }
  ~Program() {
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
  }

  // The exit status, once it has ended within `timeout`.
  std::optional<int> wait(std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < deadline) {
      int status = 0;
      if (waitpid(pid_, &status, WNOHANG) == pid_) {
        pid_ = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      }
      std::this_thread::sleep_for(20ms);
    }
    return std::nullopt;
  }

  void signal(int number) { kill(pid_, number); }
  std::string log() const { return testkit::read_text(home_.path() / "program.log"); }
  std::filesystem::path database() const { return home_.path() / ".local/share/com.tamrix.app/activity.db"; }

 private:
  const testkit::TempDir& home_;
  pid_t pid_ = -1;
};

int64_t query(const Program& program, const std::string& sql) {
  if (!std::filesystem::exists(program.database())) return 0;
  try {
    SQLite::Database db(program.database().string(), SQLite::OPEN_READONLY);
    SQLite::Statement st(db, sql);
    return st.executeStep() && !st.getColumn(0).isNull() ? st.getColumn(0).getInt64() : 0;
  } catch (const std::exception&) {
    return 0;  // not there yet
  }
}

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

// The second of two requests does not wait for the first.
TEST_F(ProgramEndTest, ASecondSignalEndsAtOnce) {
  Program program(home);
  ASSERT_TRUE(testkit::eventually(
      [&] { return query(program, "SELECT COUNT(*) FROM app_sessions WHERE session_type = 'app'") == 1; }, 30s))
      << program.log();
  program.signal(SIGINT);
  program.signal(SIGHUP);
  const auto status = program.wait(20s);
  ASSERT_TRUE(status) << program.log();
  EXPECT_TRUE(*status == 128 + SIGINT || *status == 128 + SIGHUP) << *status << "\n" << program.log();
}

}  // namespace
}  // namespace tamrix
