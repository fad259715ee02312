// pomodoro_start, pomodoro_pause, pomodoro_resume, pomodoro_skip_focus,
// pomodoro_skip_break, pomodoro_stop.
#include "commands/pomodoro/commands.h"
#include "commands/pomodoro/screens.h"
#include "lib/app_state.h"
#include "services/blocking/blocking.h"
#include "services/front_app.h"
#include "services/pomodoro_timer/blocking.h"
#include "services/pomodoro_timer/events.h"
#include "services/pomodoro_timer/focus_check.h"
#include "services/pomodoro_timer/lifecycle.h"
#include "services/pomodoro_timer/records.h"
#include "support/clock.h"
#include "support/log.h"
#include "types/defaults/resolution.h"

namespace tamrix::commands::pomodoro {
namespace {

namespace timer = services::pomodoro_timer;
constexpr std::string_view kTarget = "tamrix_lib::commands::pomodoro::lifecycle";

// The polling loop, which may sleep while no pomodoro counts, follows the
// change within the second.
lib::Reply state_reply(lib::CommandContext& ctx, const timer::PomodoroState& state) {
  ctx.state->polling_wake->wake();
  return lib::Reply::ok(timer::state_to_json(state));
}

// Only a log line: whether that application gets the overlay is for the next
// focus change and the tick to decide.
void note_front_app(lib::CommandContext& ctx) {
  if (auto app = services::get_topmost_non_tamrix_app(ctx.platform))
    log::info(kTarget, "Pomodoro started: triggering overlay check for app: {}", app->bundle_id);
}

// The session open when the pomodoro starts belongs to it from the start.
void link_open_app_session(lib::CommandContext& ctx, int64_t pomodoro_session_id) {
  AppState& app = *ctx.state;
  std::optional<int64_t> app_session;
  std::optional<std::string> bundle_id, sub_app;
  {
    const auto tracker = app.sessions->snapshot().activity;
    app_session = tracker.current_session_id;
    if (tracker.current_app) bundle_id = tracker.current_app->bundle_id;
    sub_app = tracker.sub_app;
  }
  if (!app_session || !bundle_id) return;
  const std::string category = types::defaults::resolve_category(app.categories, *app.pool, *bundle_id, sub_app);
  const bool blocked = timer::should_block_app(*app.pomodoro_timer.read(), *bundle_id, sub_app, category);
  timer::link_app_session(app.sessions->changes(), pomodoro_session_id, *app_session, blocked);
  app.sessions->write_changes();
  timer::set_linked_app_session(app.pomodoro_timer, app_session);
}

lib::Reply pomodoro_start(const lib::Args& args, lib::CommandContext& ctx) {
  const Json input = args.required<Json>("input");
  std::string error;
  auto parsed = timer::start_input_from_json(input, error);
  if (!parsed) throw args.invalid("input", error);
  auto config = timer::effective_config(*parsed, error);
  if (!config) throw args.invalid("input", error);

  log::info(kTarget, "pomodoro_start called");
  const int64_t now = support::clock().now_ms();
  const auto started = timer::start(ctx.state->pomodoro_timer, ctx.state->sessions->changes(), *config, now);
  if (started.session_id) link_open_app_session(ctx, *started.session_id);
  note_front_app(ctx);
  return state_reply(ctx, ctx.state->pomodoro_timer.read()->state);
}

lib::Reply pomodoro_pause(const lib::Args&, lib::CommandContext& ctx) { return state_reply(ctx, timer::pause(ctx.state->pomodoro_timer)); }

lib::Reply pomodoro_resume(const lib::Args&, lib::CommandContext& ctx) {
  return state_reply(ctx, timer::resume(ctx.state->pomodoro_timer));
}

lib::Reply pomodoro_skip_focus(const lib::Args&, lib::CommandContext& ctx) {
  log::info(kTarget, "pomodoro_skip_focus called");
  const auto state = timer::skip_focus(ctx.state->pomodoro_timer, ctx.state->sessions->changes(), support::clock().now_ms());
  // Brought forward only: the overlay already covers the screen when it exists.
  services::blocking::Blocking::raise_cover(*ctx.shell);
  timer::emit_status_changed(*ctx.shell, state);
  return state_reply(ctx, state);
}

lib::Reply pomodoro_skip_break(const lib::Args&, lib::CommandContext& ctx) {
  log::info(kTarget, "pomodoro_skip_break called");
  auto state = timer::skip_break(ctx.state->pomodoro_timer, ctx.state->sessions->changes(), support::clock().now_ms());
  if (auto app = services::get_topmost_non_tamrix_app(ctx.platform)) {
    log::info(kTarget, "Skip break: triggering overlay check for app: {}", app->bundle_id);
    if (state.status == timer::status::kRunning) {
      timer::check_front_app(ctx.state->pomodoro_timer, *ctx.shell, *ctx.platform, *ctx.state->pool, ctx.state->categories, *app);
      // With the names of what it covers now.
      state = ctx.state->pomodoro_timer.read()->state;
    }
  } else {
    services::blocking::Blocking::uncover(*ctx.shell);
  }
  timer::emit_status_changed(*ctx.shell, state);
  return state_reply(ctx, state);
}

lib::Reply pomodoro_stop(const lib::Args&, lib::CommandContext& ctx) {
  log::info(kTarget, "pomodoro_stop called");
  const auto state = timer::stop(ctx.state->pomodoro_timer, ctx.state->sessions->changes(), support::clock().now_ms());
  shell::Shell& shell = *ctx.shell;
  shell.set_tray_title("");
  bring_back_main_window(shell);
  services::blocking::Blocking::show_session_ended(shell);
  timer::emit_status_changed(shell, state);
  return state_reply(ctx, state);
}

}  // namespace

void register_lifecycle_commands(lib::CommandTable& table) {
  table.add_all(lib::RunMode::Task, {
      TAMRIX_COMMAND(pomodoro_start, services::pomodoro_timer::PomodoroState,
          lib::required<services::pomodoro_timer::PomodoroStartInput>("input")).on_page("pomodoro.start"),
      TAMRIX_COMMAND(pomodoro_pause, services::pomodoro_timer::PomodoroState).on_page("pomodoro.pause"),
      TAMRIX_COMMAND(pomodoro_resume, services::pomodoro_timer::PomodoroState).on_page("pomodoro.resume"),
      TAMRIX_COMMAND(pomodoro_skip_focus, services::pomodoro_timer::PomodoroState).on_page("pomodoro.skipFocus"),
      TAMRIX_COMMAND(pomodoro_skip_break, services::pomodoro_timer::PomodoroState).on_page("pomodoro.skipBreak"),
      TAMRIX_COMMAND(pomodoro_stop, services::pomodoro_timer::PomodoroState).on_page("pomodoro.stop"),
  });
}

}  // namespace tamrix::commands::pomodoro
