#pragma once
// A pooled SQLite connection with its own cache of prepared statements.
#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>

namespace tamrix::database {

// How often a connection that changed rows of `goals` ended an operation
// (given back to its pool, or closed), over the whole process: goal rows
// read before and after the count stood still are current. Counted only
// after the change was committed or rolled back, so that a reader never
// takes uncommitted rows for the count's.
uint64_t goal_writes();

class Connection {
 public:
  explicit Connection(const std::string& path);
  ~Connection();
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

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
  // Counts the goal rows this connection changed since its last operation
  // ended; its pool calls it as it takes the connection back.
  void end_goal_writes();

 private:
  SQLite::Database db_;
  std::unordered_map<std::string, std::unique_ptr<SQLite::Statement>> statements_;
  std::chrono::steady_clock::time_point created_;
  std::chrono::steady_clock::time_point idle_since_;
  bool goal_rows_changed_ = false;
  // SQLite's update hook: every row change of the connection, the triggers' included.
  static void note_row_change(void* self, int op, const char* db, const char* table, long long rowid);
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
