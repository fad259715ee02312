// The per-day input counts the summaries read stay equal to the sums over
// the events themselves, whatever writes the events.
#include <gtest/gtest.h>

#include <SQLiteCpp/Statement.h>

#include "database/migrations.h"
#include "database/schema.h"
#include "lib/app_state.h"
#include "support/capture_harness.h"
#include "support/capture_rows.h"
#include "support/test_state.h"

namespace tamrix {
namespace {

std::string lines(database::Connection& conn, const std::string& sql) {
  SQLite::Statement s(conn.db(), sql);
  std::string out;
  while (s.executeStep()) out += s.getColumn(0).getString() + "\n";
  return out;
}

// "date bundle type = n" per group, as the summaries summed the events
// before ("odd" where that SUM was no integer and the group was left out);
// integer groups of 0 are left out, they change no answer.
std::string summed_from_events(database::Connection& conn) {
  return lines(conn,
               "SELECT date || ' ' || bundle_id || ' ' || type || ' = ' || "
               "CASE WHEN typeof(s) = 'integer' THEN s ELSE 'odd' END FROM (SELECT date, bundle_id, type, SUM(" +
                   std::string(database::EVENT_COUNT_EXPRESSION) +
                   ") AS s FROM activity_events WHERE type IN ('keystroke', 'mouse_click', 'mouse_scroll') "
                   "GROUP BY date, bundle_id, type) WHERE NOT (typeof(s) = 'integer' AND s = 0) ORDER BY date, bundle_id, type");
}

std::string kept(database::Connection& conn) {
  return lines(conn,
               "SELECT date || ' ' || bundle_id || ' ' || type || ' = ' || "
               "CASE WHEN odd_rows = 0 THEN count ELSE 'odd' END FROM daily_input_counts "
               "WHERE count != 0 OR odd_rows != 0 ORDER BY date, bundle_id, type");
}

void insert_event(database::Connection& conn, const char* type, const char* bundle_id, const char* date,
                  const char* metadata) {
  auto s = conn.prepare(
      "INSERT INTO activity_events (type, app_name, bundle_id, timestamp, date, metadata) VALUES (?1, 'A', ?2, 1, ?3, ?4)");
  s.bind(1, type);
  s.bind(2, bundle_id);
  s.bind(3, date);
  if (metadata) s.bind(4, metadata);
  s.exec();
}

TEST(DailyInputCounts, FollowTheEventsThroughInsertsDeletesUpdatesAndAnUpgrade) {
  testkit::TestApp app;
  auto conn = app.state->get_connection();
  // Every form of metadata a row may hold: the count, none, text that is no
  // JSON, and counts of other kinds (text that reads as a number, real,
  // object, null), which SUM takes each in its own way.
  const struct {
    const char* type;
    const char* bundle;
    const char* date;
    const char* metadata;
  } events[] = {
      {"keystroke", "a", "2024-03-04", R"({"count":7})"},     {"keystroke", "a", "2024-03-04", nullptr},
      {"keystroke", "a", "2024-03-04", "not json"},           {"mouse_click", "a", "2024-03-04", R"({"count":2})"},
      {"mouse_scroll", "a", "2024-03-04", R"({"count":9})"},  {"keystroke", "b", "2024-03-04", R"({"count":"3"})"},
      {"keystroke", "b", "2024-03-04", R"({"count":4})"},     {"mouse_click", "b", "2024-03-04", R"({"count":2.5})"},
      {"mouse_click", "b", "2024-03-05", R"({"count":{"n":1}})"}, {"keystroke", "b", "2024-03-05", R"({"count":null})"},
      {"keystroke", "b", "2024-03-05", R"({})"},              {"app_activated", "b", "2024-03-05", nullptr},
  };
  for (const auto& e : events) insert_event(*conn, e.type, e.bundle, e.date, e.metadata);
  const std::string expected =
      "2024-03-04 a keystroke = 9\n2024-03-04 a mouse_click = 2\n2024-03-04 a mouse_scroll = 9\n"
      "2024-03-04 b keystroke = 7\n2024-03-04 b mouse_click = odd\n"
      "2024-03-05 b keystroke = 2\n2024-03-05 b mouse_click = odd\n";
  ASSERT_EQ(summed_from_events(*conn), expected);
  EXPECT_EQ(kept(*conn), expected);

  // Deleting, moving and rewriting rows moves their counts; rewriting the
  // real makes b's clicks whole again.
  conn->execute(R"(DELETE FROM activity_events WHERE metadata = '{"count":"3"}')");
  conn->execute(R"(UPDATE activity_events SET date = '2024-03-05' WHERE metadata = '{"count":7}')");
  conn->execute(R"(UPDATE activity_events SET metadata = '{"count":5}' WHERE metadata = '{"count":2.5}')");
  conn->execute("UPDATE activity_events SET type = 'mouse_click' WHERE type = 'app_activated'");
  EXPECT_EQ(kept(*conn),
            "2024-03-04 a keystroke = 2\n2024-03-04 a mouse_click = 2\n2024-03-04 a mouse_scroll = 9\n"
            "2024-03-04 b keystroke = 4\n2024-03-04 b mouse_click = 5\n"
            "2024-03-05 a keystroke = 7\n2024-03-05 b keystroke = 2\n2024-03-05 b mouse_click = odd\n");
  EXPECT_EQ(kept(*conn), summed_from_events(*conn));

  // A database from before the table: the upgrade fills it from the events.
  const std::string before = kept(*conn);
  conn->execute(
      "DROP TRIGGER daily_input_counts_insert; DROP TRIGGER daily_input_counts_delete; "
      "DROP TRIGGER daily_input_counts_update_old; DROP TRIGGER daily_input_counts_update_new; "
      "DROP TABLE daily_input_counts;");
  database::run_migrations(*conn);
  EXPECT_EQ(kept(*conn), before);
}

TEST(DailyInputCounts, CaptureKeepsTheDaysCountsAndAClearEmptiesThem) {
  testkit::CaptureHarness h;
  h.start_tracker();
  h.send(testkit::app_switch("com.microsoft.VSCode", "Code", "main.cpp - Code"));
  h.settle();
  for (const auto& [keys, clicks] : {std::pair{3, 1}, {40, 0}, {0, 2}}) {
    h.app.platform.add_input(keys, clicks);
    h.run_passes(1);
  }
  {
    auto conn = h.state().get_connection();
    EXPECT_EQ(kept(*conn), "2024-03-04 com.microsoft.VSCode keystroke = 43\n2024-03-04 com.microsoft.VSCode mouse_click = 3\n");
    EXPECT_EQ(kept(*conn), summed_from_events(*conn));
  }
  ASSERT_TRUE(h.app.call("tracker_clear_data").is_ok());
  auto conn = h.state().get_connection();
  EXPECT_EQ(lines(*conn, "SELECT COUNT(*) FROM daily_input_counts"), "0\n");
}

}  // namespace
}  // namespace tamrix
