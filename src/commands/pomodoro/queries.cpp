// pomodoro_get_state, pomodoro_dismiss, pomodoro_get_sessions,
// pomodoro_get_today_sessions, pomodoro_get_session_intervals,
// pomodoro_get_session_app_usage.
#include "commands/pomodoro/commands.h"
#include "commands/pomodoro/history.h"
#include "commands/pomodoro/screens.h"
#include "lib/app_state.h"
#include "services/blocking/blocking.h"
#include "services/pomodoro_timer/events.h"
#include "services/pomodoro_timer/lifecycle.h"
#include "support/clock.h"
#include "support/log.h"

namespace tamrix::commands::pomodoro {
namespace {

namespace timer = services::pomodoro_timer;
constexpr std::string_view kTarget = "tamrix_lib::commands::pomodoro::queries";

lib::Reply pomodoro_get_state(const lib::Args&, lib::CommandContext& ctx) {
  return lib::Reply::ok(timer::state_to_json(ctx.state->pomodoro_timer.snapshot().state));
}

lib::Reply pomodoro_dismiss(const lib::Args&, lib::CommandContext& ctx) {
  log::info(kTarget, "pomodoro_dismiss called");
  const auto state = timer::dismiss(ctx.state->pomodoro_timer, ctx.state->sessions->changes(), support::clock().now_ms());
  shell::Shell& shell = *ctx.shell;
  shell.set_tray_title("");
  bring_back_main_window(shell);
  services::blocking::Blocking::close_cover(shell);
  timer::emit_status_changed(shell, state);
  ctx.state->polling_wake->wake();
  return lib::Reply::ok(timer::state_to_json(state));
}

lib::Reply pomodoro_get_sessions(const lib::Args& args, lib::CommandContext& ctx) {
  const auto start = args.optional<std::string>("startDate");
  const auto end = args.optional<std::string>("endDate");
  const std::string today = support::clock().today();
  return lib::Reply::ok(sessions_between(*ctx.state->pool, start.value_or(today), end.value_or(today)));
}

lib::Reply pomodoro_get_today_sessions(const lib::Args&, lib::CommandContext& ctx) {
  const std::string today = support::clock().today();
  return lib::Reply::ok(sessions_between(*ctx.state->pool, today, today));
}

lib::Reply pomodoro_get_session_intervals(const lib::Args& args, lib::CommandContext& ctx) {
  const auto id = args.required<int64_t>("sessionId");
  return lib::Reply::ok(session_intervals(*ctx.state->pool, id));
}

lib::Reply pomodoro_get_session_app_usage(const lib::Args& args, lib::CommandContext& ctx) {
  const auto id = args.required<int64_t>("sessionId");
  return lib::Reply::ok(session_app_usage(*ctx.state->pool, id));
}

}  // namespace

void register_query_commands(lib::CommandTable& table) {
  table.add_all(lib::RunMode::Task, {
      TAMRIX_COMMAND(pomodoro_get_state, services::pomodoro_timer::PomodoroState).on_page("pomodoro.getState"),
      TAMRIX_COMMAND(pomodoro_dismiss, services::pomodoro_timer::PomodoroState).on_page("pomodoro.dismiss"),
      TAMRIX_COMMAND(pomodoro_get_sessions, std::vector<pomodoro::PomodoroSession>,
          lib::optional<std::string>("startDate"),
          lib::optional<std::string>("endDate")).on_page("pomodoro.getSessions"),
      TAMRIX_COMMAND(pomodoro_get_today_sessions, std::vector<pomodoro::PomodoroSession>)
          .on_page("pomodoro.getTodaySessions"),
      TAMRIX_COMMAND(pomodoro_get_session_intervals, std::vector<pomodoro::PomodoroInterval>,
          lib::required<int64_t>("sessionId")).on_page("pomodoro.getSessionIntervals"),
      TAMRIX_COMMAND(pomodoro_get_session_app_usage, std::vector<pomodoro::PomodoroAppUsage>,
          lib::required<int64_t>("sessionId")).on_page("pomodoro.getSessionAppUsage"),
  });
}

}  // namespace tamrix::commands::pomodoro
