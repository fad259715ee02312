#include "tracking/extraction.h"

#include <gtest/gtest.h>

namespace tamrix::tracking::extraction {
namespace {

using Opt = std::optional<std::string>;

TEST(CleanBrowserTitle, RemovesAtMostOneSuffixOrSeparator) {
  struct Case {
    std::string title;
    Opt expected;
  };
  const Case cases[] = {
      // Only the browser's own suffix goes; the page's separators stay.
      {"Inbox (3) - Gmail - Google Chrome", "Inbox (3) - Gmail"},
      {"Docs - Profile 2", "Docs"},
      {"A - B - C", "A - B"},
      {"Notes \u2014 Ideas", "Notes"},
      {"Safari", "Safari"},
      // Trimmed first, so the suffix no longer matches and nothing splits.
      {" - Google Chrome", "- Google Chrome"},
      {"Page\u200B - Safari", "Page"},
      {"  \t\u200B\uFEFF\x01 ", std::nullopt},
      {"", std::nullopt},
      {"Page - Safari - Safari", "Page - Safari"},
      {"\u00A0Page \u2014 Arc\u3000", "Page"},
  };
  for (const auto& c : cases) EXPECT_EQ(clean_browser_title(c.title), c.expected) << c.title;
}

TEST(CleanBrowserTitle, InvalidUtf8IsReplacedNotThrown) {
  // A title from another program may hold any bytes.
  EXPECT_EQ(clean_browser_title("caf\xC3 - Safari"), "caf\uFFFD");
}

TEST(ExtractProjectName, SeparatorDecidesFileAndProject) {
  struct Case {
    std::string title;
    Opt file;
    Opt project;
  };
  const Case cases[] = {
      {"README.md \u2014 backend \u2014 Visual Studio Code", "README.md", "backend"},
      {"backend \u2014 Visual Studio Code", std::nullopt, "backend"},
      {"index.html \u2014 MyApp", "index.html", "MyApp"},
      // With the en dash the second part is always the project.
      {"backend \u2013 Main.kt", "backend", "Main.kt"},
      {"index.ts - api - Cursor", "index.ts", "api"},
      {"notes.txt - scratch - Sublime Text", std::nullopt, std::nullopt},
      {"style.css - Visual Studio Code", "style.css", std::nullopt},
      {"report - final", "report", "final"},
      // The em dash wins over the en dash inside a part.
      {"a \u2014 b \u2013 c", "a", "b \u2013 c"},
      {"Untitled", std::nullopt, std::nullopt},
      {"X \u2014 ", "X", ""},
  };
  for (const auto& c : cases) {
    const auto got = extract_project_name(c.title);
    EXPECT_EQ(got.file_name, c.file) << c.title;
    EXPECT_EQ(got.project_name, c.project) << c.title;
  }
}

}  // namespace
}  // namespace tamrix::tracking::extraction
