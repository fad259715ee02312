#include "database/change_queue.h"

#include <algorithm>

#include "support/clock.h"
#include "support/log.h"

namespace tamrix::database {
namespace {

constexpr std::string_view kTarget = "tamrix_lib::database::change_queue";
// A database that refused a change is tried again at most this often.
constexpr int64_t kRetryEveryMs = 1000;
// Rows a kept change opened and none closed yet: a handful in practice; a
// row some path never closes must not grow the map for good.
constexpr size_t kOpenRowsKept = 64;

// The queue whose writes this thread holds back (ChangeQueue::WriteOnce),
// and whether one of them asked to be tried at once.
thread_local const ChangeQueue* held_back = nullptr;
thread_local bool held_back_now = false;

void bind_value(SQLite::Statement& st, int index, const Value& value) {
  if (const auto* i = std::get_if<int64_t>(&value)) st.bind(index, *i);
  else if (const auto* s = std::get_if<std::string>(&value)) st.bind(index, *s);
  else st.bind(index);
}

void run_statement(Connection& conn, const Change& change, const Statement& statement) {
  try {
    if (statement.params.size() != value_names(statement.write).size())
      throw DbError(fmt::format("{} takes {} values, not {}", name_of(statement.write),
                                value_names(statement.write).size(), statement.params.size()));
    auto& st = conn.cached(sql_of(statement.write));
    for (size_t i = 0; i < statement.params.size(); ++i) bind_value(st, static_cast<int>(i + 1), statement.params[i]);
    st.exec();
  } catch (const std::exception& e) {
    if (statement.may_be_refused && is_refusal(e)) {
      log::error(change.target, "{}{}", statement.failure, e.what());
      return;
    }
    throw StepFailure(change.target, statement.failure + e.what(), e);
  }
}

}  // namespace

Value value_of(const std::optional<int64_t>& v) { return v ? Value(*v) : Value(nullptr); }
Value value_of(const std::optional<std::string>& v) { return v ? Value(*v) : Value(nullptr); }

std::optional<OpenRow> open_row(std::optional<int64_t> id, std::optional<int64_t> start) {
  if (!id || !start) return std::nullopt;
  return OpenRow{*id, *start};
}

ChangeOutcome write_change_now(Pool& pool, const Change& change, int lock_wait_ms, bool told) {
  return write_change(
      pool, change.target,
      [&](Connection& conn) {
        for (const auto& statement : change.statements) run_statement(conn, change, statement);
      },
      lock_wait_ms, told);
}

std::optional<int64_t> ChangeQueue::read_last_id(const std::string& table) {
  try {
    if (!reader_) reader_ = std::make_unique<Connection>(pool_.path());
    auto& st = reader_->cached("SELECT max(coalesce((SELECT seq FROM sqlite_sequence WHERE name = ?1), 0), "
                               "coalesce((SELECT max(id) FROM " + table + "), 0))");
    st.bind(1, table);
    std::optional<int64_t> last;
    if (st.executeStep()) last = st.getColumn(0).getInt64();
    st.reset();
    return last;
  } catch (const std::exception& e) {
    log::error(kTarget, "No highest id of {}: {}", table, e.what());
    reader_.reset();
    return std::nullopt;
  }
}

void ChangeQueue::note_ids(const std::map<std::string, int64_t>& last_ids) {
  std::lock_guard lock(mutex_);
  for (const auto& [table, last] : last_ids) last_ids_[table] = std::max(last_ids_[table], last);
}

std::map<std::string, int64_t> ChangeQueue::last_ids() const {
  std::lock_guard lock(mutex_);
  return last_ids_;
}

int64_t ChangeQueue::next_id(const std::string& table) {
  std::lock_guard lock(mutex_);
  auto& last = last_ids_[table];
  if (const auto read = read_last_id(table)) last = std::max(last, *read);
  // Without either, ids from the clock's milliseconds stay above any the
  // table gave out.
  else if (last == 0) last = support::clock().now_ms();
  return ++last;
}

bool ChangeQueue::keep(Change change) {
  std::lock_guard lock(mutex_);
  if (dropping_ || waiting_.size() >= bound_) {
    if (!dropping_)
      log::error(change.target, "{} changes wait for the database: later ones are dropped until they are written",
                 waiting_.size());
    dropping_ = true;
    note_dropped(change);
    return false;
  }
  note_kept(change);
  waiting_.push_back(std::move(change));
  return true;
}

ChangeQueue::WriteOnce::WriteOnce(ChangeQueue& queue) : queue_(queue), outer_(held_back), now_(held_back_now) {
  held_back = &queue;
  held_back_now = false;
}

ChangeQueue::WriteOnce::~WriteOnce() {
  const bool now = held_back_now;
  held_back = outer_;
  held_back_now = now_;
  try {
    queue_.write_waiting(now);
  } catch (const std::exception& e) {
    log::error(kTarget, "{}", e.what());
  }
}

bool ChangeQueue::write_waiting(bool now, int lock_wait_ms) {
  if (held_back == this) {
    held_back_now = held_back_now || now;
    return false;
  }
  while (true) {
    std::unique_lock writer(writer_, std::try_to_lock);
    if (!writer) return false;
    if (!write_some(now, lock_wait_ms)) return false;
    writer.unlock();
    // A change kept while this thread still held the writer's lock is
    // this thread's to write.
    std::lock_guard lock(mutex_);
    if (idle()) return true;
  }
}

bool ChangeQueue::write_some(bool now, int lock_wait_ms) {
  bool told;
  {
    std::lock_guard lock(mutex_);
    if (idle()) return true;
    if (!now && !retry_due()) return false;
    told = unwritable_.has_value();
  }
  // A connection opened while the file could not be written stays read-only
  // after it can.
  if (told) pool_.reopen();
  switch (write_all(told, lock_wait_ms)) {
    case AllAtOnce::Written: break;
    case AllAtOnce::Failed: return false;
    case AllAtOnce::OneByOne:
      while (true) {
        {
          std::lock_guard lock(mutex_);
          if (waiting_.empty()) break;
        }
        if (!write_head(told, lock_wait_ms)) return false;
      }
  }
  std::optional<Change> closes;
  {
    std::lock_guard lock(mutex_);
    closes = late_closes_change();
  }
  if (closes) {
    const auto outcome = write_change_now(pool_, *closes, lock_wait_ms, told);
    note_outcome(outcome);
    if (!outcome && !outcome.refused) {
      std::lock_guard lock(mutex_);
      last_failure_ = support::clock().monotonic_ms();
      return false;
    }
  }
  std::lock_guard lock(mutex_);
  if (!waiting_.empty()) return true;  // kept meanwhile: the caller goes round again
  late_closes_.clear();
  dropping_ = false;
  last_failure_.reset();
  return true;
}

ChangeQueue::AllAtOnce ChangeQueue::write_all(bool& told, int lock_wait_ms) {
  std::vector<Change> all;
  uint64_t generation;
  {
    std::lock_guard lock(mutex_);
    // One change goes the way of each: a refusal then drops it alone.
    if (waiting_.size() < 2) return AllAtOnce::OneByOne;
    all.assign(waiting_.begin(), waiting_.end());
    generation = generation_;
  }
  // A refusal is said once, when its change is written alone.
  const auto written = write_change(
      pool_, kTarget,
      [&](Connection& conn) {
        for (const auto& change : all)
          for (const auto& statement : change.statements) run_statement(conn, change, statement);
      },
      lock_wait_ms, told, true);
  // A refusal names one change: the others are written without it.
  if (!written && written.refused) return AllAtOnce::OneByOne;
  told = note_outcome(written);
  std::lock_guard lock(mutex_);
  if (!written) {
    last_failure_ = support::clock().monotonic_ms();
    return AllAtOnce::Failed;
  }
  if (generation == generation_) waiting_.erase(waiting_.begin(), waiting_.begin() + static_cast<std::ptrdiff_t>(all.size()));
  return AllAtOnce::Written;
}

bool ChangeQueue::write_head(bool& told, int lock_wait_ms) {
  Change head;
  uint64_t generation;
  {
    std::lock_guard lock(mutex_);
    head = waiting_.front();
    generation = generation_;
  }
  const auto written = write_change_now(pool_, head, lock_wait_ms, told);
  told = note_outcome(written);
  std::lock_guard lock(mutex_);
  if (!written && !written.refused) {
    last_failure_ = support::clock().monotonic_ms();
    return false;
  }
  // A refused change would be refused again: it is dropped, as it would
  // have been when written at once.
  if (generation == generation_) waiting_.pop_front();
  return true;
}

bool ChangeQueue::note_outcome(const ChangeOutcome& outcome) {
  Unwritable now;
  std::vector<std::function<void(const Unwritable&)>> watchers;
  {
    std::lock_guard lock(mutex_);
    if (outcome) {
      if (!unwritable_) return false;
      unwritable_.reset();
    } else {
      // A refusal or a busy database says nothing of whether it can be
      // written; the first reason given stays.
      auto reason = unwritable_reason(outcome.code);
      if (!reason || unwritable_) return unwritable_.has_value();
      unwritable_ = std::move(reason);
    }
    now = unwritable_;
    watchers = watchers_;
  }
  if (now)
    log::error(kTarget, "History is not being recorded: Tamrix cannot write to its database ({}): {}", *now,
               pool_.path());
  else
    log::info(kTarget, "History is being recorded again: {} takes changes", pool_.path());
  for (const auto& watcher : watchers) watcher(now);
  return now.has_value();
}

Unwritable ChangeQueue::unwritable() const {
  std::lock_guard lock(mutex_);
  return unwritable_;
}

void ChangeQueue::watch_writability(std::function<void(const Unwritable&)> watcher) {
  std::lock_guard lock(mutex_);
  watchers_.push_back(std::move(watcher));
}

std::optional<Change> ChangeQueue::late_closes_change() const {
  if (late_closes_.empty()) return std::nullopt;
  Change change;
  change.target = std::string(kTarget);
  for (const auto& [id, span] : late_closes_) {
    change.statements.push_back({Write::EndSession, {*span.end, *span.end - span.start, id},
                                 "Failed to end a session at its last known moment: "});
  }
  return change;
}

bool ChangeQueue::waiting() const {
  std::lock_guard lock(mutex_);
  return !idle();
}

size_t ChangeQueue::size() const {
  std::lock_guard lock(mutex_);
  return waiting_.size();
}

void ChangeQueue::forget() {
  std::lock_guard lock(mutex_);
  waiting_.clear();
  ++generation_;
  open_.clear();
  late_closes_.clear();
  dropping_ = false;
  last_failure_.reset();
}

std::vector<Change> ChangeQueue::take_waiting() {
  // A change being written now is either written or still here.
  std::lock_guard writer(writer_);
  std::lock_guard lock(mutex_);
  std::vector<Change> out(std::make_move_iterator(waiting_.begin()), std::make_move_iterator(waiting_.end()));
  if (auto closes = late_closes_change()) out.push_back(std::move(*closes));
  waiting_.clear();
  ++generation_;
  late_closes_.clear();
  dropping_ = false;
  return out;
}

bool ChangeQueue::retry_due() const {
  const int64_t every = unwritable_ ? kUnwritableRetryEveryMs : kRetryEveryMs;
  return !last_failure_ || support::clock().monotonic_ms() - *last_failure_ >= every;
}

void ChangeQueue::note_kept(const Change& change) {
  for (const int64_t closed : change.closes) open_.erase(closed);
  if (change.opens) {
    open_[*change.opens] = Span{change.at, std::nullopt};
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
