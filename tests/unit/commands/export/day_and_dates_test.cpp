// Day processing at scale, the date span and date list commands, and the
// Markdown report's own arithmetic.
#include <gtest/gtest.h>

#include "commands/export/build_export_data.h"
#include "commands/export/markdown.h"
#include "commands/export/process_day.h"
#include "unit/commands/export/export_fixture.h"

using namespace tamrix;
using namespace tamrix::testkit::export_kit;
namespace ex = tamrix::commands::export_data;

TEST(ExportDay, ADayWithMoreSessionsThanOneStatementTakesParametersKeepsItsEvents) {
  // Before, the events were bound as one IN list of session ids: past the
  // parameter limit the statement failed and every count read 0.
  ExportFixture f;
  constexpr int kSessions = 33'000;
  const int64_t start = local_ms(2024, 3, 4, 0, 0);
  f.exec("BEGIN; WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i + 1 < " +
         std::to_string(kSessions) +
         ") INSERT INTO app_sessions (app_name, bundle_id, session_type, start_time, end_time, duration_ms, date) "
         "SELECT 'Terminal', 'com.apple.Terminal', 'app', " +
         std::to_string(start) + " + i * 2000, " + std::to_string(start) +
         " + i * 2000 + 1000, 1000, '2024-03-04' FROM n; "
         "INSERT INTO activity_events (type, app_name, bundle_id, timestamp, date, metadata, session_id) "
         "SELECT 'keystroke', app_name, bundle_id, start_time, date, '{\"count\":2}', id FROM app_sessions; COMMIT;");

  auto conn = f.pool().get_connection();
  const auto day = ex::process_day(*conn, "2024-03-04");
  ASSERT_EQ(day.sessions.size(), static_cast<size_t>(kSessions));
  EXPECT_EQ(day.summary.keystrokes, 2 * kSessions);
  EXPECT_EQ(day.sessions.back().keystrokes, 2);
  EXPECT_EQ(day.sessions.back().events.size(), 1u);
  EXPECT_EQ(day.summary.active_time_seconds, kSessions);
}

TEST(ExportDay, RowsWithoutEndOrDurationAndNegativeDurations) {
  ExportFixture f;
  const int64_t t = local_ms(2024, 3, 4, 9, 0);
  f.session("A", "com.example.a", "app", {}, {}, t, std::nullopt, std::nullopt);
  f.session("B", "com.example.b", "app", {}, {}, t + 1000, std::nullopt, 90'500);
  f.session("C", "com.example.c", "app", {}, {}, t + 2000, t + 9500, std::nullopt);
  f.session("D", "com.example.d", "app", {}, {}, t + 3000, t + 3000, -1500);
  // 300000 ms after the row before it: no gap; 300001 ms: a gap of 300 s.
  f.session("E", "com.example.e", "app", {}, {}, t + 303'000, t + 304'000);
  f.session("F", "com.example.f", "app", {}, {}, t + 604'001, t + 605'000);

  auto conn = f.pool().get_connection();
  const auto day = ex::process_day(*conn, "2024-03-04");
  ASSERT_EQ(day.sessions.size(), 6u);
  EXPECT_EQ(day.sessions[0].end_time, t);
  EXPECT_EQ(day.sessions[0].duration_seconds, 0);
  EXPECT_EQ(day.sessions[1].end_time, t + 1000);
  EXPECT_EQ(day.sessions[1].duration_seconds, 90);
  EXPECT_EQ(day.sessions[2].duration_seconds, 7);
  EXPECT_EQ(day.sessions[3].duration_seconds, -1);
  EXPECT_EQ(day.summary.active_time_seconds, 0 + 90 + 7 - 1 + 1 + 0);
  ASSERT_EQ(day.idle_gaps.size(), 1u);
  EXPECT_EQ(day.idle_gaps[0].start_time, t + 304'000);
  EXPECT_EQ(day.idle_gaps[0].duration_seconds, 300);
}

TEST(ExportDates, SpanAndListOfRecordedDates) {
  ExportFixture f;
  EXPECT_EQ(f.call("export_get_date_range").value(), Json({{"startDate", nullptr}, {"endDate", nullptr}}));
  EXPECT_EQ(f.call("export_get_available_dates").value(), Json::array());

  for (int day : {3, 1, 3}) {
    const int64_t t = local_ms(2025, 1, day, 12, 0);
    f.session("A", "com.example.a", "app", {}, {}, t, t + 1000);
  }
  EXPECT_EQ(f.call("export_get_date_range").value(), Json({{"startDate", "2025-01-01"}, {"endDate", "2025-01-03"}}));
  EXPECT_EQ(f.call("export_get_available_dates").value(), Json({"2025-01-03", "2025-01-01"}));
}

TEST(ExportMarkdown, DurationsOffsetsAndHalfPercentagesToEven) {
  const std::pair<int64_t, const char*> durations[] = {{0, "0s"},       {-5, "-5s"},  {59, "59s"},   {60, "1m"},
                                                       {3599, "59m"},   {3600, "1h"}, {3659, "1h"},  {3660, "1h1m"},
                                                       {5400, "1h30m"}, {7200, "2h"}, {90000, "25h"}};
  for (const auto& [seconds, text] : durations) EXPECT_EQ(ex::format_duration(seconds), text) << seconds;
  const std::pair<int64_t, const char*> offsets[] = {{0, "UTC+0"},        {7200, "UTC+2"},      {19800, "UTC+5:30"},
                                                     {20700, "UTC+5:45"}, {-12600, "UTC-3:30"}, {-1800, "UTC-0:30"},
                                                     {-28800, "UTC-8"}};
  for (const auto& [offset, text] : offsets) EXPECT_EQ(ex::utc_offset_text(offset), text) << offset;

  ex::ExportData data;
  data.meta.date_range = {"2024-03-04", "2024-03-04"};
  data.summary.total_days = 1;
  data.summary.productivity = {3, 5, 0, 0};
  const auto text = ex::StreamedMarkdownReport(0).finish(data, {}, {});
  EXPECT_NE(text.find("- **Productive:** 3s (38%)\n- **Neutral:** 5s (62%)\n- **Distracting:** 0s (0%)\n"),
            std::string::npos)
      << text;
}

// Names went into the report as they were, and later came out escaped
// ("ml\_pipeline", "Foo\*Bar"), which a tool reading the report took for
// part of the name. They stay as they are but for what breaks an entry out
// of its line or runs as markup: line breaks, controls, tags, overrides.
TEST(ExportMarkdown, OutsideTextStaysAsItIsButForLineBreaksTagsAndOverrides) {
  const std::pair<std::string, std::string> cases[] = {
      {"ml_pipeline [feat/x_y]", "ml_pipeline [feat/x_y]"},
      {"__init__.py", "__init__.py"},
      {"Foo*Bar **x** `c` ~~d~~ [l](javascript:x) # 1. - +", "Foo*Bar **x** `c` ~~d~~ [l](javascript:x) # 1. - +"},
      {"back\\slash", "back\\slash"},
      {"a\nb\r\nc\td", "a b  c d"},
      {std::string("\x1b[31mred\0!\x7f\u009b", 11), " [31mred ! "},
      {"line\u2028para\u2029end", "line para end"},
      {"\n# Heading", " # Heading"},
      {"<img src=x onerror=\"alert(1)\">", "&lt;img src=x onerror=\"alert(1)\"&gt;"},
      // A backslash of the name's own no longer escapes the bracket's escape.
      {"\\<script\\>", "\\&lt;script\\&gt;"},
      {"caf\u00e9 \u05e9\u05dc\u05d5\u05dd", "caf\u00e9 \u05e9\u05dc\u05d5\u05dd"},
      // An override left open turned the rest of the report's line around.
      {"abc\u202Egnp.exe", "\u2068abc\u202Egnp.exe\u2069"},
      {"\u2067x_*<", "\u2068\u2067x_*&lt;\u2069"},
  };
  for (const auto& [text, markdown] : cases) EXPECT_EQ(ex::markdown_text(text), markdown) << text;
}
