#include "database/change.h"

#include <SQLiteCpp/Exception.h>
#include <sqlite3.h>

#include "support/log.h"

namespace tamrix::database {

bool is_refusal(const std::exception& e) {
  const auto* sqlite = dynamic_cast<const SQLite::Exception*>(&e);
  return sqlite && (sqlite->getErrorCode() & 0xff) == SQLITE_CONSTRAINT;
}

ChangeOutcome write_change(Pool& pool, std::string_view target, const std::function<void(Connection&)>& body) {
  try {
    auto conn = pool.get_connection();
    immediate_transaction(*conn, [&] { body(*conn); });
    return {true, false};
  } catch (const StepFailure& e) {
    log::error(e.target, "{}", e.what());
    return {false, e.refused};
  } catch (const std::exception& e) {
    log::error(target, "{}", e.what());
    return {false, is_refusal(e)};
  }
}

}  // namespace tamrix::database
