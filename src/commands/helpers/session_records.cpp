#include "commands/helpers/session_records.h"

namespace tamrix::commands::helpers {

Json idle_period_to_json(const IdlePeriod& p) { return support::to_json(p); }

void write_idle_periods(Json& object, const std::vector<IdlePeriod>& periods) {
  object["idlePeriods"] = support::to_json(periods);
}

Json session_to_json(const AppSession& s) { return support::to_json(s); }

Json event_to_json(const ActivityEvent& e) { return support::to_json(e); }
Json events_to_json(const std::vector<ActivityEvent>& events) { return support::to_json(events); }

}  // namespace tamrix::commands::helpers
