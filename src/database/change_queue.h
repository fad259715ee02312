#pragma once
// Capture's and the pomodoro's changes in the order they happened, each
// written as one transaction. A change is plain data (kinds of write and
// their values, capture_writes.h), so that what the database could not take before the program
// ended can be kept on disk and written at the next start.
//
// Keeping a change never touches the database: callers keep it under their
// own lock and write what waits once that lock is released. One thread
// writes at a time; a change the database cannot take now (its write lock
// held elsewhere, a full disk) stays at the head, later changes wait behind
// it, and the next write tries again, so rows never land out of order.
//
// What one thread keeps while it holds a WriteOnce (one observed change: a
// switch with what it ends, opens and flushes; a polling pass) is written
// when that ends, and what waits then is written as one transaction.
//
// A row a change inserts has its id chosen here, above every id its table
// has given out and every one handed out before, so the caller knows it
// before the row exists. The table is read on a connection of the queue's
// own: a read is not held up by another connection's write lock.
// Past its bound the queue keeps no more changes; a dropped change's rows
// never exist, and the rows it would have closed are closed at its moment,
// the last one known to be true, once the queue is written.
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "database/capture_writes.h"
#include "database/change.h"

namespace tamrix::database {

inline constexpr size_t kHeldChangesBound = 10'000;
// How long a write waits for another connection's lock before the change
// is left for the next try: capture moves on meanwhile.
inline constexpr int kChangeLockWaitMs = 100;
// A database that cannot be written is tried again at most this often, not
// every second: nothing but the user mends it.
inline constexpr int64_t kUnwritableRetryEveryMs = 5'000;

Value value_of(const std::optional<int64_t>& v);
Value value_of(const std::optional<std::string>& v);

struct Statement {
  Write write;
  std::vector<Value> params;  // in the order of value_names(write)
  // The log text before the database's message when it fails.
  std::string failure;
  // A refusal of this statement's row (a constraint) skips it alone.
  bool may_be_refused = false;
};

struct Change {
  int64_t at = 0;  // ms since the epoch
  std::string target;  // where its failures are logged
  std::vector<Statement> statements;
  std::optional<int64_t> opens;  // app_sessions row it opens at `at`
  std::vector<int64_t> closes;  // app_sessions rows it closes at `at`
};

// A row open in the database as a tracker knows it, copied into a change
// that may be written later, when the tracker has moved on.
struct OpenRow {
  int64_t id = 0, start = 0;
};

std::optional<OpenRow> open_row(std::optional<int64_t> id, std::optional<int64_t> start);

// Runs the change's statements in one transaction on `conn`'s pool; `told`
// as write_change takes it.
ChangeOutcome write_change_now(Pool& pool, const Change& change, int lock_wait_ms, bool told = false);

// Why the database takes no change at all, in SQLite's words; none while it
// takes them.
using Unwritable = std::optional<std::string>;

class ChangeQueue {
 public:
  explicit ChangeQueue(Pool& pool, size_t bound = kHeldChangesBound) : pool_(pool), bound_(bound) {}

  // The id for a new row of `table` ("app_sessions", "pomodoro_sessions",
  // "pomodoro_intervals").
  int64_t next_id(const std::string& table);
  // Ids at least these have been handed out (a journal's).
  void note_ids(const std::map<std::string, int64_t>& last_ids);
  std::map<std::string, int64_t> last_ids() const;

  // Keeps `change` behind the others; memory only. False when it was
  // dropped past the bound.
  bool keep(Change change);
  // Writes what waits, in order, until one cannot be written; true when
  // nothing waits. Tried at most once a second after a failure unless
  // `now`. While another thread writes, answers false at once: that one
  // writes this thread's changes too.
  bool write_waiting(bool now = false, int lock_wait_ms = kChangeLockWaitMs);
  bool waiting() const;
  size_t size() const;
  // While the database cannot be written at all (a read-only file or
  // folder), changes wait and are tried every kUnwritableRetryEveryMs on
  // connections opened afresh; the first one written ends it.
  Unwritable unwritable() const;
  // `watcher` hears, on the writing thread, each time the database stops or
  // starts taking changes. Watchers take no lock of the queue's.
  void watch_writability(std::function<void(const Unwritable&)> watcher);
  // The tracked rows were deleted: what waits belongs to them.
  void forget();
  // While alive, this thread's writes of the queue wait; its end writes
  // what waits. Other threads write as always.
  class WriteOnce {
   public:
    explicit WriteOnce(ChangeQueue& queue);
    ~WriteOnce();
    WriteOnce(const WriteOnce&) = delete;
    WriteOnce& operator=(const WriteOnce&) = delete;

   private:
    ChangeQueue& queue_;
    const ChangeQueue* outer_;
    bool now_;
  };

  // While held, no change is written: other writers move on at once.
  std::unique_lock<std::mutex> hold_writing() { return std::unique_lock(writer_); }
  // Everything still waiting, in order, as changes (the late closes last),
  // now no longer the queue's.
  std::vector<Change> take_waiting();

 private:
  bool write_some(bool now, int lock_wait_ms);
  // Writes the head of what waits; false when it cannot be written now.
  bool write_head(bool& told, int lock_wait_ms);
  // Writes everything waiting in one transaction. OneByOne: a single change
  // waits, or the database refused one of them, which is then dropped alone.
  enum class AllAtOnce { Written, Failed, OneByOne };
  AllAtOnce write_all(bool& told, int lock_wait_ms);
  bool retry_due() const;
  // Under writer_: what a written or failed change says of the database;
  // answers whether it cannot be written now.
  bool note_outcome(const ChangeOutcome& outcome);
  bool idle() const { return waiting_.empty() && late_closes_.empty() && !dropping_; }
  void note_kept(const Change& change);
  void note_dropped(const Change& change);
  std::optional<Change> late_closes_change() const;
  // Under mutex_.
  std::optional<int64_t> read_last_id(const std::string& table);

  struct Span {
    int64_t start = 0;
    std::optional<int64_t> end;  // set once a dropped change closed it
  };

  Pool& pool_;
  const size_t bound_;
  // Lock order: writer_ before mutex_; mutex_ is never held across a write.
  std::mutex writer_;
  mutable std::mutex mutex_;
  std::deque<Change> waiting_;
  uint64_t generation_ = 0;  // moves on when forget() empties the queue
  std::map<int64_t, Span> open_;  // rows opened by kept changes and not closed
  std::map<int64_t, Span> late_closes_;
  bool dropping_ = false;  // past the bound until the queue is written
  std::map<std::string, int64_t> last_ids_;
  std::unique_ptr<Connection> reader_;  // for the ids; opened on first use
  std::optional<int64_t> last_failure_;  // monotonic ms
  Unwritable unwritable_;
  std::vector<std::function<void(const Unwritable&)>> watchers_;
};

}  // namespace tamrix::database
