#pragma once
// Shared by the pomodoro tests: a manual clock for the scope, row dumps of
// the pomodoro tables, and a command call that carries a platform.
#include <SQLiteCpp/Statement.h>

#include <memory>
#include <string>
#include <vector>

#include "lib/dispatcher.h"
#include "platform/platform.h"
#include "support/clock.h"
#include "support/test_state.h"

namespace tamrix::testkit::pomodoro {

// Installs a ManualClock for the scope; the system clock comes back after.
struct ClockScope {
  std::shared_ptr<support::ManualClock> clock;
  explicit ClockScope(int64_t now_ms) : clock(std::make_shared<support::ManualClock>(now_ms, 0)) {
    support::set_clock(clock);
  }
  ~ClockScope() { support::set_clock(nullptr); }
  void advance_seconds(int64_t s) { clock->advance(s * 1000); }
};

// One text per row, in id order, of the columns the caller names.
inline std::vector<std::string> rows(TestApp& app, const std::string& sql) {
  std::vector<std::string> out;
  auto conn = app.state->get_connection();
  SQLite::Statement s(conn->db(), sql);
  while (s.executeStep()) {
    std::string line;
    for (int c = 0; c < s.getColumnCount(); ++c) {
      if (c) line += " ";
      line += s.getColumn(c).isNull() ? "NULL" : s.getColumn(c).getString();
    }
    out.push_back(line);
  }
  return out;
}

// "session type#seq status" of every interval.
inline std::vector<std::string> intervals(TestApp& app) {
  return rows(app,
              "SELECT pomodoro_session_id, type || '#' || sequence_number, status FROM pomodoro_intervals ORDER BY id");
}

// "id status" of every session row.
inline std::vector<std::string> sessions(TestApp& app) {
  return rows(app, "SELECT id, status FROM pomodoro_sessions ORDER BY id");
}

inline void exec(TestApp& app, const std::string& sql) { app.state->get_connection()->execute(sql); }

// Like TestApp::call, with `platform` in the command's context.
inline lib::Reply call_with(TestApp& app, platform::Platform* platform, const std::string& name,
                            Json args = Json::object()) {
  const lib::Command* command = lib::command_table().find(name);
  if (!command) return lib::Reply::fail(lib::not_found_text(name));
  std::optional<lib::Reply> reply;
  auto channel = std::make_shared<lib::ReplyChannel>([&](lib::Reply r) { reply = std::move(r); });
  lib::CommandContext ctx{app.state.get(), &app.shell, "main", channel, platform};
  lib::Args bound(name, std::move(args));
  lib::Reply direct = lib::invoke_handler(*command, bound, ctx);
  if (!direct.is_later()) channel->send(std::move(direct));
  app.shell.drain();
  return reply ? *reply : lib::Reply::fail("no reply");
}

}  // namespace tamrix::testkit::pomodoro
