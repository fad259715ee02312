// Saving an export through the save panel: what the user chose decides the
// answer, a failed write keeps the file that was there, and the panel offers
// one filter chosen by the proposed name.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <filesystem>

#include "support/test_state.h"

using namespace tamrix;
namespace fs = std::filesystem;

namespace {

// Files may grow to `bytes` at most while it lives: a write past it fails the
// way a full disk does, whoever runs the test (root passes folder modes).
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &old_);
    old_handler_ = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit{bytes, old_.rlim_max};
    setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &old_);
    std::signal(SIGXFSZ, old_handler_);
  }

 private:
  rlimit old_{};
  void (*old_handler_)(int) = nullptr;
};

lib::Reply save(testkit::TestApp& app, const std::string& content, const std::string& name = "tamrix-export.md") {
  return app.call("export_save_file", {{"content", content}, {"defaultFilename", name}});
}

// A file the user already has in a folder of its own, chosen in the panel.
fs::path chosen_existing_file(testkit::TestApp& app, const std::string& name, const std::string& content) {
  const auto folder = app.dir.path() / "out";
  fs::create_directories(folder);
  testkit::write_text(folder / name, content);
  app.shell.next_panel_path = folder / name;
  return folder / name;
}

std::vector<std::string> names_in(const fs::path& folder) {
  std::vector<std::string> out;
  for (const auto& entry : fs::directory_iterator(folder)) out.push_back(entry.path().filename().string());
  return out;
}

}  // namespace

TEST(ExportSave, ChoosingAFileReplacesItWholeAndClosingThePanelWritesNothing) {
  testkit::TestApp app;
  const auto target = chosen_existing_file(app, "report.md", "an older and much longer report that must not survive");
  const auto folder = target.parent_path();
  auto written = save(app, "# Activity Report\n");
  ASSERT_TRUE(written.is_ok()) << written.error();
  EXPECT_EQ(written.value(), true);
  EXPECT_EQ(testkit::read_text(target), "# Activity Report\n");
  EXPECT_EQ(names_in(folder), std::vector<std::string>{"report.md"});  // no temporary file left

  app.shell.next_panel_path = std::nullopt;
  auto cancelled = save(app, "never written");
  ASSERT_TRUE(cancelled.is_ok()) << cancelled.error();
  EXPECT_EQ(cancelled.value(), false);
  EXPECT_EQ(testkit::read_text(target), "# Activity Report\n");
  EXPECT_EQ(names_in(folder), std::vector<std::string>{"report.md"});
}

TEST(ExportSave, AFailedWriteAnswersTheSystemsTextAndKeepsTheOldFile) {
  testkit::TestApp app;
  const auto target = chosen_existing_file(app, "report.json", "{\"old\": true}");

  lib::Reply failed = lib::Reply::ok();
  {
    FileSizeLimit limit(4096);
    failed = save(app, std::string(64 * 1024, 'x'), "report.json");
  }
  ASSERT_FALSE(failed.is_ok());
  EXPECT_EQ(failed.error(), "File too large");
  EXPECT_EQ(testkit::read_text(target), "{\"old\": true}");
  EXPECT_EQ(names_in(target.parent_path()), std::vector<std::string>{"report.json"});

  app.shell.next_panel_path = app.dir.path() / "no such folder" / "report.json";
  auto missing = save(app, "{}", "report.json");
  EXPECT_EQ(missing.error(), "No such file or directory");
}

TEST(ExportSave, ThePanelOffersOneFilterByTheProposedName) {
  struct Case {
    const char* name;
    const char* filter;
    const char* extension;
  };
  const Case cases[] = {
      {"tamrix-export-2024-03-04-to-2024-03-06.md", "Markdown", "md"},
      {"tamrix-export-2024-03-04.json", "JSON", "json"},
      {"REPORT.MD", "JSON", "json"},  // the test is case-sensitive
      {"md", "JSON", "json"},         // shorter than ".md"
      {"notes.markdown", "JSON", "json"},
  };
  testkit::TestApp app;
  for (const auto& c : cases) ASSERT_TRUE(save(app, "x", c.name).is_ok()) << c.name;
  const auto panels = app.shell.save_panels();
  ASSERT_EQ(panels.size(), std::size(cases));
  for (size_t i = 0; i < panels.size(); ++i) {
    EXPECT_EQ(panels[i].default_name, cases[i].name);
    ASSERT_EQ(panels[i].filters.size(), 1u) << cases[i].name;
    EXPECT_EQ(panels[i].filters[0].name, cases[i].filter) << cases[i].name;
    EXPECT_EQ(panels[i].filters[0].extensions, std::vector<std::string>{cases[i].extension}) << cases[i].name;
  }
}

TEST(ExportSave, APanelThatNeverAnswersEndsTheCallWithDialogChannelClosed) {
  testkit::TestApp app;
  app.shell.drop_save_panel = true;
  auto r = save(app, "x");
  EXPECT_FALSE(r.is_ok());
  EXPECT_EQ(r.error(), "Dialog channel closed");
}
