#pragma once
// Capture's changes in the order they happened, each written as one change
// (see change.h). A change the database cannot take now (its write lock held
// elsewhere, a full disk) is kept with its own moment and written, in
// order, once it can; later changes wait behind it, so rows never land out
// of order and the caller's memory of the open rows moves on at once.
//
// A row a waiting change opens needs an id before it exists: the queue
// chooses it above every id the table has given out, and the insert uses it.
// Past its bound the queue keeps no more changes; a dropped change's rows
// never exist, and the rows it would have closed are closed at its moment,
// the last one known to be true, once the queue is written.
#include <cstdint>
#include <functional>
#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "database/change.h"

namespace tamrix::database {

inline constexpr size_t kHeldChangesBound = 10'000;

struct Change {
  int64_t at = 0;  // ms since the epoch
  // The row the change opens starts at `at`: the insert is handed the id to
  // use (none: the database chooses) and answers the row's id.
  bool opens_row = false;
  std::vector<int64_t> closes;  // open rows the change closes at `at`
  std::function<int64_t(Connection&, std::optional<int64_t> id)> write;
};

// A row open in the database as a tracker knows it, copied into a change
// that may be written later, when the tracker has moved on.
struct OpenRow {
  int64_t id = 0, start = 0;
};

std::optional<OpenRow> open_row(std::optional<int64_t> id, std::optional<int64_t> start);

// A change at `at` that closes `open` when there is one; the write is the caller's.
Change closing_change(const std::optional<OpenRow>& open, int64_t at);

struct KeptChange {
  bool kept = false;  // written, or waiting to be
  bool refused = false;  // the database refused the rows: nothing is kept
  bool waiting = false;
  std::optional<int64_t> row_id;  // the row it opens
  explicit operator bool() const { return kept; }
};

class ChangeQueue {
 public:
  // `table` is the one whose ids waiting changes choose.
  ChangeQueue(Pool& pool, std::string table, size_t bound = kHeldChangesBound)
      : pool_(pool), table_(std::move(table)), bound_(bound) {}

  // Writes `change` now when nothing waits, else keeps it behind the others.
  // Only a refusal (or no id to give its row) is not kept.
  KeptChange keep(std::string_view target, Change change);
  // Writes the waiting changes in order until one fails; true when none
  // waits. Tried at most once a second unless `now`.
  bool write_waiting(bool now = false);
  bool waiting() const;
  // The tracked rows were deleted: what waits belongs to them.
  void forget();

 private:
  KeptChange write_now(std::string_view target, const Change& change, std::optional<int64_t> id, int lock_wait_ms);
  bool write_waiting_locked();
  std::optional<int64_t> choose_id();
  bool retry_due() const;
  bool idle() const { return waiting_.empty() && late_closes_.empty() && !dropping_; }
  void note_kept(const Change& change, std::optional<int64_t> id);
  void note_dropped(const Change& change);

  struct Waiting {
    std::string target;
    Change change;
    std::optional<int64_t> id;
  };
  struct Span {
    int64_t start = 0;
    std::optional<int64_t> end;  // set once a dropped change closed it
  };

  Pool& pool_;
  const std::string table_;
  const size_t bound_;
  mutable std::mutex mutex_;
  std::deque<Waiting> waiting_;
  std::map<int64_t, Span> open_;  // rows opened by kept changes and not closed
  std::map<int64_t, Span> late_closes_;
  bool dropping_ = false;  // past the bound until the queue is written
  int64_t last_id_ = 0;
  std::optional<int64_t> last_failure_;  // monotonic ms
};

// The session changes written through `pool`, in the order they happened,
// with those the database could not take yet: one queue per pool, made on
// first use, gone with the pool.
ChangeQueue& session_changes(Pool& pool);

// Keeps, in `pool`'s session changes, the change that closes `open` at `at`
// with `close`; true when nothing is open. A sub-application row ends this
// way whatever its kind.
using CloseRow = void (*)(Connection&, const std::optional<OpenRow>&, int64_t at);
bool keep_closing(Pool& pool, std::string_view target, const std::optional<OpenRow>& open, int64_t at,
                  CloseRow close);

// Keeps, in `pool`'s session changes, a write at `at` that opens and closes
// no row (one that names a session row, which may still wait); false when
// the database refused it.
bool keep_write(Pool& pool, std::string_view target, int64_t at, std::function<void(Connection&)> write);

}  // namespace tamrix::database
