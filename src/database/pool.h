#pragma once
// The connection pool over activity.db. Every reader and writer checks out
// one connection for one operation and gives it back by dropping the handle.
#include <chrono>
#include <condition_variable>
#include <deque>
#include <filesystem>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>

#include "database/connection.h"

namespace tamrix::database {

// Any database failure; what() is the text callers pass on.
struct DbError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

inline constexpr const char* kNoConnection = "Failed to get connection from pool";

// The most connections open at once; also how many commands the shell runs at
// once, so that a burst of calls queues in the task pool instead of as threads
// waiting for a connection.
inline constexpr int kMaxConnections = 4;

struct PoolConfig {
  int max_size = kMaxConnections;
  int min_idle = 1;
  std::chrono::milliseconds connection_timeout{10'000};
  std::chrono::milliseconds idle_timeout{300'000};
  std::chrono::milliseconds max_lifetime{1'800'000};
  std::chrono::milliseconds maintenance_interval{30'000};
};

class Pool;

// A checked-out connection; returns itself to the pool when destroyed.
class PooledConnection {
 public:
  PooledConnection(std::shared_ptr<Pool> pool, std::unique_ptr<Connection> conn)
      : pool_(std::move(pool)), conn_(std::move(conn)) {}
  PooledConnection(PooledConnection&&) noexcept = default;
  // Gives the connection it held back first, so the pool keeps every slot.
  PooledConnection& operator=(PooledConnection&& other) noexcept;
  ~PooledConnection();

  Connection& operator*() { return *conn_; }
  Connection* operator->() { return conn_.get(); }

 private:
  std::shared_ptr<Pool> pool_;
  std::unique_ptr<Connection> conn_;
};

class Pool : public std::enable_shared_from_this<Pool> {
 public:
  // Opens the pool and waits (connection_timeout at most) for its first
  // connection; throws DbError "timed out waiting for connection[: why]".
  static std::shared_ptr<Pool> open(const std::filesystem::path& file, PoolConfig config = {});
  ~Pool();

  // Waits up to connection_timeout; throws DbError(kNoConnection).
  PooledConnection get_connection();

  // Every connection opened before now is closed rather than used again:
  // one opened while the file could not be written stays read-only after it
  // can. The -wal and -shm SQLite made beside a read-only file took its
  // mode; once the file is writable they get its mode back.
  void reopen();

  int open_connections() const;
  int idle_connections() const;
  const std::string& path() const { return path_; }

 private:
  friend class PooledConnection;
  Pool(std::string path, PoolConfig config);
  void give_back(std::unique_ptr<Connection> conn);
  std::unique_ptr<Connection> try_open();
  void maintain();
  bool expired(const Connection& c, std::chrono::steady_clock::time_point now) const;
  // When the next upkeep round has work: the caller holds mutex_.
  std::chrono::steady_clock::time_point next_upkeep(std::chrono::steady_clock::time_point now) const;

  const std::string path_;
  const PoolConfig config_;
  mutable std::mutex mutex_;
  std::condition_variable available_;
  std::deque<std::unique_ptr<Connection>> idle_;
  int total_ = 0;  // open connections, idle or checked out, plus openings in progress
  std::chrono::steady_clock::time_point reopened_{};  // connections created before are not reused
  std::string last_error_;
  bool stopping_ = false;
  std::condition_variable stop_signal_;  // also wakes the upkeep early
  std::chrono::steady_clock::time_point upkeep_due_ = std::chrono::steady_clock::time_point::max();
  std::thread maintenance_;
};

}  // namespace tamrix::database
