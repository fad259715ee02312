// The shipped default tables, as compiled in: their shape is fixed (counts per
// category and class, unique keys, a few named rows), so an edit that drops,
// duplicates or reclassifies rows shows up here.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <set>

#include "support/temp_dir.h"
#include "types/defaults/builtin_tables.h"
#include "types/defaults/tables.h"

using namespace tamrix;
using namespace tamrix::types::defaults;

namespace {

using Counts = std::map<std::string, int>;

std::vector<AppMapping> apps() {
  std::string error;
  auto rows = parse_app_rows(builtin_apps_json(), error);
  EXPECT_TRUE(rows) << error;
  return rows.value_or(std::vector<AppMapping>{});
}

std::vector<DomainMapping> domains() {
  std::string error;
  auto rows = parse_domain_rows(builtin_domains_json(), error);
  EXPECT_TRUE(rows) << error;
  return rows.value_or(std::vector<DomainMapping>{});
}

// Rows whose class is not their category's default, as "Category/class".
template <typename Row>
Counts exceptions(const std::vector<Row>& rows) {
  Counts out;
  for (const auto& r : rows)
    if (productivity_name(category_default_productivity(category_from_name(r.category))) != r.productivity)
      ++out[r.category + "/" + r.productivity];
  return out;
}

// One row object per line, indented by two blanks, closed by "]" and a line break.
void expect_one_row_per_line(std::string_view text, size_t rows) {
  ASSERT_TRUE(text.starts_with("[\n") && text.ends_with("\n]\n"));
  size_t lines = 0;
  for (size_t at = 2; at < text.size() - 2;) {
    const size_t end = text.find('\n', at);
    const std::string_view line = text.substr(at, end - at);
    EXPECT_TRUE(line.starts_with("  {") && (line.ends_with("},") || line.ends_with("}"))) << line;
    ++lines;
    at = end + 1;
  }
  EXPECT_EQ(lines, rows);
}

}  // namespace

TEST(DefaultTablesData, ApplicationTable) {
  const auto rows = apps();
  ASSERT_EQ(rows.size(), 411u);
  Counts categories, classes;
  std::set<std::string> ids;
  int windows = 0;
  for (const auto& r : rows) {
    ++categories[r.category];
    ++classes[r.productivity];
    EXPECT_TRUE(ids.insert(r.bundle_id).second) << "repeated " << r.bundle_id;
    if (r.bundle_id.ends_with(".exe")) {
      ++windows;
      EXPECT_TRUE(std::none_of(r.bundle_id.begin(), r.bundle_id.end(), [](unsigned char c) { return std::isupper(c); }))
          << r.bundle_id;
    }
  }
  EXPECT_EQ(categories, (Counts{{"Development", 111}, {"Productivity", 79}, {"Communication", 34}, {"Design", 99},
                                {"Entertainment", 24}, {"Social", 7}, {"Utilities", 30}, {"Finance", 11},
                                {"Browsers", 16}}));
  EXPECT_EQ(classes, (Counts{{"productive", 302}, {"neutral", 78}, {"distracting", 31}}));
  EXPECT_EQ(windows, 71);
  EXPECT_EQ(exceptions(rows), (Counts{{"Communication/productive", 6}, {"Finance/productive", 7}}));

  EXPECT_EQ(rows.front(), (AppMapping{"com.microsoft.VSCode", "Visual Studio Code", "Development", "productive"}));
  auto find = [&](std::string_view id) {
    auto it = std::find_if(rows.begin(), rows.end(), [&](const AppMapping& r) { return r.bundle_id == id; });
    return it == rows.end() ? AppMapping{} : *it;
  };
  for (auto id : {"com.google.Chrome", "com.apple.Safari"}) {
    EXPECT_EQ(find(id).category, "Browsers") << id;
    EXPECT_EQ(find(id).productivity, "neutral") << id;
  }
  EXPECT_EQ(find("com.apple.Terminal").category, "Development");
  EXPECT_EQ(find("com.apple.finder").category, "Utilities");
  expect_one_row_per_line(builtin_apps_json(), rows.size());
}

TEST(DefaultTablesData, WebDomainTable) {
  const auto rows = domains();
  ASSERT_EQ(rows.size(), 385u);
  Counts categories, classes;
  std::set<std::string> keys;
  int three_labels = 0;
  std::vector<std::string> www;
  for (const auto& r : rows) {
    ++categories[r.category];
    ++classes[r.productivity];
    EXPECT_TRUE(keys.insert(r.domain).second) << "repeated " << r.domain;
    EXPECT_TRUE(std::none_of(r.domain.begin(), r.domain.end(),
                             [](unsigned char c) { return std::isupper(c) || c == '/' || c == ':' || c == ' '; }))
        << r.domain;
    if (std::count(r.domain.begin(), r.domain.end(), '.') >= 2) ++three_labels;
    if (r.domain.starts_with("www.")) www.push_back(r.domain);
  }
  EXPECT_EQ(categories, (Counts{{"Development", 119}, {"Productivity", 24}, {"Communication", 9}, {"Design", 53},
                                {"Entertainment", 12}, {"Social", 22}, {"Utilities", 3}, {"Reference", 5},
                                {"Learning", 20}, {"Freelance", 78}, {"Gaming", 8}, {"News", 14}, {"Search", 4},
                                {"Shopping", 9}, {"Sports", 5}}));
  EXPECT_EQ(classes, (Counts{{"productive", 302}, {"distracting", 68}, {"neutral", 15}}));
  EXPECT_EQ(exceptions(rows), (Counts{{"Communication/productive", 9},
                                      {"News/distracting", 14},
                                      {"Shopping/distracting", 8},
                                      {"Social/neutral", 1},
                                      {"Learning/neutral", 1}}));
  EXPECT_EQ(three_labels, 48);
  ASSERT_EQ(www.size(), 1u);
  EXPECT_TRUE(keys.contains(www[0].substr(4))) << www[0];
  EXPECT_TRUE(keys.contains("gist.github.com"));
  EXPECT_TRUE(keys.contains("developer.mozilla.org"));
  EXPECT_EQ(rows.front(), (DomainMapping{"github.com", "Development", "productive"}));
  expect_one_row_per_line(builtin_domains_json(), rows.size());
}

TEST(DefaultTablesData, ShippedFilesAreTheBuiltInText) {
  const std::filesystem::path shipped = std::filesystem::path(TAMRIX_SOURCE_DIR) / "resources" / "defaults";
  EXPECT_EQ(testkit::read_text(shipped / "apps.json"), builtin_apps_json());
  EXPECT_EQ(testkit::read_text(shipped / "domains.json"), builtin_domains_json());
}
