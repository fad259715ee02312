// The project reports: sessions of a project, totals per project of a date,
// and the project open in the front IDE.
#include "commands/projects.h"

#include <gtest/gtest.h>

#include "report_day.h"

using namespace tamrix;
using namespace tamrix::testkit::reports;

namespace {

constexpr const char* kXcode = "com.apple.dt.Xcode";

// "api" in VS Code: 10, 20 and 30 minutes on the fixture day (the latest with
// a path, a branch and a repository that is a number), one session the day
// before; "api" in Xcode too; and "web" in VS Code. VS Code's api has an
// override without class.
struct Projects : ReportDay {
  int64_t api1 = row("Code", kCode, "project", "api", at(9, 0), at(9, 10), R"({"projectPath":"/old"})");
  int64_t api2 = row("Code", kCode, "project", "api", at(9, 10), at(9, 30), "not json");
  int64_t api3 = row("Code", kCode, "project", "api", at(10, 0), at(10, 30),
                      R"({"projectPath":"/src/api","gitRepo":42,"gitBranch":"main"})");
  int64_t api_before = row("Code", kCode, "project", "api", local_ms(2025, 3, 4, 9, 0), local_ms(2025, 3, 4, 9, 5));
  int64_t xcode_api = row("Xcode", kXcode, "project", "api", at(11, 0), at(11, 45));
  int64_t web = row("Code", kCode, "project", "web", at(12, 0), at(12, 5), "[1]");
  int64_t code_app = row("Code", kCode, "app", {}, at(9, 0), at(12, 5));
  Projects() {
    idle(api3, at(10, 5), at(10, 6));
    exec("INSERT INTO app_categories (bundle_id, app_name, category, productivity_type, sub_app, updated_at) "
         "VALUES ('com.microsoft.VSCode', 'Code', 'Freelance', NULL, 'api', 0), "
         "('com.apple.dt.Xcode', 'Xcode', 'Design', 'distracting', NULL, 0)");
  }
};

}  // namespace

TEST(ProjectReports, SessionsOfAProjectByIdeAndDateNewestFirst) {
  Projects day;
  const Json all = day.ok("project_get_sessions", {{"projectName", "api"}});
  EXPECT_EQ(ids_of(all), (std::vector<int64_t>{day.xcode_api, day.api3, day.api2, day.api1, day.api_before}));
  EXPECT_EQ(ids_of(day.ok("project_get_sessions", {{"projectName", "api"}, {"bundleId", kCode}, {"date", "2025-03-05"}})),
            (std::vector<int64_t>{day.api3, day.api2, day.api1}));
  EXPECT_EQ(ids_of(day.ok("project_get_sessions", {{"projectName", "api"}, {"date", "2025-03-04"}})),
            std::vector<int64_t>{day.api_before});
  EXPECT_EQ(ids_of(day.ok("project_get_sessions", {{"projectName", "api"}, {"bundleId", kCode}, {"limit", 1}})),
            std::vector<int64_t>{day.api3});
  EXPECT_EQ(all[1]["idlePeriods"].size(), 1u);
  EXPECT_FALSE(day.call("project_get_sessions", {{"bundleId", kCode}}).is_ok());
}

TEST(ProjectReports, TotalsPerProjectTakeTheLatestContextAndOnlyTheirOwnOverride) {
  Projects day;
  const Json top = day.ok("project_get_for_date", {{"date", "2025-03-05"}});
  // The Xcode application's own override does not apply to its project.
  EXPECT_EQ(support::to_json_text(top),
            R"([{"projectName":"api","ideName":"Code","bundleId":"com.microsoft.VSCode","totalDurationMs":3600000,)"
            R"("sessionCount":3,"projectPath":"/src/api","gitRepo":null,"gitBranch":"main","category":"Freelance"},)"
            R"({"projectName":"api","ideName":"Xcode","bundleId":"com.apple.dt.Xcode","totalDurationMs":2700000,)"
            R"("sessionCount":1,"projectPath":null,"gitRepo":null,"gitBranch":null,"category":null},)"
            R"({"projectName":"web","ideName":"Code","bundleId":"com.microsoft.VSCode","totalDurationMs":300000,)"
            R"("sessionCount":1,"projectPath":null,"gitRepo":null,"gitBranch":null,"category":null}])");
  EXPECT_EQ(day.ok("project_get_top"), top);
  EXPECT_EQ(day.ok("project_get_today"), top);
  EXPECT_EQ(day.ok("project_get_top", {{"date", "2025-03-05"}, {"bundleId", kCode}}).size(), 2u);
  EXPECT_EQ(day.ok("project_get_today", {{"limit", 0}}), Json::array());
  EXPECT_EQ(day.ok("project_get_today", {{"limit", -1}}), top);
  EXPECT_EQ(day.ok("project_get_for_date", {{"date", "2025-03-06"}}), Json::array());
  EXPECT_FALSE(day.call("project_get_for_date").is_ok());
}

TEST(ProjectReports, ProjectNameFromTheFrontIdesTitle) {
  using commands::project_name_from_title;
  struct Case {
    const char* bundle;
    std::optional<std::string> title;
    const char* project;
  };
  const Case cases[] = {
      {kXcode, "Tamrix \u2014 AppDelegate.swift", "Tamrix"},
      {kXcode, "Tamrix", "Tamrix"},
      {kCode, "main.rs \u2014 backend", "backend"},
      {kCode, "a.rs \u2014 b \u2014  tamrix ", "tamrix"},
      {"com.todesktop.230313mzl4w4u92", "x.ts \u2014 web", "web"},
      {kCode, "  untitled  ", "  untitled  "},
      {"com.jetbrains.goland", "[ api ] ~/src/api/main.go", "api"},
      {"com.jetbrains.goland", "api \u2013 main.go", "api \u2013 main.go"},
      {"com.jetbrains.goland", "", ""},
      {"com.jetbrains.goland", std::nullopt, "GoLand"},
  };
  for (const auto& c : cases) EXPECT_EQ(project_name_from_title(c.bundle, "GoLand", c.title), c.project) << c.title.value_or("(no title)");
}

TEST(ProjectReports, CurrentProjectOnlyForAnIdeInFront) {
  Projects day;
  auto front = [&](std::string name, std::string bundle, std::optional<std::string> title) {
    day.app->state->sessions->arrange([&](auto parts) {
      parts.activity.current_app =
          services::activity_tracker::CurrentApp{std::move(name), std::move(bundle), 0, std::move(title), {}};
    });
  };
  EXPECT_EQ(day.ok("project_get_current"), nullptr);
  front("Code", kCode, "main.rs \u2014 backend");
  EXPECT_EQ(support::to_json_text(day.ok("project_get_current")),
            R"({"projectName":"backend","bundleId":"com.microsoft.VSCode","ideName":"Code"})");
  front("Terminal", kTerminal, "zsh");
  EXPECT_EQ(day.ok("project_get_current"), nullptr);
}
