// The per-day input counts the summaries read stay equal to the sums over
// the events themselves, whatever writes the events.
#include <gtest/gtest.h>

#include <SQLiteCpp/Statement.h>

#include <optional>
#include <vector>

#include "database/migrations.h"
#include "database/schema.h"
#include "lib/app_state.h"
#include "support/capture_harness.h"
#include "support/log.h"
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

// "date bundle type = n" per group, each event on its session's date, as
// the summaries summed the events before ("odd" where that SUM was no
// integer and the group was left out); integer groups of 0 are left out,
// they change no answer.
std::string summed_from_events(database::Connection& conn) {
  return lines(conn,
               "SELECT date || ' ' || bundle_id || ' ' || type || ' = ' || "
               "CASE WHEN typeof(s) = 'integer' THEN s ELSE 'odd' END FROM (SELECT d.date, e.bundle_id, e.type, SUM(" +
                   std::string(database::EVENT_COUNT_EXPRESSION) +
                   ") AS s FROM activity_events e JOIN app_sessions d ON d.id = e.session_id "
                   "WHERE e.type IN ('keystroke', 'mouse_click', 'mouse_scroll') AND typeof(d.date) = 'text' "
                   "GROUP BY d.date, e.bundle_id, e.type) WHERE NOT (typeof(s) = 'integer' AND s = 0) "
                   "ORDER BY date, bundle_id, type");
}

std::string kept(database::Connection& conn) {
  return lines(conn,
               "SELECT date || ' ' || bundle_id || ' ' || type || ' = ' || "
               "CASE WHEN odd_rows = 0 THEN count ELSE 'odd' END FROM daily_input_counts "
               "WHERE count != 0 OR odd_rows != 0 ORDER BY date, bundle_id, type");
}

int64_t insert_session(database::Connection& conn, const char* bundle_id, const char* date) {
  auto s = conn.prepare(
      "INSERT INTO app_sessions (app_name, bundle_id, start_time, end_time, duration_ms, date) "
      "VALUES ('A', ?1, 1, 2, 1, ?2)");
  s.bind(1, bundle_id);
  s.bind(2, date);
  s.exec();
  return conn.last_insert_id();
}

void insert_event(database::Connection& conn, const char* type, const char* bundle_id, const char* date,
                  const char* metadata, std::optional<int64_t> session_id) {
  auto s = conn.prepare(
      "INSERT INTO activity_events (type, app_name, bundle_id, timestamp, date, metadata, session_id) "
      "VALUES (?1, 'A', ?2, 1, ?3, ?4, ?5)");
  s.bind(1, type);
  s.bind(2, bundle_id);
  s.bind(3, date);
  if (metadata) s.bind(4, metadata);
  if (session_id) s.bind(5, *session_id);
  s.exec();
}

TEST(DailyInputCounts, FollowTheEventsAndTheirSessionsThroughInsertsDeletesUpdatesAndAnUpgrade) {
  testkit::TestApp app;
  auto conn = app.state->get_connection();
  const int64_t a4 = insert_session(*conn, "a", "2024-03-04"), b4 = insert_session(*conn, "b", "2024-03-04"),
                b5 = insert_session(*conn, "b", "2024-03-05");
  // Every form of metadata a row may hold: the count, none, text that is no
  // JSON, and counts of other kinds (text that reads as a number, real,
  // object, null), which SUM takes each in its own way. The events' own
  // dates differ from their sessions' here and there; one names no session.
  const struct {
    const char* type;
    const char* bundle;
    const char* date;
    const char* metadata;
    std::optional<int64_t> session;
  } events[] = {
      {"keystroke", "a", "2024-03-04", R"({"count":7})", a4},      {"keystroke", "a", "2024-03-05", nullptr, a4},
      {"keystroke", "a", "2024-03-04", "not json", a4},            {"mouse_click", "a", "2024-03-04", R"({"count":2})", a4},
      {"mouse_scroll", "a", "2024-03-04", R"({"count":9})", a4},   {"keystroke", "b", "2024-03-04", R"({"count":"3"})", b4},
      {"keystroke", "b", "2024-03-05", R"({"count":4})", b4},      {"mouse_click", "b", "2024-03-04", R"({"count":2.5})", b4},
      {"mouse_click", "b", "2024-03-05", R"({"count":{"n":1}})", b5}, {"keystroke", "b", "2024-03-05", R"({"count":null})", b5},
      {"keystroke", "b", "2024-03-05", R"({})", b5},               {"app_activated", "b", "2024-03-05", nullptr, b5},
      {"keystroke", "b", "2024-03-05", R"({"count":50})", std::nullopt},
  };
  for (const auto& e : events) insert_event(*conn, e.type, e.bundle, e.date, e.metadata, e.session);
  const std::string expected =
      "2024-03-04 a keystroke = 9\n2024-03-04 a mouse_click = 2\n2024-03-04 a mouse_scroll = 9\n"
      "2024-03-04 b keystroke = 7\n2024-03-04 b mouse_click = odd\n"
      "2024-03-05 b keystroke = 2\n2024-03-05 b mouse_click = odd\n";
  ASSERT_EQ(summed_from_events(*conn), expected);
  EXPECT_EQ(kept(*conn), expected);

  // Deleting, moving and rewriting rows moves their counts; rewriting the
  // real makes b's clicks whole again; an event's own date moves nothing,
  // a session's date moves all of its events.
  conn->execute(R"(DELETE FROM activity_events WHERE metadata = '{"count":"3"}')");
  conn->execute(R"(UPDATE activity_events SET date = '2024-03-01' WHERE metadata = '{"count":9}')");
  conn->execute(R"(UPDATE activity_events SET session_id = )" + std::to_string(b5) +
                R"( WHERE metadata = '{"count":4}')");
  conn->execute(R"(UPDATE activity_events SET metadata = '{"count":5}' WHERE metadata = '{"count":2.5}')");
  conn->execute("UPDATE activity_events SET type = 'mouse_click' WHERE type = 'app_activated'");
  conn->execute("UPDATE app_sessions SET date = '2024-03-06' WHERE id = " + std::to_string(a4));
  EXPECT_EQ(kept(*conn),
            "2024-03-04 b mouse_click = 5\n2024-03-05 b keystroke = 6\n2024-03-05 b mouse_click = odd\n"
            "2024-03-06 a keystroke = 9\n2024-03-06 a mouse_click = 2\n2024-03-06 a mouse_scroll = 9\n");
  EXPECT_EQ(kept(*conn), summed_from_events(*conn));
  // The event that named no session joins one; a session whose date is no
  // text, or that is gone (as where foreign keys were off), counts nowhere.
  conn->execute("UPDATE activity_events SET session_id = " + std::to_string(b4) + " WHERE session_id IS NULL");
  conn->execute("UPDATE app_sessions SET date = x'00' WHERE id = " + std::to_string(b5));
  conn->execute("PRAGMA foreign_keys = OFF");
  conn->execute("DELETE FROM app_sessions WHERE id = " + std::to_string(a4));
  conn->execute("PRAGMA foreign_keys = ON");
  EXPECT_EQ(kept(*conn), "2024-03-04 b keystroke = 50\n2024-03-04 b mouse_click = 5\n");
  EXPECT_EQ(kept(*conn), summed_from_events(*conn));
  conn->execute("UPDATE app_sessions SET date = '2024-03-05' WHERE id = " + std::to_string(b5));
  EXPECT_EQ(kept(*conn), summed_from_events(*conn));

  // A database from before the table: the upgrade fills it from the events.
  const std::string before = kept(*conn);
  conn->execute(
      "DROP TRIGGER daily_input_counts_insert; DROP TRIGGER daily_input_counts_delete; "
      "DROP TRIGGER daily_input_counts_update_old; DROP TRIGGER daily_input_counts_update_new; "
      "DROP TRIGGER daily_input_counts_session_insert; DROP TRIGGER daily_input_counts_session_update; "
      "DROP TRIGGER daily_input_counts_session_delete; DROP TABLE daily_input_counts;");
  database::run_migrations(*conn);
  EXPECT_EQ(kept(*conn), before);
}

// The counts as the version before kept them: by each event's own date,
// through triggers on the events alone.
constexpr const char* kCountsByEventDate = R"SQL(
DROP TRIGGER daily_input_counts_insert; DROP TRIGGER daily_input_counts_delete;
DROP TRIGGER daily_input_counts_update_old; DROP TRIGGER daily_input_counts_update_new;
DROP TRIGGER daily_input_counts_session_insert; DROP TRIGGER daily_input_counts_session_update;
DROP TRIGGER daily_input_counts_session_delete; DELETE FROM daily_input_counts;
CREATE TRIGGER daily_input_counts_insert AFTER INSERT ON activity_events
WHEN NEW.type IN ('keystroke', 'mouse_click', 'mouse_scroll') BEGIN
  INSERT INTO daily_input_counts (date, bundle_id, type, count) VALUES (NEW.date, NEW.bundle_id, NEW.type,
    json_extract(NEW.metadata, '$.count')) ON CONFLICT DO UPDATE SET count = count + excluded.count;
END;
CREATE TRIGGER daily_input_counts_delete AFTER DELETE ON activity_events BEGIN SELECT 1; END;
CREATE TRIGGER daily_input_counts_update_old AFTER UPDATE ON activity_events BEGIN SELECT 1; END;
CREATE TRIGGER daily_input_counts_update_new AFTER UPDATE ON activity_events BEGIN SELECT 1; END;
)SQL";

TEST(DailyInputCounts, AnUpgradeRecountsTheEventDatesCountsByTheirSessionsOnce) {
  testkit::TempDir dir;
  int64_t late = 0;
  {
    auto state = AppState::create(dir.path());
    auto conn = state->get_connection();
    conn->execute(kCountsByEventDate);
    late = insert_session(*conn, "t", "2024-03-04");
    const int64_t morning = insert_session(*conn, "t", "2024-03-05");
    insert_event(*conn, "keystroke", "t", "2024-03-04", R"({"count":5})", late);
    insert_event(*conn, "keystroke", "t", "2024-03-05", R"({"count":3})", late);
    insert_event(*conn, "keystroke", "t", "2024-03-05", R"({"count":7})", morning);
    ASSERT_EQ(kept(*conn), "2024-03-04 t keystroke = 5\n2024-03-05 t keystroke = 10\n");
  }
  const auto migration_lines = [](const log::Capture& capture) {
    std::vector<std::string> out;
    for (const auto& l : capture.lines())
      if (l.find("daily_input_counts") != std::string::npos) out.push_back(l.substr(l.find(": ") + 2));
    return out;
  };
  const std::string recounted = "2024-03-04 t keystroke = 8\n2024-03-05 t keystroke = 7\n";
  {
    log::Capture capture("info");
    auto state = AppState::create(dir.path());
    auto conn = state->get_connection();
    EXPECT_EQ(kept(*conn), recounted);
    EXPECT_EQ(migration_lines(capture),
              std::vector<std::string>{"Migration: Counted daily_input_counts by each event's session date"});
    // The triggers are the new ones: a key after midnight stays on the session's day.
    insert_event(*conn, "keystroke", "t", "2024-03-05", R"({"count":1})", late);
    EXPECT_EQ(kept(*conn), "2024-03-04 t keystroke = 9\n2024-03-05 t keystroke = 7\n");
  }
  log::Capture capture("info");
  auto state = AppState::create(dir.path());
  auto conn = state->get_connection();
  EXPECT_EQ(kept(*conn), "2024-03-04 t keystroke = 9\n2024-03-05 t keystroke = 7\n");
  EXPECT_TRUE(migration_lines(capture).empty());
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
