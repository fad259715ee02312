// The summary builder reads its domains, projects and counted sessions with
// statements that are cheaper than the plain ones they stand for (a window
// over every tab row, a look-up of every "app" row for a tab row beside it).
// These tests run the plain statements over rows that make them differ most
// easily and expect the builder to give what they give.
#include <gtest/gtest.h>

#include <map>

#include "commands/helpers/session_context.h"
#include "commands/tracker/summary_builder.h"
#include "database/rows.h"
#include "support/test_state.h"

namespace tamrix::commands::tracker {
namespace {

// The window runs over every tab or project row of the range, reading each
// row's context from the table.
constexpr const char* kPlainDomains =
    "SELECT s.date, s.bundle_id, s.sub_app, SUM(s.duration_ms) as total_duration_ms, COUNT(*) as visit_count, "
    "s.latest_context FROM (SELECT date, bundle_id, sub_app, duration_ms, FIRST_VALUE(sub_app_context) OVER "
    "(PARTITION BY date, sub_app ORDER BY start_time DESC) as latest_context FROM app_sessions "
    "WHERE date BETWEEN ?1 AND ?2 AND session_type = 'browser_tab') s WHERE s.sub_app IS NOT NULL AND s.sub_app != '' "
    "GROUP BY s.date, s.bundle_id, s.sub_app ORDER BY s.date, s.bundle_id, total_duration_ms DESC";

constexpr const char* kPlainProjects =
    "SELECT s.date, s.bundle_id, s.app_name, s.sub_app, SUM(s.duration_ms) as total_duration_ms, "
    "COUNT(*) as session_count, s.latest_context FROM (SELECT date, bundle_id, app_name, sub_app, duration_ms, "
    "FIRST_VALUE(sub_app_context) OVER (PARTITION BY date, bundle_id, sub_app ORDER BY start_time DESC) as "
    "latest_context FROM app_sessions WHERE date BETWEEN ?1 AND ?2 AND session_type = 'project') s "
    "WHERE s.sub_app IS NOT NULL AND s.sub_app != '' "
    "GROUP BY s.date, s.bundle_id, s.sub_app ORDER BY s.date, s.bundle_id, total_duration_ms DESC";

constexpr const char* kPlainSessions =
    "SELECT s.date, s.bundle_id, s.start_time, s.sub_app, s.end_time, s.duration_ms FROM app_sessions s WHERE s.date BETWEEN ?1 AND ?2 "
    "AND (s.session_type IN ('browser_tab', 'project') OR ((s.session_type IS NULL OR s.session_type = 'app') "
    "AND NOT EXISTS (SELECT 1 FROM app_sessions s2 WHERE s2.bundle_id = s.bundle_id AND s2.date = s.date "
    "AND s2.session_type IN ('browser_tab', 'project')))) ORDER BY s.date DESC, s.start_time DESC";

using Lines = std::map<std::string, std::vector<std::string>>;  // "date bundle" → lines in order

struct SummaryStatements : ::testing::Test {
  testkit::TestApp app;

  void SetUp() override {
    // Day one: Chrome's latest github.com tab shares its start with an older
    // id's and with a Firefox tab; two domains tie on time; tab rows without
    // a domain, without an end and with a duration that is no integer; an
    // "app" row of Chrome that its tabs hide. Code is renamed within a
    // project's day, two of its rows share the latest start, and two projects
    // tie. Day two: Chrome's "app" rows count, as it has no tabs; a row runs
    // past midnight and one is still open.
    app.state->get_connection()->execute(R"SQL(
INSERT INTO app_sessions (id, app_name, bundle_id, session_type, start_time, end_time, duration_ms, date, sub_app, sub_app_context) VALUES
 (1, 'Chrome', 'com.google.Chrome', 'app', 1000, 9000, 8000, '2024-03-04', NULL, NULL),
 (2, 'Chrome', 'com.google.Chrome', 'browser_tab', 1000, 2000, 1000, '2024-03-04', 'github.com', '{"url":"https://github.com/1"}'),
 (5, 'Chrome', 'com.google.Chrome', 'browser_tab', 5000, 6000, 1000, '2024-03-04', 'github.com', '{"url":"https://github.com/5"}'),
 (4, 'Chrome', 'com.google.Chrome', 'browser_tab', 5000, 5000, 0, '2024-03-04', 'github.com', '{"url":"https://github.com/4"}'),
 (6, 'Firefox', 'org.mozilla.firefox', 'browser_tab', 5000, 5500, 500, '2024-03-04', 'github.com', '{"url":"https://github.com/6"}'),
 (7, 'Chrome', 'com.google.Chrome', 'browser_tab', 2000, 3000, 1000, '2024-03-04', 'b.example', '{"url":"b"}'),
 (8, 'Chrome', 'com.google.Chrome', 'browser_tab', 3000, 4000, 1000, '2024-03-04', 'a.example', '{"url":"a"}'),
 (9, 'Chrome', 'com.google.Chrome', 'browser_tab', 4000, 4100, 100, '2024-03-04', NULL, '{"url":"about:blank"}'),
 (10, 'Chrome', 'com.google.Chrome', 'browser_tab', 4100, 4200, 100, '2024-03-04', '', NULL),
 (11, 'Chrome', 'com.google.Chrome', 'browser_tab', 4200, NULL, NULL, '2024-03-04', 'c.example', '{"url":"c"}'),
 (12, 'Chrome', 'com.google.Chrome', 'browser_tab', 4300, 4400, 1.5, '2024-03-04', 'd.example', 'not json'),
 (20, 'Code', 'com.microsoft.VSCode', 'app', 100, 900, 800, '2024-03-04', NULL, NULL),
 (21, 'Code', 'com.microsoft.VSCode', 'project', 100, 200, 100, '2024-03-04', 'tamrix', '{"projectPath":"/old"}'),
 (23, 'Code - Insiders', 'com.microsoft.VSCode', 'project', 700, 800, 100, '2024-03-04', 'tamrix', '{"projectPath":"/b"}'),
 (22, 'Code Beta', 'com.microsoft.VSCode', 'project', 700, 700, 0, '2024-03-04', 'tamrix', '{"projectPath":"/a"}'),
 (24, 'Code', 'com.microsoft.VSCode', 'project', 300, 400, 100, '2024-03-04', 'notes', NULL),
 (25, 'Code', 'com.microsoft.VSCode', 'project', 400, 500, 200, '2024-03-04', 'zeta', NULL),
 (26, 'Code', 'com.microsoft.VSCode', 'project', 500, 600, 200, '2024-03-04', 'alpha', NULL),
 (30, 'Terminal', 'com.apple.Terminal', 'app', 50, 60, 10, '2024-03-04', NULL, NULL),
 (40, 'Chrome', 'com.google.Chrome', 'app', 90000, 95000, 5000, '2024-03-05', NULL, NULL),
 (41, 'Chrome', 'com.google.Chrome', 'app', 99000, 99000, 0, '2024-03-05', NULL, NULL),
 (42, 'Slack', 'com.tinyspeck.slackmacgap', 'app', 80000, 120000, 40000, '2024-03-05', NULL, NULL);
)SQL");
  }

  Lines plain(const char* sql, const std::function<std::string(SQLite::Statement&)>& line) {
    auto conn = app.state->get_connection();
    auto stmt = conn->prepare(sql);
    stmt.bind(1, "2024-03-04");
    stmt.bind(2, "2024-03-05");
    Lines out;
    while (stmt.executeStep()) {
      try {
        out[database::read_text(stmt, 0) + " " + database::read_text(stmt, 1)].push_back(line(stmt));
      } catch (const database::RowError&) {
      }
    }
    return out;
  }

  std::vector<helpers::DailySummary> built() {
    auto conn = app.state->get_connection();
    return build_daily_summaries(*conn, "2024-03-04", "2024-03-05");
  }
};

std::string text_or_dash(const std::optional<std::string>& s) { return s ? *s : "-"; }

TEST_F(SummaryStatements, DomainsAreThePlainStatementsSumsAndLatestAddress) {
  const Lines expected = plain(kPlainDomains, [](SQLite::Statement& s) {
    return database::read_text(s, 2) + " " + std::to_string(database::read_i64(s, 3)) + " " +
           std::to_string(database::read_i32(s, 4)) + " " +
           text_or_dash(helpers::SessionContext(database::read_opt_text(s, 5)).text("url"));
  });
  Lines got;
  for (const auto& day : built())
    for (const auto& app : day.apps)
      for (const auto& d : app.domains)
        got[day.date + " " + app.bundle_id].push_back(d.domain + " " + std::to_string(d.total_duration_ms) + " " +
                                                     std::to_string(d.visit_count) + " " +
                                                     text_or_dash(d.representative_url));
  EXPECT_EQ(got, expected);
  // What makes the case: the latest start's lowest id, across browsers.
  EXPECT_EQ(got.at("2024-03-04 org.mozilla.firefox"), std::vector<std::string>{"github.com 500 1 https://github.com/4"});
}

TEST_F(SummaryStatements, ProjectsAreThePlainStatementsSumsNameAndLatestFolder) {
  const Lines expected = plain(kPlainProjects, [](SQLite::Statement& s) {
    return database::read_text(s, 3) + " " + database::read_text(s, 2) + " " +
           std::to_string(database::read_i64(s, 4)) + " " + std::to_string(database::read_i32(s, 5)) + " " +
           text_or_dash(helpers::SessionContext(database::read_opt_text(s, 6)).text("projectPath"));
  });
  Lines got;
  for (const auto& day : built())
    for (const auto& app : day.apps)
      for (const auto& p : app.projects)
        got[day.date + " " + app.bundle_id].push_back(p.project_name + " " + p.ide_name + " " +
                                                     std::to_string(p.total_duration_ms) + " " +
                                                     std::to_string(p.session_count) + " " + text_or_dash(p.project_path));
  EXPECT_EQ(got, expected);
  EXPECT_EQ(got.at("2024-03-04 com.microsoft.VSCode").at(1), "tamrix Code Beta 200 3 /a");
}

TEST_F(SummaryStatements, CountedSessionsAreThePlainStatementsInItsOrder) {
  // A row whose times do not read is left out by both.
  const Lines expected = plain(kPlainSessions, [](SQLite::Statement& s) {
    (void)database::read_opt_i64(s, 4);
    (void)database::read_opt_i64(s, 5);
    return std::to_string(database::read_i64(s, 2)) + " " + text_or_dash(database::read_opt_text(s, 3));
  });
  Lines got;
  for (const auto& day : built())
    for (const auto& app : day.apps)
      for (const auto& s : app.sessions)
        got[day.date + " " + app.bundle_id].push_back(std::to_string(s.start_time) + " " + text_or_dash(s.sub_app));
  EXPECT_EQ(got, expected);
  EXPECT_EQ(got.at("2024-03-05 com.google.Chrome"), (std::vector<std::string>{"99000 -", "90000 -"}));
  EXPECT_EQ(got.count("2024-03-04 com.google.Chrome") ? got.at("2024-03-04 com.google.Chrome").size() : 0, 8u);
}

// The builder reads the context of a plain object of strings in place; what
// it reads must be what the context reader gives, for that text and for the
// texts around it that it hands on to the reader.
TEST(SummaryContexts, ReadAsTheContextReaderReadsThem) {
  const std::vector<std::string> contexts = {
      R"({"url":"https://a.example/1"})",
      " \t\r\n{ \"title\" : \"T\" , \"url\" : \"https://b.example\" } \n",
      R"({"url":"https:\/\/escaped.example"})",
      R"({"url":"\u00e9t\u00e9"})",
      R"({"url":"first","url":"last"})",
      R"({"url":"kept","url":5})",
      R"({"url":5})",
      R"({"url":null})",
      R"({"x":{"url":"inner"},"url":"outer"})",
      R"({"url":"a"} trailing)",
      R"({"url":"a"},)",
      R"({})",
      R"({"title":"only a title"})",
      R"(["url","a"])",
      R"("url")",
      "{\"url\":\"tab\there\"}",
      R"({"url":"unterminated})",
      R"({"url" "missing colon"})",
      R"({"url":"a",})",
      "\xEF\xBB\xBF{\"url\":\"after a mark\"}",
      "{\"url\":\"caf\xC3\xA9\"}",
      "",
  };
  testkit::TestApp app;
  auto conn = app.state->get_connection();
  auto insert = conn->prepare(
      "INSERT INTO app_sessions (app_name, bundle_id, session_type, start_time, end_time, duration_ms, date, sub_app, "
      "sub_app_context) VALUES ('Chrome', 'com.google.Chrome', 'browser_tab', ?1, ?1 + 10, 10 + ?1, '2024-03-04', ?2, ?3)");
  for (size_t i = 0; i < contexts.size(); ++i) {
    insert.bind(1, static_cast<int64_t>(i));
    insert.bind(2, "d" + std::to_string(i) + ".example");
    insert.bind(3, contexts[i]);
    insert.exec();
    insert.reset();
  }
  std::map<std::string, std::optional<std::string>> got;
  for (const auto& day : build_daily_summaries(*conn, "2024-03-04", "2024-03-04"))
    for (const auto& a : day.apps)
      for (const auto& d : a.domains) got[d.domain] = d.representative_url;
  ASSERT_EQ(got.size(), contexts.size());
  for (size_t i = 0; i < contexts.size(); ++i)
    EXPECT_EQ(got.at("d" + std::to_string(i) + ".example"), helpers::SessionContext(contexts[i]).text("url"))
        << contexts[i];
  EXPECT_EQ(got.at("d1.example"), "https://b.example");
  EXPECT_EQ(got.at("d4.example"), "last");
  EXPECT_EQ(got.at("d5.example"), std::nullopt);
}

}  // namespace
}  // namespace tamrix::commands::tracker
