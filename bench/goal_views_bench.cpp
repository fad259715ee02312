// The goal and habit views on the heavy year (20 limits, 10 habits): each
// command through its handler beside bare SQL that reads the same rows, on
// the same file, "now" being noon of the year's last day.
//   bench_goal_views_bench [--scale N] [--runs N] [--check-bytes]
// --check-bytes also compares, on a private copy, the habit list from the
// kept day sums with the list summed from the sessions themselves.
#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>
#include <fmt/format.h>
#include <sqlite3.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include <unistd.h>

#include "compare.h"
#include "heavy_year.h"
#include "lib/app_state.h"
#include "support/clock.h"
#include "support/dates.h"

namespace {

using namespace tamrix;

// Steps through every row of `sql` and reads each of its values, as a
// hand-written query would.
void drain(SQLite::Database& db, const std::string& sql, const std::vector<std::string>& texts) {
  SQLite::Statement s(db, sql);
  for (size_t i = 0; i < texts.size(); ++i) s.bind(static_cast<int>(i + 1), texts[i]);
  int64_t sink = 0;
  const int columns = s.getColumnCount();
  while (s.executeStep())
    for (int c = 0; c < columns; ++c) {
      auto v = s.getColumn(c);
      sink += v.getType() == SQLITE_TEXT ? v.getBytes() : v.getInt64();
    }
  if (sink == 42) std::abort();
}

// Per-date sums of an application's rows; every row kind of a range a
// category must be resolved over; the rows of a range themselves (what the
// habit batch reads: categories are resolved per application and domain, so
// every row of the year is looked at).
const std::string kAppDays =
    "SELECT date, SUM(duration_ms) FROM app_sessions WHERE bundle_id = ?1 AND date BETWEEN ?2 AND ?3 "
    "AND duration_ms > 0 GROUP BY date";
const std::string kCategoryDays =
    "SELECT date, bundle_id, sub_app, session_type, SUM(duration_ms) FROM app_sessions "
    "WHERE date BETWEEN ?1 AND ?2 AND duration_ms > 0 GROUP BY date, bundle_id, sub_app, session_type";
// The habits' day sums (goals without a time window), kept by triggers.
const std::string kDaySums =
    "SELECT 0, bundle_id, sub_app, date, session_type, 0, 0, duration_ms, '' FROM daily_session_sums "
    "WHERE date BETWEEN ?1 AND ?2 AND whole_rows > 0";
const std::string kAppRows =
    "SELECT bundle_id, sub_app, date, session_type, start_time, end_time, duration_ms FROM app_sessions "
    "WHERE bundle_id IN (?1) AND date BETWEEN ?2 AND ?3";
const std::string kRangeRows =
    "SELECT bundle_id, sub_app, date, session_type, start_time, end_time, duration_ms FROM app_sessions "
    "WHERE date BETWEEN ?1 AND ?2";

// The habit list from the kept sums and, after a group that sends them back
// to the sessions, from the sessions: the same text, or the bench says not.
bool same_habits_either_way(const bench::HeavyYearOptions& options, const std::string& today) {
  const auto folder = std::filesystem::temp_directory_path() / fmt::format("tamrix-habit-bytes-{}", ::getpid());
  bench::heavy_year_copy(options, folder);
  bool same = false;
  {
    auto state = AppState::create(folder);
    const std::string kept = bench::call_command(*state, "habits_get_all").value().dump();
    (*state->get_connection())
        .execute("INSERT INTO daily_session_sums (date, session_type, bundle_id, odd_rows) VALUES ('" + today +
                 "', 'app', 'check', 1)");
    const std::string summed = bench::call_command(*state, "habits_get_all").value().dump();
    same = kept == summed;
    fmt::print("habits_get_all from the kept sums and from the sessions: {} ({} bytes)\n",
               same ? "the same" : "DIFFERENT", kept.size());
  }
  std::filesystem::remove_all(folder);
  return same;
}

int64_t first_goal_id(SQLite::Database& db, const char* where) {
  SQLite::Statement s(db, std::string("SELECT id FROM goals WHERE ") + where + " ORDER BY id LIMIT 1");
  return s.executeStep() ? s.getColumn(0).getInt64() : 0;
}

}  // namespace

int main(int argc, char** argv) {
  bench::HeavyYearOptions options;
  int runs = 15;
  bool check_bytes = false;
  for (int i = 1; i < argc; ++i)
    if (std::strcmp(argv[i], "--check-bytes") == 0) check_bytes = true;
  for (int i = 1; i + 1 < argc; ++i) {
    if (std::strcmp(argv[i], "--scale") == 0) options.scale = std::atoi(argv[++i]);
    if (std::strcmp(argv[i], "--runs") == 0) runs = std::atoi(argv[++i]);
  }
  const std::filesystem::path file = bench::heavy_year_db(options);
  const auto last = *support::parse_date(options.last_date);
  support::set_clock(std::make_shared<support::ManualClock>(support::local_midnight_ms(last) + 12 * 3600'000));
  auto state = AppState::create(file.parent_path());
  SQLite::Database db(file.string(), SQLite::OPEN_READONLY);

  const std::string today = options.last_date;
  const std::string year_start = support::format_date(support::add_days(last, -365));
  const std::string month = today.substr(0, 7);
  const std::string month_first = month + "-01";
  const std::string monday = support::format_date(support::week_start(last));
  const std::string sunday = support::format_date(support::add_days(support::week_start(last), 6));
  const int64_t app_goal = first_goal_id(db, "type = 'limit' AND target_type = 'app' AND sub_target IS NULL");
  const int64_t category_goal = first_goal_id(db, "type = 'limit' AND target_type = 'category'");
  const std::string goals_sql = "SELECT * FROM goals ORDER BY created_at DESC";
  std::vector<std::pair<std::string, std::string>> goal_targets;  // target type, value
  {
    SQLite::Statement s(db, "SELECT target_type, target_value FROM goals WHERE enabled = 1");
    while (s.executeStep()) goal_targets.emplace_back(s.getColumn(0).getString(), s.getColumn(1).getString());
  }

  std::vector<bench::Comparison> rows;
  rows.push_back(
      {"habits_get_all", bench::time_runs(runs, [&] { bench::call_command(*state, "habits_get_all"); }),
       bench::time_runs(
           runs,
           [&] {
             drain(db, goals_sql, {});
             drain(db, "SELECT goal_id, date FROM goal_rest_days WHERE date BETWEEN ?1 AND ?2", {year_start, today});
             drain(db, kDaySums, {year_start, today});
             // The one habit with a time window reads its rows.
             drain(db, kAppRows, {"com.apple.Terminal", year_start, today});
           }),
       50});
  auto history = [&](const char* name, int64_t goal_id, const std::string& bare_sql,
                     std::vector<std::string> bare_args) {
    rows.push_back(
        {name,
         bench::time_runs(runs,
                          [&] {
                            bench::call_command(*state, "goals_get_history", {{"id", goal_id}, {"month", month}});
                          }),
         bench::time_runs(runs,
                          [&] {
                            drain(db, goals_sql, {});
                            drain(db, bare_sql, bare_args);
                          }),
         50});
  };
  history("goals_get_history, app goal", app_goal, kAppDays, {"com.tinyspeck.slackmacgap", month_first, today});
  history("goals_get_history, category goal", category_goal, kCategoryDays, {month_first, today});
  rows.push_back({"goals_get_all_with_week_progress",
                  bench::time_runs(runs, [&] { bench::call_command(*state, "goals_get_all_with_week_progress"); }),
                  // The week's rows for the current periods, then each goal's days.
                  bench::time_runs(runs,
                                   [&] {
                                     drain(db, goals_sql, {});
                                     drain(db, kRangeRows, {monday, sunday});
                                     for (const auto& [type, value] : goal_targets) {
                                       if (type == "app")
                                         drain(db, kAppDays, {value, monday, sunday});
                                       else
                                         drain(db, kCategoryDays, {monday, sunday});
                                     }
                                   }),
                  50});
  const bool met = bench::print_comparisons(rows);
  if (check_bytes && !same_habits_either_way(options, today)) return 1;
  return met ? 0 : 1;
}
