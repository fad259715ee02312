#include "database/change.h"

#include <SQLiteCpp/Exception.h>
#include <sqlite3.h>

#include "support/log.h"

namespace tamrix::database {

bool is_refusal(const std::exception& e) { return (sqlite_code(e) & 0xff) == SQLITE_CONSTRAINT; }

int sqlite_code(const std::exception& e) {
  const auto* sqlite = dynamic_cast<const SQLite::Exception*>(&e);
  return sqlite ? sqlite->getExtendedErrorCode() : 0;
}

std::optional<std::string> unwritable_reason(int code) {
  switch (code & 0xff) {
    case SQLITE_READONLY:
    case SQLITE_CANTOPEN:
    case SQLITE_IOERR:
    case SQLITE_PERM:
      return sqlite3_errstr(code);
    default:
      return std::nullopt;
  }
}

namespace {

// How long this change waits for another connection's lock, the
// connection's own wait back afterwards.
struct LockWait {
  Connection& conn;
  int before = -1;
  void set(int ms) {
    before = conn.db().execAndGet("PRAGMA busy_timeout").getInt();
    sqlite3_busy_timeout(conn.db().getHandle(), ms);
  }
  ~LockWait() {
    if (before >= 0) sqlite3_busy_timeout(conn.db().getHandle(), before);
  }
};

}  // namespace

ChangeOutcome write_change(Pool& pool, std::string_view target, const std::function<void(Connection&)>& body,
                           int lock_wait_ms, bool told, bool refusal_said_later) {
  const auto say = [&](std::string_view where, bool refused, const char* text) {
    const auto level = told || (refused && refusal_said_later) ? log::Level::Debug : log::Level::Error;
    if (log::enabled(where, level)) log::write(where, level, text);
  };
  try {
    auto conn = pool.get_connection();
    LockWait wait{*conn};
    if (lock_wait_ms >= 0) wait.set(lock_wait_ms);
    immediate_transaction(*conn, [&] { body(*conn); });
    return {true, false};
  } catch (const StepFailure& e) {
    say(e.target, e.refused, e.what());
    return {false, e.refused, e.code};
  } catch (const std::exception& e) {
    const bool refused = is_refusal(e);
    say(target, refused, e.what());
    return {false, refused, sqlite_code(e)};
  }
}

}  // namespace tamrix::database
