#include "tracking/project_discovery.h"

#include <gtest/gtest.h>

#include "support/git_home.h"

namespace tamrix::tracking {
namespace {

using testkit::GitHome;
using testkit::write_text;

std::string text(const std::filesystem::path& p) { return p.string(); }

TEST(ProjectDiscovery, ProjectThatIsItsOwnRepositoryGivesOriginAndBranch) {
  GitHome home;
  const auto repo = home.repository("Projects/api");
  home.git(repo, {"remote", "add", "origin", "https://git.example/api.git"});
  // git asked in Projects (not a repository) gives nothing; the ".git"
  // marker inside the candidate decides.
  const auto info = discover_project("api");
  EXPECT_EQ(info.project_path, text(repo));
  EXPECT_EQ(info.git_repo, "https://git.example/api.git");
  EXPECT_EQ(info.git_branch, "main");
}

TEST(ProjectDiscovery, EnclosingRepositoryTopLevelWins) {
  GitHome home;
  const auto top = home.repository("Projects");
  home.folder("Projects/web");
  const auto info = discover_project("web");
  EXPECT_EQ(info.project_path, text(top));
  EXPECT_EQ(info.git_repo, std::nullopt);  // no origin
  EXPECT_EQ(info.git_branch, "main");
}

TEST(ProjectDiscovery, MarkersFindTheFolderWithoutGit) {
  GitHome home;
  // Only under HOME itself: the sixth candidate.
  write_text(home.folder("tool") / "package.json", "{}");
  EXPECT_EQ(discover_project("tool").project_path, text(home.path() / "tool"));
  // A wildcard marker: an Xcode project bundle.
  home.folder("Developer/ios/App.xcodeproj");
  const auto ios = discover_project("ios");
  EXPECT_EQ(ios.project_path, text(home.path() / "Developer/ios"));
  EXPECT_EQ(ios.git_repo, std::nullopt);
  EXPECT_EQ(ios.git_branch, std::nullopt);
  // No marker in the folder: the walk climbs to HOME, which has one.
  home.folder("Code/bare");
  write_text(home.path() / "Makefile", "all:\n");
  EXPECT_EQ(discover_project("bare").project_path, text(home.path()));
}

TEST(ProjectDiscovery, DetachedHeadAnswersHead) {
  GitHome home;
  const auto repo = home.repository("src/lib");
  home.git(repo, {"checkout", "-q", "--detach"});
  EXPECT_EQ(discover_project("lib").git_branch, "HEAD");
}

TEST(ProjectDiscovery, NameFromATitleNeverLeavesTheSearchFolders) {
  GitHome home;
  // A repository beside the search folders that a crafted title could aim at.
  home.repository("Projects/../secret");
  for (const char* name : {"", ".", "..", "../secret", "a/b", "../../etc"}) {
    EXPECT_FALSE(is_plain_project_name(name)) << name;
    const auto info = discover_project(name);
    EXPECT_EQ(info.project_path, std::nullopt) << name;
    EXPECT_EQ(info.git_repo, std::nullopt) << name;
  }
  EXPECT_FALSE(is_plain_project_name(std::string("a\0b", 3)));
  EXPECT_TRUE(is_plain_project_name("my project (1)"));
}

TEST(ProjectDiscovery, UnknownProjectHasNoFields) {
  GitHome home;
  const auto info = discover_project("nowhere");
  EXPECT_FALSE(info.project_path || info.git_repo || info.git_branch);
}

}  // namespace
}  // namespace tamrix::tracking
