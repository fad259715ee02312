// habits_get_rest_days, habits_add_rest_day, habits_remove_rest_day.
#include <SQLiteCpp/Exception.h>

#include "commands/habits/commands.h"
#include "commands/habits/rest_days.h"
#include "database/pool.h"
#include "database/record_rows.h"
#include "support/clock.h"
#include "support/log.h"

namespace tamrix::commands::habits {
namespace {

constexpr std::string_view kTarget = "tamrix_lib::commands::habits::rest_days_commands";

lib::Reply habits_get_rest_days(const lib::Args& args, lib::CommandContext& ctx) {
  const auto goal_id = args.required<int64_t>("goalId");
  const auto start = args.required<std::string>("startDate");
  const auto end = args.required<std::string>("endDate");
  Json out = Json::array();
  auto conn = ctx.pool().get_connection();
  try {
    static const std::string sql = "SELECT " + database::column_list<RestDay>() +
                                   " FROM goal_rest_days WHERE goal_id = ?1 AND date BETWEEN ?2 AND ?3 ORDER BY date";
    auto& s = conn->cached(sql);
    s.bind(1, static_cast<int64_t>(goal_id));
    s.bind(2, start);
    s.bind(3, end);
    const database::RecordRows<RestDay> rows(s);
    while (s.executeStep()) {
      RestDay day;
      try {
        rows.read(s, day);
      } catch (const database::RowError&) {
        continue;
      }
      out.push_back(rest_day_to_json(day));
    }
  } catch (const SQLite::Exception&) {
    return lib::Reply::ok(Json::array());
  }
  return lib::Reply::ok(std::move(out));
}

lib::Reply habits_add_rest_day(const lib::Args& args, lib::CommandContext& ctx) {
  const auto goal_id = args.required<int64_t>("goalId");
  const auto date = args.required<std::string>("date");
  const auto reason = args.optional<std::string>("reason");
  const int64_t now = support::clock().now_ms();
  auto conn = ctx.pool().get_connection();
  try {
    auto s = conn->prepare(
        "INSERT OR REPLACE INTO goal_rest_days (goal_id, date, reason, created_at) VALUES (?1, ?2, ?3, ?4)");
    s.bind(1, static_cast<int64_t>(goal_id));
    s.bind(2, date);
    database::bind_opt(s, 3, reason);
    s.bind(4, static_cast<int64_t>(now));
    s.exec();
    return lib::Reply::ok(rest_day_to_json(RestDay{conn->last_insert_id(), goal_id, date, reason, now}));
  } catch (const SQLite::Exception& e) {
    log::error(kTarget, "Failed to add rest day: {}", e.what());
    return lib::Reply::fail(std::string("Failed to add rest day: ") + e.what());
  }
}

lib::Reply habits_remove_rest_day(const lib::Args& args, lib::CommandContext& ctx) {
  const auto goal_id = args.required<int64_t>("goalId");
  const auto date = args.required<std::string>("date");
  auto conn = ctx.pool().get_connection();
  try {
    auto s = conn->prepare("DELETE FROM goal_rest_days WHERE goal_id = ?1 AND date = ?2");
    s.bind(1, static_cast<int64_t>(goal_id));
    s.bind(2, date);
    s.exec();
  } catch (const SQLite::Exception& e) {
    log::error(kTarget, "Failed to remove rest day: {}", e.what());
    return lib::Reply::fail(std::string("Failed to remove rest day: ") + e.what());
  }
  // Removing a date that has no rest day is not a failure.
  return lib::Reply::ok(nullptr);
}

}  // namespace

void register_rest_day_commands(lib::CommandTable& table) {
  table.add_all(lib::RunMode::Task, {
      TAMRIX_COMMAND(habits_get_rest_days, std::vector<habits::RestDay>, lib::required<int64_t>("goalId"),
          lib::required<std::string>("startDate"), lib::required<std::string>("endDate")).on_page("habits.getRestDays"),
      TAMRIX_COMMAND(habits_add_rest_day, habits::RestDay, lib::required<int64_t>("goalId"),
          lib::required<std::string>("date"), lib::optional<std::string>("reason")).on_page("habits.addRestDay"),
      TAMRIX_COMMAND(habits_remove_rest_day, void, lib::required<int64_t>("goalId"),
          lib::required<std::string>("date")).on_page("habits.removeRestDay"),
  });
}

}  // namespace tamrix::commands::habits
