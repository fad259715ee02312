#pragma once
// Where a project named in an IDE's title lives, and which repository and
// branch it is on. The name is looked for in the usual project folders of
// the home folder; its folder is the git top level above it, else the
// nearest folder up the tree that holds a project marker file.
//
//   HOME/Projects/api with .git inside → path HOME/Projects/api,
//   repo = its origin address (absent without one), branch "main"
//
// Runs the real `git` (from PATH, argument list, no shell) and waits for it
// at most kGitTimeLimit a run; once a run has timed out, that discovery asks
// git nothing more.
#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace tamrix::tracking {

inline constexpr std::chrono::milliseconds kGitTimeLimit{1500};

struct ProjectInfo {
  std::optional<std::string> project_path;
  std::optional<std::string> git_repo;
  std::optional<std::string> git_branch;
};

// A title can name anything: only one plain path component ("api", not "",
// ".", "..", nor anything with "/" or NUL) is looked for on disk.
bool is_plain_project_name(std::string_view name);

// All fields absent when the name is not plain or no candidate folder gives
// a project folder.
ProjectInfo discover_project(const std::string& name);

// `git -C folder args…`: its trimmed standard output when it ran and exited 0
// within `limit`; a run over the limit is ended (with what it started).
std::optional<std::string> run_git(const std::filesystem::path& folder, std::initializer_list<const char*> args,
                                   std::chrono::milliseconds limit = kGitTimeLimit);

}  // namespace tamrix::tracking
