#pragma once
// One change of capture's rows (close the old session, open the next one,
// the events between them) as one transaction on one connection: it is
// written whole or not at all. Callers change their memory of the open rows
// only after it committed, so a failure leaves rows and memory in step.
#include <functional>
#include <string>
#include <string_view>

#include "database/pool.h"

namespace tamrix::database {

// A step of a change that failed: the step's own text and log target.
struct StepFailure : DbError {
  StepFailure(std::string_view target, const std::string& text, bool refused)
      : DbError(text), target(target), refused(refused) {}
  std::string target;
  bool refused;  // the database refused the rows themselves (a constraint)
};

// Whether a failure was the database refusing the rows (a constraint), so
// that writing them again would change nothing.
bool is_refusal(const std::exception& e);

// Runs `body`; any failure comes out as StepFailure(target, failure + why).
template <typename Body>
auto step(std::string_view target, std::string_view failure, Body&& body) -> decltype(body()) {
  try {
    return body();
  } catch (const StepFailure&) {
    throw;
  } catch (const std::exception& e) {
    throw StepFailure(target, std::string(failure) + e.what(), is_refusal(e));
  }
}

struct ChangeOutcome {
  bool written = false;
  bool refused = false;  // not written because the database refused the rows
  explicit operator bool() const { return written; }
};

// Runs `body` inside BEGIN IMMEDIATE … COMMIT on one connection of `pool`.
// On any failure (no connection, a step, the commit) it rolls back and logs
// the failure at ERROR, a step's under its own target, others under `target`.
// `lock_wait_ms` (when ≥ 0) replaces the connection's wait for another
// connection's lock for this change only.
ChangeOutcome write_change(Pool& pool, std::string_view target, const std::function<void(Connection&)>& body,
                           int lock_wait_ms = -1);

}  // namespace tamrix::database
