#include "commands/goals/calculations/batch_usage.h"

#include <SQLiteCpp/Exception.h>

#include "commands/goals/calculations/usage_rules.h"
#include "commands/goals/queries/category_sessions.h"
#include "commands/goals/queries/goal_loaders.h"
#include "database/rows.h"

namespace tamrix::commands::goals::calculations {
namespace {

void add_app_rows(database::Connection& conn, const std::vector<std::string>& bundle_ids, const std::string& start,
                  const std::string& end, const GoalTargetMaps& maps, const RowTest& test, UsageMap& usage) {
  if (bundle_ids.empty()) return;
  std::string placeholders;
  for (size_t i = 0; i < bundle_ids.size(); ++i) placeholders += i ? ",?" : "?";
  const std::string sql =
      "SELECT bundle_id, sub_app, date, session_type, start_time, end_time, duration_ms\n"
      "                 FROM app_sessions\n"
      "                 WHERE bundle_id IN (" +
      placeholders + ") AND date BETWEEN ? AND ? AND duration_ms > 0";
  try {
    auto stmt = conn.prepare(sql);
    int index = 1;
    for (const auto& b : bundle_ids) stmt.bind(index++, b);
    stmt.bind(index++, start);
    stmt.bind(index, end);
    while (stmt.executeStep()) {
      UsageRow row;
      try {
        using namespace database;
        row = UsageRow{read_text(stmt, 0), read_opt_text(stmt, 1), read_text(stmt, 2), read_opt_text(stmt, 3),
                       read_i64(stmt, 4),  read_i64(stmt, 5),      read_i64(stmt, 6)};
      } catch (const database::RowError&) {
        continue;
      }
      if (!session_type_counts(row.bundle_id, row.session_type)) continue;
      credit_app_row(maps, row, test, usage);
    }
  } catch (const SQLite::Exception&) {
  }
}

void add_category_rows(database::Connection& conn, const std::vector<std::string>& categories, const std::string& start,
                       const std::string& end, const GoalTargetMaps& maps, const RowTest& test, UsageMap& usage) {
  if (categories.empty()) return;
  try {
    for (auto& s : queries::select_category_sessions(conn, {categories, start, end, true})) {
      if (!s.end_time || !s.duration_ms) continue;
      const UsageRow row{std::move(s.bundle_id), std::move(s.sub_app), std::move(s.date), std::move(s.session_type),
                         s.start_time,           *s.end_time,          *s.duration_ms};
      credit_category_row(maps, s.category, row, test, usage);
    }
  } catch (const SQLite::Exception&) {
  }
}

}  // namespace

UsageMap batch_calculate_goal_usage(const BatchUsageContext& ctx, database::Connection& conn) {
  UsageMap usage;
  const RowTest test = [&](int64_t id, std::string_view date) {
    return is_row_in_goal_period(ctx.maps, id, date, ctx.reference);
  };
  add_app_rows(conn, ctx.bundle_ids, ctx.start_date, ctx.end_date, ctx.maps, test, usage);
  add_category_rows(conn, ctx.categories, ctx.start_date, ctx.end_date, ctx.maps, test, usage);
  return usage;
}

UsageMap batch_calculate_goal_usage_for_dates(database::Connection& conn, const DateRangeUsageContext& ctx) {
  UsageMap usage;
  const RowTest test = [&](int64_t id, std::string_view date) { return is_row_on_goal_day(ctx.maps, id, date); };
  add_app_rows(conn, ctx.bundle_ids, ctx.start_date, ctx.end_date, ctx.maps, test, usage);
  add_category_rows(conn, ctx.categories, ctx.start_date, ctx.end_date, ctx.maps, test, usage);
  return usage;
}

UsageMap calculate_goals_progress(database::Pool& pool, const std::vector<Goal>& goals, support::CivilDate reference) {
  if (goals.empty()) return {};
  const auto monday = support::week_start(reference);
  const std::string start = support::format_date(monday), end = support::format_date(support::add_days(monday, 6));
  std::vector<int64_t> ids;
  for (const auto& g : goals) ids.push_back(g.id);
  BatchUsageContext ctx;
  ctx.maps = build_goal_target_maps(goals, queries::load_rest_days_for_goals(pool, ids, start, end));
  ctx.bundle_ids = target_bundle_ids(ctx.maps);
  ctx.categories = target_categories(ctx.maps);
  ctx.start_date = start;
  ctx.end_date = end;
  ctx.reference = reference;
  auto conn = pool.get_connection();
  return batch_calculate_goal_usage(ctx, *conn);
}

}  // namespace tamrix::commands::goals::calculations
