// The Markdown report's folding of consecutive sessions, over plain records.
#include "commands/export/merge_sessions.h"

#include <gtest/gtest.h>

#include <fmt/format.h>

using namespace tamrix::commands::export_data;

namespace {

constexpr const char* kCode = "com.microsoft.VSCode";
constexpr const char* kChrome = "com.google.Chrome";
constexpr const char* kNotes = "com.apple.Notes";

// A session of `bundle`; `what` is a project ("p:X"), a file shown ("f:a"),
// both ("p:X f:a"), or a tab ("t:github.com").
SessionExport session(const char* bundle, std::string what = "", const char* category = "Development",
                      const char* productivity = "productive") {
  SessionExport s;
  s.app = bundle == kCode ? "Code" : bundle == kChrome ? "Chrome" : "Notes";
  s.bundle_id = bundle;
  s.category = category;
  s.productivity = productivity;
  s.duration_seconds = 10;
  s.keystrokes = 1;
  for (size_t at = 0; at < what.size();) {
    const size_t end = std::min(what.find(' ', at), what.size());
    const std::string part = what.substr(at, end - at);
    const std::string value = part.substr(2);
    if (part.starts_with("p:")) s.project = ProjectExport{value, std::nullopt};
    if (part.starts_with("f:")) s.events.push_back({"app_activated", 0, R"({"fileName":")" + value + R"("})", 1});
    if (part.starts_with("t:")) s.tabs = std::vector<TabExport>{{value, "title " + value, "https://" + value, 10}};
    at = end + 1;
  }
  return s;
}

// "Code x3 10-30s project=X files=a>b" and the like, one line a group.
std::vector<std::string> folded(const std::vector<SessionExport>& sessions) {
  std::vector<std::string> out;
  for (const auto& g : merge_sessions(sessions)) {
    std::string line = fmt::format("{} x{} {}s {}k", g.app, g.count, g.duration_seconds, g.keystrokes);
    if (g.project) line += " project=" + *g.project;
    if (!g.files.empty()) line += " files=" + fmt::format("{}", fmt::join(g.files, ">"));
    std::vector<std::string> tabs;
    for (const auto& [domain, _] : g.tabs) tabs.push_back(domain);
    if (!tabs.empty()) line += " tabs=" + fmt::format("{}", fmt::join(tabs, ","));
    out.push_back(line);
  }
  return out;
}

TEST(MergeSessions, FoldsOnlyOneApplicationsRunOfOnePieceOfWork) {
  struct Case {
    const char* what;
    std::vector<SessionExport> sessions;
    std::vector<std::string> groups;
  };
  const Case cases[] = {
      {"an IDE's sessions of one project fold, each file once in a row",
       {session(kCode, "p:X f:a"), session(kCode, "p:X f:a"), session(kCode, "p:X f:b"), session(kCode, "p:X f:a")},
       {"Code x4 40s 4k project=X files=a>b>a"}},
      {"another project starts another entry", {session(kCode, "p:X"), session(kCode, "p:Y")},
       {"Code x1 10s 1k project=X", "Code x1 10s 1k project=Y"}},
      {"IDE sessions without a project fold together", {session(kCode), session(kCode, "f:c")},
       {"Code x2 20s 2k files=c"}},
      {"a browser's app row and its tabs fold, a tab repeated in a row kept once",
       {session(kChrome), session(kChrome, "t:A"), session(kChrome, "t:B"), session(kChrome, "t:B"),
        session(kChrome, "t:A")},
       {"Chrome x5 50s 5k tabs=A,B,A"}},
      {"a tab of another class is an entry of its own",
       {session(kChrome, "t:github.com"), session(kChrome, "t:reddit.com", "Development", "distracting")},
       {"Chrome x1 10s 1k tabs=github.com", "Chrome x1 10s 1k tabs=reddit.com"}},
      {"a tab of another category is an entry of its own",
       {session(kChrome, "t:A"), session(kChrome, "t:B", "Social")},
       {"Chrome x1 10s 1k tabs=A", "Chrome x1 10s 1k tabs=B"}},
      {"other applications never fold", {session(kNotes), session(kNotes)},
       {"Notes x1 10s 1k", "Notes x1 10s 1k"}},
      {"another application between breaks a run",
       {session(kCode, "p:X"), session(kNotes), session(kCode, "p:X")},
       {"Code x1 10s 1k project=X", "Notes x1 10s 1k", "Code x1 10s 1k project=X"}},
      {"nothing gives nothing", {}, {}},
  };
  for (const auto& c : cases) EXPECT_EQ(folded(c.sessions), c.groups) << c.what;
}

TEST(MergeSessions, AnEntrySpansItsFirstStartToItsLastEndWithTheFirstBranch) {
  auto first = session(kCode, "p:X");
  first.start_time = 100;
  first.end_time = 200;
  first.project->git = GitInfo{};
  first.project->git->branch = "main";
  auto second = session(kCode, "p:X");
  second.start_time = 300;
  second.end_time = 450;
  const auto groups = merge_sessions({first, second});
  ASSERT_EQ(groups.size(), 1u);
  EXPECT_EQ(groups[0].start_time, 100);
  EXPECT_EQ(groups[0].end_time, 450);
  EXPECT_EQ(groups[0].branch, "main");
}

TEST(MergeSessions, TheFileShownIsTheFirstEventThatNamesOne) {
  struct Case {
    std::vector<const char*> details;
    std::optional<std::string> file;
  };
  const Case cases[] = {
      {{R"({"windowTitle":"notes.txt (Working Tree) — proj"})"}, "notes.txt"},
      {{R"({"windowTitle":" — proj"})", R"({"fileName":"b.cpp"})"}, "b.cpp"},
      {{"not json", "[1]", R"({"fileName":""})"}, ""},
      {{R"({"fileName":7})"}, std::nullopt},
      {{}, std::nullopt},
  };
  for (const auto& c : cases) {
    SessionExport s = session(kCode);
    for (const char* d : c.details) s.events.push_back({"app_activated", 0, std::string(d), 1});
    EXPECT_EQ(ide_file_name(s), c.file) << (c.details.empty() ? "none" : c.details[0]);
  }
}

}  // namespace
