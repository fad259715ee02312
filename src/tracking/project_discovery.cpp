#include "tracking/project_discovery.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdlib>
#include <system_error>
#include <vector>

#include "support/utf8.h"
#include "tracking/extraction.h"

extern char** environ;

namespace tamrix::tracking {
namespace fs = std::filesystem;
namespace {

struct GitRun {
  std::optional<std::string> answer;
  bool timed_out = false;
};

// Reads the child's output until it closes it or the time is up.
bool read_until(int fd, std::string& out, std::chrono::steady_clock::time_point deadline) {
  char buffer[4096];
  for (;;) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
    if (left <= 0) return false;
    pollfd p{fd, POLLIN, 0};
    const int ready = poll(&p, 1, static_cast<int>(left));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) return false;
    const ssize_t n = read(fd, buffer, sizeof(buffer));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return true;
    out.append(buffer, static_cast<size_t>(n));
  }
}

// Reaps the child if it ends before the deadline.
bool exited_by(pid_t pid, std::chrono::steady_clock::time_point deadline, int& status) {
  const int fd = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
  for (;;) {
    const pid_t done = waitpid(pid, &status, WNOHANG);
    if (done == pid) break;
    if (done < 0 && errno != EINTR) break;
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
    if (left <= 0) {
      if (fd >= 0) close(fd);
      return false;
    }
    // Without a process descriptor (an old kernel) the wait is in short steps.
    pollfd p{fd, POLLIN, 0};
    if (fd >= 0) poll(&p, 1, static_cast<int>(left));
    else poll(nullptr, 0, static_cast<int>(std::min<int64_t>(left, 5)));
  }
  if (fd >= 0) close(fd);
  return true;
}

// A git that hangs (a stale network mount, a held lock) must not hold up
// capture: it is ended when its time is up.
GitRun run_git_limited(const fs::path& folder, std::initializer_list<const char*> args, std::chrono::milliseconds limit) {
  GitRun run;
  std::vector<char*> argv;
  std::string dir = folder.native();
  argv.push_back(const_cast<char*>("git"));
  argv.push_back(const_cast<char*>("-C"));
  argv.push_back(dir.data());
  for (const char* a : args) argv.push_back(const_cast<char*>(a));
  argv.push_back(nullptr);

  int out[2];
  if (pipe2(out, O_CLOEXEC) != 0) return run;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  // A group of its own, so that ending it ends whatever it started too.
  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETPGROUP);
  posix_spawnattr_setpgroup(&attr, 0);
  pid_t pid = -1;
  const int failed = posix_spawnp(&pid, "git", &actions, &attr, argv.data(), environ);
  posix_spawnattr_destroy(&attr);
  posix_spawn_file_actions_destroy(&actions);
  close(out[1]);
  if (failed) {
    close(out[0]);
    return run;
  }
  std::string text;
  const auto deadline = std::chrono::steady_clock::now() + limit;
  bool finished = read_until(out[0], text, deadline);
  close(out[0]);
  int status = 0;
  // A git may close its output and go on running: the limit is the whole run's.
  finished = finished && exited_by(pid, deadline, status);
  if (!finished) {
    kill(-pid, SIGKILL);
    run.timed_out = true;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
  }
  if (finished && WIFEXITED(status) && WEXITSTATUS(status) == 0)
    run.answer = extraction::trim_white_space(support::sanitize_utf8(text));
  return run;
}

// The git runs of one discovery: after one has timed out, git counts as
// hanging and is not asked again.
class Git {
 public:
  std::optional<std::string> operator()(const fs::path& folder, std::initializer_list<const char*> args) {
    if (hanging_) return std::nullopt;
    auto run = run_git_limited(folder, args, kGitTimeLimit);
    hanging_ = run.timed_out;
    return run.answer;
  }

 private:
  bool hanging_ = false;
};

constexpr std::array<const char*, 6> kSearchDirs = {"/Projects/", "/Developer/", "/Code/", "/workspace/", "/src/",
                                                    "/"};
constexpr std::array<std::string_view, 14> kMarkers = {
    ".git",           "package.json", "Cargo.toml",      "go.mod",      "pom.xml",      "build.gradle", "requirements.txt",
    "setup.py",       "pyproject.toml", ".project",      "*.xcodeproj", "*.xcworkspace", "Makefile",   "CMakeLists.txt",
};

std::string home_text() {
  const char* home = std::getenv("HOME");
  if (!home || !support::is_valid_utf8(home)) return {};
  return home;
}

std::string text_of(const fs::path& p) { return support::sanitize_utf8(p.native()); }

bool has_parent(const fs::path& p) { return p.has_relative_path(); }

bool marker_matches(const fs::path& folder, std::string_view marker) {
  std::error_code ec;
  if (!marker.starts_with('*')) return fs::exists(folder / std::string(marker), ec);
  const std::string_view ending = marker.substr(1);
  fs::directory_iterator it(folder, ec);
  if (ec) return false;
  for (const fs::directory_iterator end; it != end; it.increment(ec)) {
    if (ec) return false;
    if (std::string_view(text_of(it->path().filename())).ends_with(ending)) return true;
  }
  return false;
}

// Walks up from `start` to the first folder holding a marker, stopping
// before the file-system root.
std::optional<fs::path> marker_folder(fs::path folder) {
  while (has_parent(folder)) {
    for (auto marker : kMarkers)
      if (marker_matches(folder, marker)) return folder;
    folder = folder.parent_path();
  }
  return std::nullopt;
}

std::optional<fs::path> project_folder(const fs::path& candidate, Git& git) {
  std::error_code ec;
  const auto status = fs::status(candidate, ec);
  if (ec || !fs::exists(status)) return std::nullopt;
  if (has_parent(candidate))
    if (auto top = git(candidate.parent_path(), {"rev-parse", "--show-toplevel"})) return fs::path(*top);
  fs::path start = candidate;
  if (fs::is_regular_file(status)) {
    if (!has_parent(candidate)) return std::nullopt;
    start = candidate.parent_path();
  }
  return marker_folder(start);
}

}  // namespace

bool is_plain_project_name(std::string_view name) {
  return !name.empty() && name != "." && name != ".." && name.find('/') == std::string_view::npos &&
         name.find('\0') == std::string_view::npos;
}

std::optional<std::string> run_git(const fs::path& folder, std::initializer_list<const char*> args,
                                   std::chrono::milliseconds limit) {
  return run_git_limited(folder, args, limit).answer;
}

ProjectInfo discover_project(const std::string& name) {
  ProjectInfo info;
  if (!is_plain_project_name(name)) return info;
  const std::string home = home_text();
  Git git;
  std::optional<fs::path> root;
  for (const char* dir : kSearchDirs) {
    if ((root = project_folder(fs::path(home + dir + name), git))) break;
  }
  if (!root) return info;
  info.project_path = text_of(*root);
  if (git(*root, {"rev-parse", "--git-dir"})) {
    info.git_repo = git(*root, {"remote", "get-url", "origin"});
    info.git_branch = git(*root, {"rev-parse", "--abbrev-ref", "HEAD"});
  }
  return info;
}

}  // namespace tamrix::tracking
