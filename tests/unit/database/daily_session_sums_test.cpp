// The day sums the habits read stay equal to the sums over the sessions
// themselves, whatever writes the sessions, and the habits answer the same
// from either.
#include <gtest/gtest.h>

#include <SQLiteCpp/Statement.h>

#include "../commands/goals/goal_fixture.h"
#include "database/migrations.h"
#include "database/schema.h"

namespace tamrix {
namespace {

using namespace testkit::goals;

std::string lines(database::Connection& conn, const std::string& sql) {
  SQLite::Statement s(conn.db(), sql);
  std::string out;
  while (s.executeStep()) out += s.getColumn(0).getString() + "\n";
  return out;
}

// "date type bundle sub = ms" per group as the habits summed the sessions
// before ("-" for no sub-application), and "odd" where a group holds a row
// with integer times that the sums do not take (a name that is no text, a
// duration past ±2^31 ms).
const char* const kGroup = "date || ' ' || session_type || ' ' || bundle_id || ' ' || coalesce(sub_app, '-') || ' = ' || ";

std::string summed_from_sessions(database::Connection& conn) {
  return lines(conn,
               std::string("SELECT ") + kGroup +
                   "CASE WHEN odd > 0 THEN 'odd' ELSE ms END FROM (SELECT date, session_type, bundle_id, sub_app, "
                   "SUM(CASE WHEN typeof(app_name) = 'text' AND abs(duration_ms) < 2147483648 THEN duration_ms END) AS ms, "
                   "SUM(NOT (typeof(app_name) = 'text' AND abs(duration_ms) < 2147483648)) AS odd "
                   "FROM app_sessions WHERE typeof(start_time) = 'integer' AND typeof(end_time) = 'integer' "
                   "AND typeof(duration_ms) = 'integer' GROUP BY date, session_type, bundle_id, sub_app) "
                   "ORDER BY 1");
}

std::string kept(database::Connection& conn) {
  return lines(conn, std::string("SELECT ") + kGroup +
                         "CASE WHEN odd_rows > 0 THEN 'odd' ELSE duration_ms END FROM daily_session_sums ORDER BY 1");
}

TEST(DailySessionSums, FollowTheSessionsThroughInsertsDeletesUpdatesAndAnUpgrade) {
  GoalFixture f;
  const int64_t nine = local_ms(2025, 3, 4, 9, 0);
  f.session(kCode, "project", "tamrix", nine, nine + 10 * kMinute);
  f.session(kCode, "project", "tamrix", nine + kHour, nine + kHour + 5 * kMinute);
  f.session(kCode, "project", "", nine, nine + kMinute);  // an empty sub-application is a group of its own
  f.session(kCode, "app", std::nullopt, nine, nine + 20 * kMinute);
  const int64_t open = f.session(kTerminal, "app", std::nullopt, nine, nine);
  f.exec("UPDATE app_sessions SET end_time = NULL, duration_ms = NULL WHERE id = " + std::to_string(open));
  f.session(kTerminal, "app", std::nullopt, nine, nine + 3 * kMinute);
  const int64_t blob = f.session(kChrome, "browser_tab", "github.com", nine, nine + 2 * kMinute);
  f.exec("UPDATE app_sessions SET app_name = x'00ff' WHERE id = " + std::to_string(blob));
  f.session(kChrome, "browser_tab", "x.com", nine, nine + 1, int64_t{1} << 40);  // a duration no day holds
  f.exec("INSERT INTO app_sessions (app_name, bundle_id, session_type, start_time, end_time, duration_ms, date) "
         "VALUES ('A', 'a', 'app', 'nine', 1, 1, '2025-03-04')");  // a start that is no integer counts nowhere
  auto conn = f.pool().get_connection();
  const std::string expected =
      "2025-03-04 app com.apple.Terminal - = 180000\n"
      "2025-03-04 app com.microsoft.VSCode - = 1200000\n"
      "2025-03-04 browser_tab com.google.Chrome github.com = odd\n"
      "2025-03-04 browser_tab com.google.Chrome x.com = odd\n"
      "2025-03-04 project com.microsoft.VSCode  = 60000\n"
      "2025-03-04 project com.microsoft.VSCode tamrix = 900000\n";
  ASSERT_EQ(summed_from_sessions(*conn), expected);
  EXPECT_EQ(kept(*conn), expected);

  // Closing the open row, moving, renaming, repairing and deleting rows
  // moves their sums; a group left without rows goes.
  conn->execute("UPDATE app_sessions SET end_time = start_time + 60000, duration_ms = 60000 WHERE id = " +
                std::to_string(open));
  conn->execute("UPDATE app_sessions SET date = '2025-03-05' WHERE sub_app = 'tamrix' AND duration_ms = 300000");
  conn->execute("UPDATE app_sessions SET sub_app = 'other' WHERE sub_app = ''");
  conn->execute("UPDATE app_sessions SET app_name = 'Chrome' WHERE id = " + std::to_string(blob));
  conn->execute("DELETE FROM app_sessions WHERE sub_app = 'x.com'");
  EXPECT_EQ(kept(*conn),
            "2025-03-04 app com.apple.Terminal - = 240000\n"
            "2025-03-04 app com.microsoft.VSCode - = 1200000\n"
            "2025-03-04 browser_tab com.google.Chrome github.com = 120000\n"
            "2025-03-04 project com.microsoft.VSCode other = 60000\n"
            "2025-03-04 project com.microsoft.VSCode tamrix = 600000\n"
            "2025-03-05 project com.microsoft.VSCode tamrix = 300000\n");
  EXPECT_EQ(kept(*conn), summed_from_sessions(*conn));

  // A database from before the one-statement update of a row that stays in
  // its group gets the new triggers, and its sums follow the rows as before.
  conn->execute("DROP TRIGGER daily_session_sums_update_row");
  database::run_migrations(*conn);
  conn->execute("UPDATE app_sessions SET end_time = end_time + 1000, duration_ms = duration_ms + 1000 WHERE id = " +
                std::to_string(open));
  conn->execute("UPDATE app_sessions SET sub_app = 'moved', end_time = end_time + 1 WHERE sub_app = 'other'");
  EXPECT_EQ(kept(*conn), summed_from_sessions(*conn));

  // A database from before the table: the upgrade fills it from the sessions.
  const std::string before = kept(*conn);
  conn->execute(
      "DROP TRIGGER daily_session_sums_insert; DROP TRIGGER daily_session_sums_delete; "
      "DROP TRIGGER daily_session_sums_update_old; DROP TRIGGER daily_session_sums_update_new; "
      "DROP TRIGGER daily_session_sums_update_row; DROP TABLE daily_session_sums;");
  database::run_migrations(*conn);
  EXPECT_EQ(kept(*conn), before);
}

// Usage of every kind of habit target over the kept sums, and again with a
// group in the range that sends the habits back to the sessions.
TEST(DailySessionSums, HabitsAnswerTheSameFromTheSumsAndFromTheSessions) {
  GoalFixture f(2025, 3, 12, 15, 0);
  for (int day = 3; day <= 12; ++day) {
    const int64_t nine = local_ms(2025, 3, day, 9, 0);
    f.session(kCode, "app", std::nullopt, nine, nine + (day % 4) * 25 * kMinute);
    f.session(kCode, "project", "tamrix", nine, nine + (day % 3) * 40 * kMinute);
    f.session(kChrome, "app", std::nullopt, nine, nine + 50 * kMinute);
    f.session(kChrome, "browser_tab", "github.com", nine, nine + (day % 2) * 35 * kMinute);
    f.session(kChrome, "browser_tab", "stackoverflow.com", nine + kHour, nine + kHour + day * kMinute);
    if (day % 5 == 0) f.session(kTerminal, "app", std::nullopt, nine, nine);  // a day of 0 ms only
  }
  // An "app" row that names a project, and a row whose application is no text.
  const std::string noon = std::to_string(local_ms(2025, 3, 11, 12, 0)), hour = std::to_string(kHour);
  f.exec("INSERT INTO app_sessions (app_name, bundle_id, session_type, start_time, end_time, duration_ms, date, sub_app) "
         "VALUES ('Code', '" + std::string(kCode) + "', 'app', " + noon + ", " + noon + " + " + hour + ", " + hour +
         ", '2025-03-11', 'tamrix'), ('Blob', X'00FF', 'app', " + noon + ", " + noon + " + " + hour + ", " + hour +
         ", '2025-03-11', NULL)");
  f.goal("minimum", "app", kCode, 60 * kMinute, "daily", Json::object());
  f.goal("minimum", "app", kCode, 30 * kMinute, "daily", {{"subTarget", "tamrix"}});
  f.goal("minimum", "app", kChrome, 20 * kMinute, "daily", {{"subTarget", "github.com"}});
  f.goal("minimum", "app", kTerminal, 10 * kMinute, "weekly", Json::object());
  f.goal("minimum", "category", "Development", 90 * kMinute, "daily", Json::object());
  f.goal("minimum", "category", "Development", 5 * kHour, "weekly", Json::object());
  const auto from_sums = f.call("habits_get_all").value();
  ASSERT_EQ(from_sums.size(), 6u);
  EXPECT_GT(from_sums[0]["progress"]["currentMs"].get<int64_t>(), 0);

  f.exec("INSERT INTO daily_session_sums (date, session_type, bundle_id, sub_app, odd_rows) "
         "VALUES ('2025-03-08', 'app', 'elsewhere', NULL, 1)");
  EXPECT_EQ(f.call("habits_get_all").value(), from_sums);
  const auto calendar = [&] {
    return f.call("habits_get_calendar", {{"goalId", from_sums[0]["goal"]["id"]}, {"month", "2025-03"}}).value();
  };
  const auto calendar_from_sessions = calendar();
  f.exec("DELETE FROM daily_session_sums WHERE bundle_id = 'elsewhere'");
  EXPECT_EQ(calendar(), calendar_from_sessions);
}

}  // namespace
}  // namespace tamrix
