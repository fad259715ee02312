#include "commands/goals/calculations/batch_usage.h"

#include <SQLiteCpp/Exception.h>

#include "commands/goals/queries/goal_loaders.h"
#include "database/rows.h"
#include "services/goals/category_sessions.h"
#include "services/goals/usage_rules.h"

namespace tamrix::commands::goals::calculations {

using services::goals::Goal;
using services::goals::session_type_counts;

namespace {

void add_app_rows(database::Connection& conn, const DateRangeUsageContext& ctx, bool positive_duration_only,
                  const RowTest& test, const CreditSink& credit) {
  if (ctx.bundle_ids.empty()) return;
  const std::string sql =
      "SELECT bundle_id, sub_app, date, session_type, start_time, end_time, duration_ms\n"
      "                 FROM app_sessions\n"
      "                 WHERE bundle_id IN (" +
      database::placeholders(ctx.bundle_ids.size()) + ") AND date BETWEEN ? AND ?" +
      (positive_duration_only ? " AND duration_ms > 0" : "");
  try {
    auto stmt = conn.prepare(sql);
    int index = 1;
    for (const auto& b : ctx.bundle_ids) stmt.bind(index++, b);
    stmt.bind(index++, ctx.start_date);
    stmt.bind(index, ctx.end_date);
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
      credit_app_row(ctx.maps, row, test, credit);
    }
  } catch (const SQLite::Exception&) {
  }
}

// With category targets every row of the range is read anyway: the
// application targets' rows come from the same pass.
void add_category_rows(database::Connection& conn, const DateRangeUsageContext& ctx, bool positive_duration_only,
                       const RowTest& test, const CreditSink& credit, bool day_sums = false) {
  UsageRow row;
  try {
    services::goals::visit_category_sessions(
        conn, {ctx.categories, ctx.start_date, ctx.end_date, positive_duration_only, ctx.bundle_ids, day_sums},
        [&](const services::goals::CategorySession& s) {
          if (!s.end_time || !s.duration_ms) return;
          row.bundle_id.assign(s.bundle_id);
          row.sub_app = s.sub_app;
          row.date.assign(s.date);
          row.session_type = s.session_type;
          row.start_time = s.start_time;
          row.end_time = *s.end_time;
          row.duration_ms = *s.duration_ms;
          credit_app_row(ctx.maps, row, test, credit);
          if (s.in_category) credit_category_row(ctx.maps, s.category, row, test, credit);
        });
  } catch (const SQLite::Exception&) {
  }
}

UsageMap total_usage(database::Connection& conn, const DateRangeUsageContext& ctx, const RowTest& test) {
  UsageMap usage;
  credit_target_rows(conn, ctx, true, test, [&](int64_t id, const UsageRow&, int64_t ms) { usage[id] += ms; });
  return usage;
}

}  // namespace

void credit_target_rows(database::Connection& conn, const DateRangeUsageContext& ctx, bool positive_duration_only,
                        const RowTest& test, const CreditSink& credit) {
  if (ctx.categories.empty())
    add_app_rows(conn, ctx, positive_duration_only, test, credit);
  else
    add_category_rows(conn, ctx, positive_duration_only, test, credit);
}

void credit_target_day_sums(database::Connection& conn, const DateRangeUsageContext& ctx, const CreditSink& credit) {
  add_category_rows(conn, ctx, false, [](int64_t, std::string_view) { return true; }, credit, true);
}

UsageMap batch_calculate_goal_usage(const BatchUsageContext& ctx, database::Connection& conn) {
  return total_usage(conn, ctx.range, [&](int64_t id, std::string_view date) {
    return is_row_in_goal_period(ctx.range.maps, id, date, ctx.reference);
  });
}

UsageMap batch_calculate_goal_usage_for_dates(database::Connection& conn, const DateRangeUsageContext& ctx) {
  return total_usage(conn, ctx,
                     [&](int64_t id, std::string_view date) { return is_row_on_goal_day(ctx.maps, id, date); });
}

DateRangeUsageContext date_range_context(GoalTargetMaps maps, std::string start_date, std::string end_date) {
  DateRangeUsageContext ctx;
  ctx.bundle_ids = target_bundle_ids(maps);
  ctx.categories = target_categories(maps);
  ctx.maps = std::move(maps);
  ctx.start_date = std::move(start_date);
  ctx.end_date = std::move(end_date);
  return ctx;
}

UsageMap calculate_goals_progress(database::Pool& pool, const std::vector<Goal>& goals, support::CivilDate reference) {
  if (goals.empty()) return {};
  const auto monday = support::week_start(reference);
  const std::string start = support::format_date(monday), end = support::format_date(support::add_days(monday, 6));
  std::vector<int64_t> ids;
  for (const auto& g : goals) ids.push_back(g.id);
  BatchUsageContext ctx{
      date_range_context(build_goal_target_maps(goals, queries::load_rest_days_for_goals(pool, ids, start, end)),
                         start, end),
      reference};
  auto conn = pool.get_connection();
  return batch_calculate_goal_usage(ctx, *conn);
}

}  // namespace tamrix::commands::goals::calculations
