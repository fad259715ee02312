#pragma once
// A temporary HOME for tests that run the real git: every GIT_* variable
// cleared for the scope, and helpers that lay out repositories in it.
#include <filesystem>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "support/temp_dir.h"

namespace tamrix::testkit {

class GitHome {
 public:
  GitHome();
  const std::filesystem::path& path() const { return dir_.path(); }

  // Creates the folder (with parents) and answers it.
  std::filesystem::path folder(const std::string& relative) const;
  // `git init` on branch main with one empty commit, in a new folder.
  std::filesystem::path repository(const std::string& relative) const;
  // Runs git in `folder`; throws when it fails.
  void git(const std::filesystem::path& folder, std::initializer_list<const char*> args) const;

 private:
  TempDir dir_;
  std::vector<std::unique_ptr<ScopedEnv>> env_;
};

}  // namespace tamrix::testkit
