#include "support/git_home.h"

#include <stdexcept>

#include "tracking/project_discovery.h"

extern char** environ;

namespace tamrix::testkit {

GitHome::GitHome() {
  std::vector<std::string> names;
  for (char** e = environ; *e; ++e) {
    const std::string entry = *e;
    if (entry.rfind("GIT_", 0) == 0) names.push_back(entry.substr(0, entry.find('=')));
  }
  for (const auto& name : names) env_.push_back(std::make_unique<ScopedEnv>(name.c_str(), nullptr));
  env_.push_back(std::make_unique<ScopedEnv>("HOME", dir_.path().c_str()));
}

std::filesystem::path GitHome::folder(const std::string& relative) const {
  auto p = dir_.path() / relative;
  std::filesystem::create_directories(p);
  return p;
}

std::filesystem::path GitHome::repository(const std::string& relative) const {
  auto p = folder(relative);
  git(p, {"init", "-q", "-b", "main"});
  git(p, {"-c", "user.name=Test", "-c", "user.email=test@example.invalid", "commit", "-q", "--allow-empty", "-m",
          "init"});
  return p;
}

void GitHome::git(const std::filesystem::path& folder, std::initializer_list<const char*> args) const {
  // Setting up is not what is measured: a loaded machine gets its time.
  if (!tracking::run_git(folder, args, std::chrono::minutes(1))) throw std::runtime_error("git failed in " + folder.string());
}

}  // namespace tamrix::testkit
