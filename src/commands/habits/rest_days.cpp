#include "commands/habits/rest_days.h"

#include "database/rows.h"

namespace tamrix::commands::habits {

std::optional<RestDay> map_rest_day_row(SQLite::Statement& s) {
  try {
    using namespace database;
    return RestDay{read_i64(s, 0), read_i64(s, 1), read_text(s, 2), read_opt_text(s, 3), read_i64(s, 4)};
  } catch (const database::RowError&) {
    return std::nullopt;
  }
}

Json rest_day_to_json(const RestDay& d) { return support::to_json(d); }

}  // namespace tamrix::commands::habits
