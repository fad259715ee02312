// gtest first: Xlib defines None, Bool and Status as macros.
#include <gtest/gtest.h>

#include "program.h"

#include <SQLiteCpp/Database.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <thread>
#include <vector>

extern char** environ;

namespace tamrix::testkit {

Program::Program(const TempDir& home) : home_(home) {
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
  // As the desktop test runner: TAMRIX_PROGRAM names another build of it.
  const char* chosen = std::getenv("TAMRIX_PROGRAM");
  std::string program = chosen && *chosen ? chosen : TAMRIX_PROGRAM, hidden = "--hidden";
  char* argv[] = {program.data(), hidden.data(), nullptr};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  const std::string log = (home.path() / "program.log").string();
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
  posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
  EXPECT_EQ(posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv, envp.data()), 0);
  posix_spawn_file_actions_destroy(&actions);
}

Program::~Program() {
  if (pid_ > 0) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
}

std::optional<int> Program::wait(std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    int status = 0;
    if (pid_ > 0 && waitpid(pid_, &status, WNOHANG) == pid_) {
      pid_ = -1;
      return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    if (std::chrono::steady_clock::now() >= deadline) return std::nullopt;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

void Program::signal(int number) {
  if (pid_ > 0) kill(pid_, number);
}

std::string Program::log() const { return read_text(home_.path() / "program.log"); }

std::filesystem::path Program::database() const { return home_.path() / ".local/share/com.tamrix.app/activity.db"; }

int64_t wall_ms() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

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

}  // namespace tamrix::testkit
