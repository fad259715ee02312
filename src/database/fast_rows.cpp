#include "database/fast_rows.h"

#include <SQLiteCpp/Exception.h>

namespace tamrix::database {

FastRows::FastRows(Connection& conn, const std::string& sql) : db_(conn.db().getHandle()) {
  const int rc = sqlite3_prepare_v2(db_, sql.c_str(), static_cast<int>(sql.size() + 1), &stmt_, nullptr);
  if (rc != SQLITE_OK) {
    sqlite3_finalize(stmt_);
    throw SQLite::Exception(db_, rc);
  }
}

FastRows::~FastRows() { sqlite3_finalize(stmt_); }

void FastRows::bind(int index, std::string_view text) {
  const int rc = sqlite3_bind_text(stmt_, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
  if (rc != SQLITE_OK) throw SQLite::Exception(db_, rc);
}

bool FastRows::step() {
  const int rc = sqlite3_step(stmt_);
  if (rc == SQLITE_ROW) return true;
  if (rc == SQLITE_DONE) return false;
  throw SQLite::Exception(db_, rc);
}

}  // namespace tamrix::database
