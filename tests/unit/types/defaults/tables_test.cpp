#include "types/defaults/tables.h"

#include <gtest/gtest.h>

#include "support/log.h"
#include "types/defaults/builtin_tables.h"
#include "unit/types/defaults/defaults_env.h"

using namespace tamrix;
using namespace tamrix::types::defaults;

namespace {

const std::string kOneApp =
    R"([{"bundleId": "com.example.Editor", "name": "Editor", "category": "Gaming", "productivity": "distracting"}])";

size_t builtin_app_rows() {
  std::string error;
  return parse_app_rows(builtin_apps_json(), error)->size();
}

}  // namespace

TEST(DefaultTables, FileRowsAreReadStrictlyAndAnyFaultFallsBackWhole) {
  struct Case {
    const char* name;
    std::string text;
    size_t rows;  // 0: the built-in table (the file was rejected)
    const char* editor_category = nullptr;
  };
  const Case cases[] = {
      {"valid file", kOneApp, 1, "Gaming"},
      {"extra key ignored",
       R"([{"bundleId": "com.example.Editor", "note": 1, "name": "E", "category": "Design", "productivity": "x"}])", 1,
       "Design"},
      {"row as an array of values", R"([["com.example.Editor", "E", "Finance", "neutral"]])", 1, "Finance"},
      {"later row with the same key wins",
       R"([["com.example.Editor", "E", "Finance", "neutral"], ["com.example.Editor", "E", "Social", "neutral"]])", 1,
       "Social"},
      {"missing productivity",
       R"([{"bundleId": "com.example.Editor", "name": "E", "category": "Design"}])", 0},
      {"number as a value", R"([{"bundleId": "com.example.Editor", "name": 5, "category": "D", "productivity": "p"}])",
       0},
      {"key given twice",
       R"([{"bundleId": "a", "bundleId": "b", "name": "E", "category": "D", "productivity": "p"}])", 0},
      {"key in another case",
       R"([{"bundleid": "a", "name": "E", "category": "D", "productivity": "p"}])", 0},
      {"short array row", R"([["com.example.Editor", "E", "Finance"]])", 0},
      {"text after the closing bracket", kOneApp + "x", 0},
      {"cut short", kOneApp.substr(0, kOneApp.size() - 3), 0},
      {"an object, not a list", R"({"bundleId": "a"})", 0},
      {"invalid UTF-8", "[[\"com.example.Editor\", \"\xff\", \"Finance\", \"neutral\"]]", 0},
      {"empty file", "", 0},
  };
  for (const auto& c : cases) {
    testkit::TempDir dir;
    testkit::write_text(dir / "apps.json", c.text);
    log::Capture logs;
    const AppTable table = build_app_table(dir.path());
    EXPECT_EQ(table.size(), c.rows ? c.rows : builtin_app_rows()) << c.name;
    // A broken file was passed over without a word.
    const auto lines = logs.lines();
    if (c.rows) {
      EXPECT_TRUE(lines.empty()) << c.name;
    } else {
      ASSERT_EQ(lines.size(), 1u) << c.name;
      EXPECT_EQ(lines[0].rfind("ERROR tamrix_lib::types::defaults: Ignoring " + (dir / "apps.json").string() + ": ", 0),
                0u)
          << lines[0];
      EXPECT_NE(lines[0].find("; the built-in table is used instead"), std::string::npos) << lines[0];
    }
    if (c.editor_category) {
      ASSERT_TRUE(table.contains("com.example.Editor")) << c.name;
      EXPECT_EQ(table.at("com.example.Editor").category, c.editor_category) << c.name;
    } else {
      EXPECT_TRUE(table.contains("com.microsoft.VSCode")) << c.name;
    }
    EXPECT_EQ(testkit::read_text(dir / "apps.json"), c.text) << c.name << ": the file is left alone";
  }
}

TEST(DefaultTables, AnEmptyListIsATableOfItsOwnButAMissingFileIsNot) {
  testkit::TempDir dir;
  EXPECT_EQ(build_app_table(dir.path()).size(), builtin_app_rows());
  EXPECT_EQ(build_app_table(std::nullopt).size(), builtin_app_rows());
  testkit::write_text(dir / "apps.json", "[]");
  EXPECT_TRUE(build_app_table(dir.path()).empty());
  std::filesystem::create_directory(dir / "domains.json");  // unreadable as a file
  EXPECT_TRUE(build_domain_table(dir.path()).contains("github.com"));
}

TEST(DefaultTables, AMalformedFileInTheDefaultsFolderFallsBackAndStaysUntouched) {
  testkit::DefaultsEnv env;
  const std::string broken = kOneApp.substr(0, 40);
  env.write("apps.json", broken);
  EXPECT_EQ(defaults_dir(), env.defaults());
  EXPECT_EQ(load_app_defaults().size(), builtin_app_rows());
  const auto chrome = lookup_app_default("com.google.Chrome");
  ASSERT_TRUE(chrome);
  EXPECT_EQ(chrome->first, Category::Browsers);
  EXPECT_EQ(chrome->second, "neutral");
  EXPECT_EQ(testkit::read_text(env.defaults() / "apps.json"), broken);
}

TEST(DefaultTables, TheTableIsBuiltOnceAndLaterFileChangesWaitForTheNextStart) {
  testkit::DefaultsEnv env;
  env.write("apps.json", kOneApp);
  EXPECT_EQ(lookup_app_default("com.example.Editor")->first, Category::Gaming);
  env.write("apps.json", "[]");
  EXPECT_TRUE(lookup_app_default("com.example.Editor"));
  // An application row's category outside the 19 names folds into Other;
  // its productivity text is passed on unconverted.
  testkit::DefaultsEnv fresh;
  fresh.write("apps.json", R"([["com.example.Odd", "Odd", "Hobbies", "Productive"]])");
  EXPECT_EQ(*lookup_app_default("com.example.Odd"), std::make_pair(Category::Other, std::string("Productive")));
  EXPECT_FALSE(lookup_app_default("com.example.odd"));
}

TEST(DefaultTables, DomainLookupTriesExactThenWwwThenTheLastTwoLabels) {
  testkit::DefaultsEnv env;
  env.write("domains.json", R"([
    ["github.com", "Development", "productive"],
    ["gist.github.com", "Reference", "neutral"],
    ["bbc.co.uk", "News", "distracting"],
    ["localhost", "Hobbies", "productive"],
    [")" + std::string(60, 'a') + R"(.com", "Gaming", "distracting"],
    [")" + std::string(61, 'b') + R"(.com", "Sports", "distracting"]
  ])");
  struct Case {
    std::string domain;
    std::optional<std::string> category;  // none: no row
  };
  const Case cases[] = {
      {"github.com", "Development"},
      {"gist.github.com", "Reference"},  // exact beats the two-label step
      {"www.github.com", "Development"},
      {"WWW.github.com", "Development"},  // no prefix removal, found by the last two labels
      {"a.b.github.com", "Development"},
      {"GitHub.com", std::nullopt},  // nothing is lower-cased
      {" github.com", std::nullopt},  // nor trimmed
      {"news.bbc.co.uk", std::nullopt},  // only two labels are built: "co.uk"
      {"bbc.co.uk", "News"},
      {"localhost", "Hobbies"},  // category passed on as stored
      {"www.localhost", "Hobbies"},
      {"x.localhost", std::nullopt},  // its last two labels are the text itself
      {"sub." + std::string(60, 'a') + ".com", "Gaming"},  // two labels of 64 bytes: still looked up
      {"sub." + std::string(61, 'b') + ".com", std::nullopt},  // 65 bytes: the step is skipped
      {std::string(61, 'b') + ".com", "Sports"},
  };
  for (const auto& c : cases) {
    const auto hit = lookup_domain_default(c.domain);
    EXPECT_EQ(hit ? std::optional(hit->second) : std::nullopt, c.category) << c.domain;
  }
  EXPECT_EQ(lookup_domain_default("bbc.co.uk")->first, ProductivityType::Distracting);
  EXPECT_EQ(lookup_domain_default("gist.github.com")->first, ProductivityType::Neutral);
}
