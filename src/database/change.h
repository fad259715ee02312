#pragma once
// One change of capture's rows (close the old session, open the next one,
// the events between them) as one transaction on one connection: it is
// written whole or not at all. Callers change their memory of the open rows
// only after it committed, so a failure leaves rows and memory in step.
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "database/pool.h"

namespace tamrix::database {

// Whether a failure was the database refusing the rows (a constraint), so
// that writing them again would change nothing.
bool is_refusal(const std::exception& e);
// SQLite's extended result code of a failure, 0 when it was not SQLite's.
int sqlite_code(const std::exception& e);
// When `code` says the database cannot be written at all (a read-only file
// or folder, no permission), SQLite's words for it: no wait mends that, and a
// connection opened meanwhile stays read-only. None for a busy database.
std::optional<std::string> unwritable_reason(int code);

// A step of a change that failed: the step's own text and log target.
struct StepFailure : DbError {
  StepFailure(std::string_view target, const std::string& text, const std::exception& cause)
      : DbError(text), target(target), refused(is_refusal(cause)), code(sqlite_code(cause)) {}
  std::string target;
  bool refused;  // the database refused the rows themselves (a constraint)
  int code;  // SQLite's result code, 0 when the failure was not SQLite's
};

// Runs `body`; any failure comes out as StepFailure(target, failure + why).
template <typename Body>
auto step(std::string_view target, std::string_view failure, Body&& body) -> decltype(body()) {
  try {
    return body();
  } catch (const StepFailure&) {
    throw;
  } catch (const std::exception& e) {
    throw StepFailure(target, std::string(failure) + e.what(), e);
  }
}

struct ChangeOutcome {
  bool written = false;
  bool refused = false;  // not written because the database refused the rows
  int code = 0;  // the failure's SQLite result code
  explicit operator bool() const { return written; }
};

// Runs `body` inside BEGIN IMMEDIATE … COMMIT on one connection of `pool`.
// On any failure (no connection, a step, the commit) it rolls back and logs
// the failure at ERROR (at DEBUG when `told`: the caller has said why
// already; a refusal also when `refusal_said_later`: the caller writes the
// refused rows again on their own, which says it), a step's under its own
// target, others under `target`. `lock_wait_ms` (when ≥ 0) replaces the
// connection's wait for another connection's lock for this change only.
ChangeOutcome write_change(Pool& pool, std::string_view target, const std::function<void(Connection&)>& body,
                           int lock_wait_ms = -1, bool told = false, bool refusal_said_later = false);

}  // namespace tamrix::database
