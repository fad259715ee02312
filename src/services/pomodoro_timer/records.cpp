#include "services/pomodoro_timer/records.h"

#include <fmt/format.h>

#include "support/json.h"
#include "support/clock.h"
#include "support/dates.h"
#include "support/log.h"

namespace tamrix::services::pomodoro_timer {
namespace {

constexpr std::string_view kTarget = "tamrix_lib::commands::pomodoro::helpers";

database::Change pomodoro_change(int64_t at, database::Statement statement) {
  database::Change change;
  change.at = at;
  change.target = std::string(kTarget);
  change.statements.push_back(std::move(statement));
  return change;
}

}  // namespace

database::Statement insert_interval(int64_t id, int64_t session_id, IntervalType type, uint32_t sequence_number,
                                    int64_t planned_ms, int64_t start_time) {
  return {database::Write::StartInterval,
          {session_id, std::string(support::text_of(type)), static_cast<int64_t>(sequence_number), planned_ms,
           start_time, id},
          "Failed to create interval: "};
}

database::Statement complete_interval(int64_t interval_id, int64_t actual_ms, int64_t end_time) {
  return {database::Write::CompleteInterval, {actual_ms, end_time, interval_id},
          fmt::format("Failed to complete interval {}: ", interval_id)};
}

int64_t create_interval(database::ChangeQueue& queue, int64_t session_id, IntervalType type, uint32_t sequence_number,
                        int64_t planned_ms, int64_t start_time) {
  const int64_t id = queue.next_id("pomodoro_intervals");
  queue.keep(pomodoro_change(start_time, insert_interval(id, session_id, type, sequence_number, planned_ms, start_time)));
  log::info(kTarget, "Created {} interval #{} for session {}", support::text_of(type), sequence_number, session_id);
  return id;
}

void skip_interval(database::ChangeQueue& queue, int64_t interval_id, int64_t actual_ms, int64_t end_time) {
  queue.keep(pomodoro_change(end_time, {database::Write::SkipInterval, {actual_ms, end_time, interval_id},
                                        fmt::format("Failed to skip interval {}: ", interval_id)}));
  log::info(kTarget, "Skipped interval {} after {}ms", interval_id, actual_ms);
}

void link_app_session(database::ChangeQueue& queue, int64_t pomodoro_session_id, int64_t app_session_id,
                      bool was_blocked) {
  // Behind the session's own change: its row may still wait to be written.
  queue.keep(pomodoro_change(
      support::clock().now_ms(),
      {database::Write::LinkAppSession,
       {pomodoro_session_id, app_session_id, int64_t{was_blocked ? 1 : 0}},
       fmt::format("Failed to link app_session {} to pomodoro {}: ", app_session_id, pomodoro_session_id)}));
  log::debug(kTarget, "Linked app_session {} to pomodoro {} [{}]", app_session_id, pomodoro_session_id,
             was_blocked ? "blocked" : "allowed");
}

int64_t insert_session_row(database::ChangeQueue& queue, const PomodoroConfig& config, int64_t start_time) {
  std::string targets = "[]";
  try {
    targets = support::to_json_text(allowed_targets_to_json(config.allowed_targets));
  } catch (const std::exception&) {
  }
  const int64_t id = queue.next_id("pomodoro_sessions");
  queue.keep(pomodoro_change(
      start_time,
      {database::Write::StartPomodoroSession,
       {start_time, static_cast<int64_t>(config.duration_seconds) * 1000,
        static_cast<int64_t>(config.break_seconds) * 1000, static_cast<int64_t>(config.long_break_seconds) * 1000,
        static_cast<int64_t>(config.sessions_before_long_break), targets, support::local_date_string(start_time),
        start_time, id},
       "Failed to create pomodoro session: "}));
  return id;
}

void close_session_row(database::ChangeQueue& queue, int64_t session_id, std::string_view final_status,
                       int64_t end_time, const SessionTotals& totals) {
  queue.keep(pomodoro_change(
      end_time,
      {database::Write::EndPomodoroSession,
       {std::string(final_status), end_time, static_cast<int64_t>(totals.completed_sessions),
        static_cast<int64_t>(totals.focus_seconds * 1000), static_cast<int64_t>(totals.break_seconds * 1000),
        session_id},
       fmt::format("Failed to close pomodoro session {}: ", session_id)}));
}

}  // namespace tamrix::services::pomodoro_timer
