#pragma once
// A pooled SQLite connection with its own cache of prepared statements.
#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>

#include <chrono>
#include <memory>
#include <string>
#include <unordered_map>

namespace tamrix::database {

class Connection {
 public:
  explicit Connection(const std::string& path);

  SQLite::Database& db() { return db_; }

  // A statement with fixed text, prepared once per connection and reused;
  // handed out reset with its bindings cleared. Texts built from input (IN
  // lists with one placeholder per value) go through `prepare` instead.
  SQLite::Statement& cached(const std::string& sql);
  SQLite::Statement prepare(const std::string& sql) { return SQLite::Statement(db_, sql); }

  void execute(const std::string& sql) { db_.exec(sql); }
  int changes() const { return db_.getChanges(); }
  int64_t last_insert_id() const { return db_.getLastInsertRowid(); }

  // Ends any statement left mid-way, so an idle connection holds no snapshot.
  void reset_statements();
  // Ends the open transaction; a rollback that fails is logged, as the caller
  // reports the error that made it roll back.
  void roll_back() noexcept;

  std::chrono::steady_clock::time_point created() const { return created_; }
  std::chrono::steady_clock::time_point idle_since() const { return idle_since_; }
  void mark_idle() { idle_since_ = std::chrono::steady_clock::now(); }

 private:
  SQLite::Database db_;
  std::unordered_map<std::string, std::unique_ptr<SQLite::Statement>> statements_;
  std::chrono::steady_clock::time_point created_;
  std::chrono::steady_clock::time_point idle_since_;
};

// Runs `body` inside BEGIN IMMEDIATE … COMMIT; rolls back when it throws.
template <typename Body>
auto immediate_transaction(Connection& conn, Body&& body) {
  conn.execute("BEGIN IMMEDIATE");
  try {
    if constexpr (std::is_void_v<decltype(body())>) {
      body();
      conn.execute("COMMIT");
    } else {
      auto result = body();
      conn.execute("COMMIT");
      return result;
    }
  } catch (...) {
    conn.roll_back();
    throw;
  }
}

}  // namespace tamrix::database
