// window_show, window_hide, window_toggle, window_show_overlay,
// window_hide_overlay, window_hide_limit_overlay, window_show_goal,
// window_show_updates. Every window operation's failure text is the reply.
#include "commands/application.h"
#include "services/blocking/blocking.h"
#include "shell/windows.h"
#include "support/log.h"

namespace tamrix::commands {
namespace {

using services::blocking::Blocking;
using shell::kMainWindow;

lib::Reply answer(const shell::Outcome& outcome) {
  return outcome ? lib::Reply::fail(*outcome) : lib::Reply::ok(nullptr);
}

// Answers through the reply channel once the main loop has carried it out.
shell::Done reply_when_done(lib::CommandContext& ctx) {
  return [reply = ctx.reply](shell::Outcome o) { reply->send(answer(o)); };
}

// Answers once the main window's front hold ends.
lib::Reply show_main_later(lib::CommandContext& ctx) {
  shell::show_main_window(*ctx.shell, reply_when_done(ctx));
  return lib::Reply::later();
}

lib::Reply hide_main_later(lib::CommandContext& ctx) {
  shell::hide_main_to_tray(*ctx.shell, reply_when_done(ctx));
  return lib::Reply::later();
}

lib::Reply window_show(const lib::Args&, lib::CommandContext& ctx) { return show_main_later(ctx); }

lib::Reply window_hide(const lib::Args&, lib::CommandContext& ctx) { return hide_main_later(ctx); }

lib::Reply window_toggle(const lib::Args&, lib::CommandContext& ctx) {
  const auto shown = ctx.shell->is_window_visible(kMainWindow);
  if (!shown) return lib::Reply::ok(nullptr);
  return *shown ? hide_main_later(ctx) : show_main_later(ctx);
}

lib::Reply window_show_overlay(const lib::Args&, lib::CommandContext& ctx) {
  Blocking::cover_screen(*ctx.shell, reply_when_done(ctx));
  return lib::Reply::later();
}

lib::Reply window_hide_overlay(const lib::Args&, lib::CommandContext& ctx) {
  Blocking::uncover(*ctx.shell, reply_when_done(ctx));
  return lib::Reply::later();
}

lib::Reply window_hide_limit_overlay(const lib::Args&, lib::CommandContext& ctx) {
  Blocking::hide_limit(*ctx.shell, reply_when_done(ctx));
  return lib::Reply::later();
}

lib::Reply window_show_goal(const lib::Args& args, lib::CommandContext& ctx) {
  const auto goal_id = args.required<int64_t>("goalId");
  auto* desktop = ctx.shell;
  Blocking::hide_limit(*desktop);
  shell::show_main_window(*desktop, [desktop, goal_id, reply = ctx.reply](shell::Outcome o) {
    if (o) {
      reply->send(lib::Reply::fail(*o));
      return;
    }
    // A second pause lets the page settle in front before it navigates.
    desktop->run_on_main_after(shell::kFrontHold, [desktop, goal_id, reply] {
      if (!desktop->is_window_visible(kMainWindow))
        log::warn("tamrix_lib::commands::window", "Main window not found for goal navigation");
      else
        desktop->emit("navigate:goal-detail", goal_id);
      reply->send(lib::Reply::ok(nullptr));
    });
  });
  return lib::Reply::later();
}

lib::Reply window_show_updates(const lib::Args&, lib::CommandContext& ctx) {
  const bool main_on_screen = ctx.shell->is_window_visible(kMainWindow).value_or(false);
  shell::show_update_window(*ctx.shell, main_on_screen, reply_when_done(ctx));
  return lib::Reply::later();
}

}  // namespace

void register_window_commands(lib::CommandTable& table) {
  table.add_all(lib::RunMode::Task, {
      TAMRIX_COMMAND(window_show, void).on_page("window.show"),
      TAMRIX_COMMAND(window_hide, void).on_page("window.hide"),
      TAMRIX_COMMAND(window_toggle, void).on_page("window.toggle"),
      TAMRIX_COMMAND(window_show_overlay, void).not_on_page(),
      TAMRIX_COMMAND(window_hide_overlay, void).on_page("window.hideOverlay"),
      TAMRIX_COMMAND(window_hide_limit_overlay, void).on_page("window.hideLimitOverlay"),
      TAMRIX_COMMAND(window_show_goal, void, lib::required<int64_t>("goalId")).on_page("window.showGoal"),
      TAMRIX_COMMAND(window_show_updates, void).not_on_page(),
  });
}

}  // namespace tamrix::commands
