#include "database/pool.h"

#include <sqlite3.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <system_error>

#include "support/freed_memory.h"
#include "support/thread_name.h"

namespace tamrix::database {

using Clock = std::chrono::steady_clock;

namespace {

// SQLite's own texts for a file another connection or program holds locked
// (SQLITE_BUSY, SQLITE_LOCKED): the one opening failure that waiting can
// mend. A folder, a file that is no database, a full disk do not pass.
bool is_lock_wait(const std::string& error) {
  return error.find("database is locked") != std::string::npos ||
         error.find("database table is locked") != std::string::npos;
}

constexpr int kCacheWorthARound = 1 << 20;

int cache_used(sqlite3* db) {
  int used = 0, highest = 0;
  sqlite3_db_status(db, SQLITE_DBSTATUS_CACHE_USED, &used, &highest, 0);
  return used;
}

// Between reports a connection would keep its cache (up to 8 MB) for as long
// as the program runs; its next report reads the pages back from the
// system's file cache. Answers whether it gave anything back.
bool release_cache(sqlite3* db) {
  const int held = cache_used(db);
  sqlite3_db_release_memory(db);
  return cache_used(db) < held;
}

// SQLite creates a database's -wal and -shm with the database's mode. Made
// while it was read-only, they keep every connection opened later from
// writing, also once the database itself can be written again.
bool may_write(const std::string& file) { return ::faccessat(AT_FDCWD, file.c_str(), W_OK, AT_EACCESS) == 0; }

void match_side_files_to(const std::string& path) {
  namespace fs = std::filesystem;
  std::error_code ec;
  if (!may_write(path)) return;
  const auto mode = fs::status(path, ec).permissions();
  if (ec) return;
  for (const char* suffix : {"-wal", "-shm"}) {
    const std::string side = path + suffix;
    if (may_write(side) || errno != EACCES) continue;
    fs::permissions(side, mode, fs::perm_options::replace, ec);
  }
}

}  // namespace

PooledConnection::~PooledConnection() {
  if (pool_ && conn_) pool_->give_back(std::move(conn_));
}

PooledConnection& PooledConnection::operator=(PooledConnection&& other) noexcept {
  if (this != &other) {
    if (pool_ && conn_) pool_->give_back(std::move(conn_));
    pool_ = std::move(other.pool_);
    conn_ = std::move(other.conn_);
  }
  return *this;
}

Pool::Pool(std::string path, PoolConfig config) : path_(std::move(path)), config_(config) {}

std::shared_ptr<Pool> Pool::open(const std::filesystem::path& file, PoolConfig config) {
  std::error_code ignored;
  std::filesystem::create_directories(file.parent_path(), ignored);  // opening reports the real failure
  std::shared_ptr<Pool> pool(new Pool(file.string(), config));
  const auto deadline = Clock::now() + config.connection_timeout;
  for (;;) {
    if (auto conn = pool->try_open()) {
      conn->mark_idle();
      std::lock_guard lock(pool->mutex_);
      pool->idle_.push_back(std::move(conn));
      break;
    }
    std::unique_lock lock(pool->mutex_);
    if (Clock::now() >= deadline || !is_lock_wait(pool->last_error_)) {
      std::string error = "timed out waiting for connection";
      if (!pool->last_error_.empty()) error += ": " + pool->last_error_;
      throw DbError(error);
    }
    lock.unlock();
    std::this_thread::sleep_for(std::min<Clock::duration>(std::chrono::milliseconds(200), deadline - Clock::now()));
  }
  Pool* self = pool.get();  // the destructor joins this thread before the pool goes
  pool->maintenance_ = std::thread([self] {
    support::name_this_thread("pool upkeep");
    std::unique_lock lock(self->mutex_);
    self->upkeep_due_ = Clock::now() + self->config_.maintenance_interval;
    for (;;) {
      while (!self->stopping_ && Clock::now() < self->upkeep_due_) self->stop_signal_.wait_until(lock, self->upkeep_due_);
      if (self->stopping_) return;
      lock.unlock();
      self->maintain();
      lock.lock();
      self->upkeep_due_ = self->next_upkeep(Clock::now());
    }
  });
  return pool;
}

Pool::~Pool() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  stop_signal_.notify_all();
  if (maintenance_.joinable()) maintenance_.join();
}

std::unique_ptr<Connection> Pool::try_open() {
  {
    std::lock_guard lock(mutex_);
    if (total_ >= config_.max_size) return nullptr;
    ++total_;
  }
  try {
    return std::make_unique<Connection>(path_);
  } catch (const std::exception& e) {
    std::lock_guard lock(mutex_);
    --total_;
    last_error_ = e.what();
  }
  available_.notify_one();
  return nullptr;
}

bool Pool::expired(const Connection& c, Clock::time_point now) const {
  return now - c.created() >= config_.max_lifetime || c.created() < reopened_;
}

void Pool::reopen() {
  match_side_files_to(path_);
  std::deque<std::unique_ptr<Connection>> closing;
  {
    std::lock_guard lock(mutex_);
    reopened_ = Clock::now();
    closing.swap(idle_);
    total_ -= static_cast<int>(closing.size());
  }
  // Those checked out go when given back; the next use opens a new one.
  available_.notify_all();
}

PooledConnection Pool::get_connection() {
  const auto deadline = Clock::now() + config_.connection_timeout;
  std::unique_lock lock(mutex_);
  for (;;) {
    // The connection given back last: its cache holds the pages just read,
    // and the others' caches stay empty instead of each filling to its 8 MB.
    while (!idle_.empty()) {
      auto conn = std::move(idle_.back());
      idle_.pop_back();
      if (expired(*conn, Clock::now())) {
        --total_;
        continue;
      }
      return PooledConnection(shared_from_this(), std::move(conn));
    }
    if (total_ < config_.max_size) {
      lock.unlock();
      if (auto conn = try_open()) return PooledConnection(shared_from_this(), std::move(conn));
      lock.lock();
      if (Clock::now() >= deadline) throw DbError(kNoConnection);
      // Opening failed: back off briefly rather than spin.
      available_.wait_for(lock, std::chrono::milliseconds(100));
      continue;
    }
    if (available_.wait_until(lock, deadline) == std::cv_status::timeout && idle_.empty())
      throw DbError(kNoConnection);
  }
}

void Pool::give_back(std::unique_ptr<Connection> conn) {
  conn->reset_statements();
  if (conn->db().getHandle() && !sqlite3_get_autocommit(conn->db().getHandle())) {
    // A transaction left open would leak into the next operation.
    conn->roll_back();
  }
  conn->mark_idle();
  // The upkeep may sleep for minutes; a connection back from a report holds
  // pages to give back a round after. Capture's small writes every few
  // seconds keep a few pages and need no round of their own, only the one
  // that closes the connection once it has stayed idle too long: with every
  // connection out, the upkeep had none in view.
  const bool holds_pages = cache_used(conn->db().getHandle()) >= kCacheWorthARound;
  bool wake_upkeep = false;
  {
    std::lock_guard lock(mutex_);
    idle_.push_back(std::move(conn));
    const auto due = Clock::now() + (holds_pages ? config_.maintenance_interval : config_.idle_timeout);
    if (due < upkeep_due_) {
      upkeep_due_ = due;
      wake_upkeep = true;
    }
  }
  available_.notify_one();
  if (wake_upkeep) stop_signal_.notify_all();
}

Clock::time_point Pool::next_upkeep(Clock::time_point now) const {
  // Short of an idle connection (all at work, or opening failed): a round
  // soon, as before. Otherwise nothing is due until an idle connection
  // times out or ages, as the last round gave every cache back.
  if (static_cast<int>(idle_.size()) < config_.min_idle && total_ < config_.max_size) return now + config_.maintenance_interval;
  auto due = Clock::time_point::max();
  for (const auto& conn : idle_)
    due = std::min({due, conn->idle_since() + config_.idle_timeout, conn->created() + config_.max_lifetime});
  return std::max(due, now + config_.maintenance_interval);
}

void Pool::maintain() {
  const auto now = Clock::now();
  std::deque<std::unique_ptr<Connection>> closing;
  bool released = false;
  {
    std::lock_guard lock(mutex_);
    for (auto it = idle_.begin(); it != idle_.end();) {
      if (expired(**it, now) || now - (*it)->idle_since() >= config_.idle_timeout) {
        closing.push_back(std::move(*it));
        it = idle_.erase(it);
        --total_;
      } else {
        released |= release_cache((*it)->db().getHandle());
        ++it;
      }
    }
  }
  released |= !closing.empty();
  closing.clear();
  if (released) support::give_back_freed_memory();
  for (;;) {
    {
      std::lock_guard lock(mutex_);
      if (static_cast<int>(idle_.size()) >= config_.min_idle || total_ >= config_.max_size) break;
    }
    auto conn = try_open();
    if (!conn) break;
    give_back(std::move(conn));
  }
}

int Pool::open_connections() const {
  std::lock_guard lock(mutex_);
  return total_;
}

int Pool::idle_connections() const {
  std::lock_guard lock(mutex_);
  return static_cast<int>(idle_.size());
}

}  // namespace tamrix::database
