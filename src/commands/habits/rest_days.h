#pragma once
// A rest day: one date the user excused one goal from. Habit streaks and
// per-day progress treat it as neither met nor missed; limits ignore it.
#include <SQLiteCpp/Statement.h>

#include <cstdint>
#include <optional>
#include <string>

#include "support/json.h"
#include "support/record.h"

namespace tamrix::commands::habits {

struct RestDay {
  int64_t id = 0;
  int64_t goal_id = 0;
  std::string date;  // "%Y-%m-%d", not checked
  std::optional<std::string> reason;
  int64_t created_at = 0;

  static constexpr std::string_view record_name = "RestDay";
  TAMRIX_FIELDS(RestDay, id, goal_id, date, reason, created_at);
};

// Keys id, goalId, date, reason (null when absent), createdAt.
Json rest_day_to_json(const RestDay& day);

}  // namespace tamrix::commands::habits
