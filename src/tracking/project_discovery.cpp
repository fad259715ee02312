#include "tracking/project_discovery.h"

#include <glib.h>

#include <array>
#include <cstdlib>
#include <system_error>
#include <vector>

#include "support/utf8.h"
#include "tracking/extraction.h"

namespace tamrix::tracking {
namespace fs = std::filesystem;
namespace {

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

std::optional<fs::path> project_folder(const fs::path& candidate) {
  std::error_code ec;
  const auto status = fs::status(candidate, ec);
  if (ec || !fs::exists(status)) return std::nullopt;
  if (has_parent(candidate))
    if (auto top = run_git(candidate.parent_path(), {"rev-parse", "--show-toplevel"})) return fs::path(*top);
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

std::optional<std::string> run_git(const fs::path& folder, std::initializer_list<const char*> args) {
  std::vector<gchar*> argv;
  std::string dir = folder.native();
  argv.push_back(const_cast<gchar*>("git"));
  argv.push_back(const_cast<gchar*>("-C"));
  argv.push_back(dir.data());
  for (const char* a : args) argv.push_back(const_cast<gchar*>(a));
  argv.push_back(nullptr);

  gchar* out = nullptr;
  gint status = 0;
  GError* error = nullptr;
  const gboolean ran = g_spawn_sync(nullptr, argv.data(), nullptr,
                                    static_cast<GSpawnFlags>(G_SPAWN_SEARCH_PATH | G_SPAWN_STDERR_TO_DEV_NULL), nullptr,
                                    nullptr, &out, nullptr, &status, &error);
  if (error) g_error_free(error);
  std::optional<std::string> answer;
  if (ran && g_spawn_check_wait_status(status, nullptr)) answer = extraction::trim_white_space(out ? out : "");
  g_free(out);
  return answer;
}

ProjectInfo discover_project(const std::string& name) {
  ProjectInfo info;
  if (!is_plain_project_name(name)) return info;
  const std::string home = home_text();
  std::optional<fs::path> root;
  for (const char* dir : kSearchDirs) {
    if ((root = project_folder(fs::path(home + dir + name)))) break;
  }
  if (!root) return info;
  info.project_path = text_of(*root);
  if (run_git(*root, {"rev-parse", "--git-dir"})) {
    info.git_repo = run_git(*root, {"remote", "get-url", "origin"});
    info.git_branch = run_git(*root, {"rev-parse", "--abbrev-ref", "HEAD"});
  }
  return info;
}

}  // namespace tamrix::tracking
