#include "commands/habits/rest_days.h"

namespace tamrix::commands::habits {

Json rest_day_to_json(const RestDay& d) { return support::to_json(d); }

}  // namespace tamrix::commands::habits
