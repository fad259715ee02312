// The daily summaries' fold over plain records, without a database.
#include "commands/tracker/summary_fold.h"

#include <gtest/gtest.h>

using namespace tamrix::commands;
using namespace tamrix::commands::tracker;
using helpers::AppSummary;
using helpers::DailySummary;

namespace {

constexpr const char* kCode = "com.microsoft.VSCode";
constexpr const char* kChrome = "com.google.Chrome";
constexpr const char* kNotes = "com.apple.Notes";

// An application met with sessions of these lengths; each session's idle
// periods as (start, length) pairs.
AppSummary app(const char* bundle, std::vector<int64_t> durations,
               std::vector<std::vector<std::pair<int64_t, int64_t>>> idle = {}) {
  AppSummary a;
  a.bundle_id = bundle;
  a.app_name = bundle;
  for (size_t i = 0; i < durations.size(); ++i) {
    helpers::SummarySession s;
    s.duration_ms = s.total_duration_ms = durations[i];
    if (i < idle.size())
      for (const auto& [start, length] : idle[i]) s.idle_periods.push_back({0, 0, start, start + length, length});
    a.sessions.push_back(s);
  }
  return a;
}

const std::string& default_of(const std::string& bundle_id) {
  static const std::string development = "Development", other = "Entertainment";
  return bundle_id == kCode ? development : other;
}

std::vector<DailySummary> fold(std::vector<SummaryDay> days, SummaryParts parts = {}) {
  return fold_daily_summaries(std::move(days), std::move(parts), default_of);
}

TEST(SummaryFold, AnApplicationsTimesAreItsSessionsAndItsInputThatOfItsOwnDate) {
  SummaryParts parts;
  parts.counts[summary_key("2025-03-01", kCode)] = {5, 2, 1};
  parts.counts[summary_key("2025-03-02", kCode)] = {100, 100, 100};  // another date's
  const auto days = fold({{"2025-03-01", {app(kCode, {60'000, 30'000}, {{{500, 10}, {100, 20}}, {{0, 5}}})}}},
                         std::move(parts));
  ASSERT_EQ(days.size(), 1u);
  const auto& code = days[0].apps.at(0);
  EXPECT_EQ(code.active_duration_ms, 90'000);
  EXPECT_EQ(code.total_duration_ms, 90'000);
  EXPECT_EQ(code.idle_duration_ms, 35);
  EXPECT_EQ(code.sessions[0].idle_periods[0].start_time, 100);  // put in start order
  using Input = std::tuple<int64_t, int64_t, int64_t>;
  EXPECT_EQ(Input(code.keystroke_count, code.click_count, code.scroll_count), Input(5, 2, 1));
  EXPECT_EQ(Input(days[0].total_keystrokes, days[0].total_clicks, days[0].total_scrolls), Input(5, 2, 1));
  EXPECT_TRUE(code.is_ide);
  EXPECT_FALSE(code.is_browser);
}

TEST(SummaryFold, CategoryAndClassComeFromTheOverrideElseTheDefaults) {
  struct Case {
    const char* what;
    std::optional<CategoryOverride> override_row;
    const char* bundle;
    const char* category;
    const char* productivity;
  };
  const Case cases[] = {
      {"no override: the default category and its class", std::nullopt, kCode, "Development", "productive"},
      {"no override, another default", std::nullopt, kNotes, "Entertainment", "distracting"},
      {"an override with a class", CategoryOverride{"Social", "productive"}, kNotes, "Social", "productive"},
      {"an override without one: its category's class", CategoryOverride{"Learning", std::nullopt}, kNotes,
       "Learning", "productive"},
      {"an unknown category's class", CategoryOverride{"Mine", std::nullopt}, kNotes, "Mine", "neutral"},
  };
  for (const auto& c : cases) {
    SummaryParts parts;
    if (c.override_row) parts.overrides[c.bundle] = *c.override_row;
    const auto days = fold({{"2025-03-01", {app(c.bundle, {1})}}}, std::move(parts));
    EXPECT_EQ(days.at(0).apps.at(0).category, c.category) << c.what;
    EXPECT_EQ(days.at(0).apps.at(0).productivity_type, c.productivity) << c.what;
  }
}

TEST(SummaryFold, ADaysActiveTimeCountsABrowsersDomainsAndAnIdesProjectsInPlaceOfTheirSessions) {
  SummaryParts parts;
  helpers::DomainSummary github;
  github.domain = "github.com";
  github.total_duration_ms = 40'000;
  parts.domains[summary_key("2025-03-01", kChrome)] = {github, github};
  helpers::ProjectSummary api;
  api.project_name = "api";
  api.total_duration_ms = 80'000;
  parts.projects[summary_key("2025-03-01", kCode)] = {api};
  parts.projects[summary_key("2025-03-02", kCode)] = {api, api};  // another date's
  const auto days =
      fold({{"2025-03-01", {app(kCode, {60'000, 30'000}), app(kChrome, {50'000}), app(kNotes, {10'000})}}},
           std::move(parts));
  ASSERT_EQ(days.size(), 1u);
  EXPECT_EQ(days[0].total_active_duration_ms, 80'000 + 80'000 + 10'000);
  EXPECT_EQ(days[0].apps[0].projects.size(), 1u);
  EXPECT_EQ(days[0].apps[0].active_duration_ms, 90'000);  // the application keeps its sessions' time
}

TEST(SummaryFold, ApplicationsComeLargestFirstWithTiesInTheOrderMetAndDaysLatestFirst) {
  const auto days = fold({
      {"2025-03-01", {app(kNotes, {10}), app(kCode, {30}), app(kChrome, {10})}},
      {"2025-03-03", {app(kNotes, {5})}},
      {"2025-03-02", {}},
  });
  std::vector<std::string> dates, order;
  for (const auto& d : days) dates.push_back(d.date);
  for (const auto& a : days.at(2).apps) order.push_back(a.bundle_id);
  EXPECT_EQ(dates, (std::vector<std::string>{"2025-03-03", "2025-03-02", "2025-03-01"}));
  EXPECT_EQ(order, (std::vector<std::string>{kCode, kNotes, kChrome}));
  EXPECT_TRUE(fold({}).empty());
}

}  // namespace
