#include "services/goals/blocking.h"

#include <SQLiteCpp/Exception.h>

#include <limits>

#include "services/goals/goal_usage.h"
#include "services/goals/periods.h"
#include "services/goals/time_window.h"
#include "support/clock.h"
#include "support/debug_format.h"
#include "support/log.h"
#include "types/defaults/resolution.h"

namespace tamrix::services::goals {
namespace {

constexpr std::string_view kTarget = "tamrix_lib::commands::goals::validators::blocking";

std::vector<Goal> load_enabled_limits(database::Pool& pool) {
  static const std::string sql = "SELECT " + std::string(GOAL_COLUMNS) +
                                 " FROM goals WHERE enabled = 1 AND type = 'limit' ORDER BY created_at DESC";
  auto conn = pool.get_connection();
  try {
    return collect_goal_rows(conn->cached(sql));
  } catch (const SQLite::Exception&) {
    return {};
  }
}

double seconds(int64_t ms) { return static_cast<double>(ms) / 1000.0; }

}  // namespace

bool goal_matches_app(const Goal& g, const std::string& bundle_id, const std::optional<std::string>& sub_app,
                      const std::string& category) {
  if (g.target_type == "category") return g.target_value == category;
  if (g.target_type == "app")
    return g.target_value == bundle_id && (!g.sub_target || (sub_app && *sub_app == *g.sub_target));
  return false;
}

std::optional<blocking::LimitBlock> check_limit_blocking(database::Pool& pool, types::defaults::SharedCategoryCache& categories,
                                               const std::string& bundle_id,
                                               const std::string& app_name, const std::optional<std::string>& sub_app) {
  const auto goals = load_enabled_limits(pool);
  const int64_t now = support::clock().now_ms();
  const auto today = support::local_date_of(now);
  const uint32_t tod = local_time_of_day(now);
  const std::string category = ::tamrix::types::defaults::resolve_category(categories, pool, bundle_id, sub_app);

  // log::info drops a line only after its arguments are built: the debug
  // forms of the optional texts wait until the lines are shown.
  const bool told = log::enabled(kTarget, log::Level::Info);
  if (told)
    log::info(kTarget,
              "=== BLOCKING CHECK START === bundle_id={}, sub_app={}, app_name={}, app_category={}, goals_count={}, "
              "current_time_of_day={}",
              bundle_id, support::debug_optional(sub_app), app_name, category, goals.size(), tod);

  for (const auto& g : goals) {
    const bool match = goal_matches_app(g, bundle_id, sub_app, category);
    if (told)
      log::info(kTarget, "  [Goal {}:{}] target_type={}, target_value={}, sub_target={}, matches={}", g.id, g.name,
                g.target_type, g.target_value, support::debug_optional(g.sub_target), match);
    if (!match) {
      log::debug(kTarget, "  [Goal {}:{}] Does not match current app - skipping", g.id, g.name);
      continue;
    }
    log::info(kTarget, "  [Goal {}:{}] MATCHED current app - checking time window and usage", g.id, g.name);

    if (g.has_time_window()) {
      const int64_t ws = *g.time_window_start, we = *g.time_window_end;
      if (tod < ws || tod > we) {
        log::info(kTarget, "  [Goal {}:{}] Time window [{}-{}], current time {} is OUTSIDE window - skipping", g.id,
                  g.name, ws, we, tod);
        continue;
      }
      log::info(kTarget, "  [Goal {}:{}] Time window [{}-{}], current time {} is INSIDE window - proceeding", g.id,
                g.name, ws, we, tod);
    } else {
      log::info(kTarget, "  [Goal {}:{}] No time window - proceeding", g.id, g.name);
    }

    const auto period = goal_period_bounds(today, g.period);
    const std::string start = period.start_text(), end = period.end_text();
    log::info(kTarget, "  [Goal {}:{}] Calculating usage for period {} to {}", g.id, g.name, start, end);

    const int64_t usage = calculate_goal_usage(pool, g, start, end);
    const int64_t extension =
        g.allow_extensions ? int64_t{get_extension_minutes(pool, g.id, start)} * 60'000 : 0;
    int64_t effective = 0;
    if (__builtin_add_overflow(g.limit_ms, extension, &effective)) effective = std::numeric_limits<int64_t>::max();
    const double percentage = usage_percentage(usage, g.limit_ms);
    const bool exceeded = usage >= effective;
    log::info(kTarget,
              "  [Goal {}:{}] Usage: current={}ms ({:.1f}s), limit={}ms ({:.1f}s), extension={}ms ({:.1f}s), "
              "effective_limit={}ms ({:.1f}s), percentage={:.1f}%, exceeded={}",
              g.id, g.name, usage, seconds(usage), g.limit_ms, seconds(g.limit_ms), extension, seconds(extension),
              effective, seconds(effective), percentage, exceeded);

    if (exceeded) {
      log::warn(kTarget, "  [Goal {}:{}] !!! LIMIT EXCEEDED !!! Blocking app. current_ms={} >= effective_limit_ms={}",
                g.id, g.name, usage, effective);
      log::warn(kTarget, "=== BLOCKING CHECK END === BLOCKING app={}, goal={}", bundle_id, g.name);
      return blocking::limit_block_for(g, usage, app_name, bundle_id, sub_app);
    }
    log::info(kTarget, "  [Goal {}:{}] Under limit - remaining: {}ms ({:.1f}s)", g.id, g.name, effective - usage,
              seconds(effective - usage));
  }
  log::info(kTarget, "=== BLOCKING CHECK END === No blocking (checked {} limit goals)", goals.size());
  return std::nullopt;
}

}  // namespace tamrix::services::goals
