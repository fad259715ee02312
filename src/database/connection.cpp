#include "database/connection.h"

#include <sqlite3.h>

#include "support/log.h"

namespace tamrix::database {

Connection::Connection(const std::string& path)
    : db_(path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX) {
  // As one batch: a connection on which any of these fails is not used.
  // The input-count triggers' insert-or-update needs a statement journal,
  // which would otherwise go to a temporary file on every app switch.
  db_.exec(
      "PRAGMA foreign_keys = ON;"
      "PRAGMA journal_mode = WAL;"
      "PRAGMA synchronous = NORMAL;"
      "PRAGMA busy_timeout = 5000;"
      "PRAGMA cache_size = -8000;"
      "PRAGMA temp_store = MEMORY;");
  created_ = std::chrono::steady_clock::now();
  idle_since_ = created_;
}

SQLite::Statement& Connection::cached(const std::string& sql) {
  auto it = statements_.find(sql);
  if (it == statements_.end()) {
    it = statements_.emplace(sql, std::make_unique<SQLite::Statement>(db_, sql)).first;
  } else {
    // reset() would throw the error of the last failed step again, which
    // belongs to the earlier use, not to this one.
    it->second->tryReset();
    it->second->clearBindings();
  }
  return *it->second;
}

}  // namespace tamrix::database

namespace tamrix::database {
namespace {
constexpr const char* kTarget = "tamrix_lib::database";
}

void Connection::reset_statements() {
  // A statement whose last step failed answers that step's error again, which
  // its use has reported already: the reset itself cannot fail.
  for (auto& [sql, stmt] : statements_) stmt->tryReset();
}

void Connection::roll_back() noexcept {
  try {
    db_.exec("ROLLBACK");
  } catch (const std::exception& e) {
    log::warn(kTarget, "Rollback failed: {}", e.what());
  }
}
}  // namespace tamrix::database
