#include "database/change_queue.h"

#include <algorithm>
#include <memory>

#include "support/clock.h"
#include "support/log.h"

namespace tamrix::database {
namespace {

// A database that refused a change is tried again at most this often, and
// then only briefly, so that capture keeps up while it waits.
constexpr int64_t kRetryEveryMs = 1000;
constexpr int kRetryLockWaitMs = 100;
// Rows a kept change opened and none closed yet: a handful in practice; a
// row some path never closes must not grow the map for good.
constexpr size_t kOpenRowsKept = 64;

}  // namespace

std::optional<OpenRow> open_row(std::optional<int64_t> id, std::optional<int64_t> start) {
  if (!id || !start) return std::nullopt;
  return OpenRow{*id, *start};
}

Change closing_change(const std::optional<OpenRow>& open, int64_t at) {
  Change change;
  change.at = at;
  if (open) change.closes.push_back(open->id);
  return change;
}

bool keep_closing(Pool& pool, std::string_view target, const std::optional<OpenRow>& open, int64_t at,
                  CloseRow close) {
  if (!open) return true;
  auto change = closing_change(open, at);
  change.write = [open, at, close](Connection& conn, std::optional<int64_t>) {
    close(conn, open, at);
    return int64_t{0};
  };
  return static_cast<bool>(session_changes(pool).keep(target, std::move(change)));
}

bool keep_write(Pool& pool, std::string_view target, int64_t at, std::function<void(Connection&)> write) {
  Change change;
  change.at = at;
  change.write = [write = std::move(write)](Connection& conn, std::optional<int64_t>) {
    write(conn);
    return int64_t{0};
  };
  return static_cast<bool>(session_changes(pool).keep(target, std::move(change)));
}

ChangeQueue& session_changes(Pool& pool) {
  // Keyed by the pool's control block, not its address: a pool made where
  // an ended one lay must not find that one's changes.
  static std::mutex mutex;
  static auto* queues = new std::map<std::weak_ptr<Pool>, std::unique_ptr<ChangeQueue>, std::owner_less<>>();
  std::lock_guard lock(mutex);
  for (auto it = queues->begin(); it != queues->end();) it = it->first.expired() ? queues->erase(it) : std::next(it);
  auto& queue = (*queues)[pool.weak_from_this()];
  if (!queue) queue = std::make_unique<ChangeQueue>(pool, "app_sessions");
  return *queue;
}

KeptChange ChangeQueue::write_now(std::string_view target, const Change& change, std::optional<int64_t> id,
                                  int lock_wait_ms) {
  int64_t opened = 0;
  const auto outcome =
      write_change(pool_, target, [&](Connection& conn) { opened = change.write(conn, id); }, lock_wait_ms);
  KeptChange kept{outcome.written, outcome.refused, false, std::nullopt};
  if (outcome.written && change.opens_row) {
    kept.row_id = opened;
    last_id_ = std::max(last_id_, opened);
  }
  return kept;
}

KeptChange ChangeQueue::keep(std::string_view target, Change change) {
  std::lock_guard lock(mutex_);
  if (!idle() && retry_due()) write_waiting_locked();
  if (idle()) {
    auto written = write_now(target, change, std::nullopt, -1);
    if (written.kept) note_kept(change, written.row_id);
    if (written.kept || written.refused) return written;
    last_failure_ = support::clock().monotonic_ms();
  }
  const auto id = change.opens_row ? choose_id() : std::nullopt;
  if (change.opens_row && !id) return {};
  if (dropping_ || waiting_.size() >= bound_) {
    if (!dropping_)
      log::error(target, "{} changes wait for the database: later ones are dropped until they are written",
                 waiting_.size());
    dropping_ = true;
    note_dropped(change);
    return {true, false, true, id};
  }
  note_kept(change, id);
  waiting_.push_back({std::string(target), std::move(change), id});
  return {true, false, true, id};
}

bool ChangeQueue::write_waiting(bool now) {
  std::lock_guard lock(mutex_);
  if (idle()) return true;
  if (!now && !retry_due()) return false;
  return write_waiting_locked();
}

bool ChangeQueue::write_waiting_locked() {
  while (!waiting_.empty()) {
    auto& head = waiting_.front();
    const auto written = write_now(head.target, head.change, head.id, kRetryLockWaitMs);
    if (!written.kept && !written.refused) {
      last_failure_ = support::clock().monotonic_ms();
      return false;
    }
    // A refused change would be refused again: it is dropped, as it would
    // have been when written at once.
    waiting_.pop_front();
  }
  if (!late_closes_.empty()) {
    const auto outcome = write_change(
        pool_, "tamrix_lib::database::change_queue",
        [&](Connection& conn) {
          auto& st = conn.cached("UPDATE " + table_ + " SET end_time = ?1, duration_ms = ?2 WHERE id = ?3");
          for (const auto& [id, span] : late_closes_) {
            st.bind(1, *span.end);
            st.bind(2, *span.end - span.start);
            st.bind(3, id);
            st.exec();
            st.reset();
          }
        },
        kRetryLockWaitMs);
    if (!outcome.written && !outcome.refused) {
      last_failure_ = support::clock().monotonic_ms();
      return false;
    }
    late_closes_.clear();
  }
  dropping_ = false;
  last_failure_.reset();
  return true;
}

bool ChangeQueue::waiting() const {
  std::lock_guard lock(mutex_);
  return !idle();
}

void ChangeQueue::forget() {
  std::lock_guard lock(mutex_);
  waiting_.clear();
  open_.clear();
  late_closes_.clear();
  dropping_ = false;
  last_failure_.reset();
}

bool ChangeQueue::retry_due() const {
  return !last_failure_ || support::clock().monotonic_ms() - *last_failure_ >= kRetryEveryMs;
}

std::optional<int64_t> ChangeQueue::choose_id() {
  // The first waiting row looks at the table (readers are not held up by
  // the write lock); later ones follow it.
  if (waiting_.empty()) {
    try {
      auto conn = pool_.get_connection();
      auto& st = conn->cached("SELECT max(coalesce((SELECT seq FROM sqlite_sequence WHERE name = ?1), 0), "
                              "coalesce((SELECT max(id) FROM " + table_ + "), 0))");
      st.bind(1, table_);
      if (st.executeStep()) last_id_ = std::max(last_id_, st.getColumn(0).getInt64());
      st.reset();
    } catch (const std::exception& e) {
      if (last_id_ == 0) {
        log::error("tamrix_lib::database::change_queue", "No id for a row that waits: {}", e.what());
        return std::nullopt;
      }
    }
  }
  return ++last_id_;
}

void ChangeQueue::note_kept(const Change& change, std::optional<int64_t> id) {
  for (const int64_t closed : change.closes) open_.erase(closed);
  if (change.opens_row && id) {
    open_[*id] = Span{change.at, std::nullopt};
    if (open_.size() > kOpenRowsKept) open_.erase(open_.begin());
  }
}

void ChangeQueue::note_dropped(const Change& change) {
  for (const int64_t closed : change.closes) {
    auto it = open_.find(closed);
    if (it == open_.end()) continue;
    late_closes_[closed] = Span{it->second.start, change.at};
    open_.erase(it);
  }
}

}  // namespace tamrix::database
