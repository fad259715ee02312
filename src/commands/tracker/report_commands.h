#pragma once
// The report commands over tracked data: the event lists (events.cpp), the
// application lists, statistics and clearing (app_lists.cpp, clear_data.cpp)
// and the summaries (summaries.cpp).
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "commands/helpers/session_records.h"
#include "database/pool.h"
#include "lib/dispatcher.h"

namespace tamrix::commands::tracker {

void register_event_commands(lib::CommandTable& table);
void register_app_list_commands(lib::CommandTable& table);
void register_clear_data_command(lib::CommandTable& table);
void register_summary_commands(lib::CommandTable& table);

// The optional `options` argument of the event commands; other members are
// ignored, subApp and eventType change nothing.
struct EventQueryOptions {
  std::optional<int32_t> limit;
  std::optional<std::string> bundle_id;
  std::optional<std::string> date;
  std::optional<std::string> sub_app;
  std::optional<std::string> event_type;

  static constexpr std::string_view record_name = "EventQueryOptions";
  TAMRIX_FIELDS(EventQueryOptions, limit, bundle_id, date, sub_app, event_type);
};

// The events of `date` (compared as text), newest first, at most `limit`
// (1000 when absent; negative: no limit). With a bundle identifier only that
// application's, the program's own included; without one every application's
// but the program's own. A failing statement gives an empty list.
std::vector<helpers::ActivityEvent> query_events_for_date(database::Pool& pool, const std::string& date,
                                                          const std::optional<std::string>& bundle_id,
                                                          std::optional<int32_t> limit);

// The SQL condition that leaves out the program's own rows in `column`: any
// identifier holding the product word (LIKE ignores ASCII case) and the
// development shell's.
std::string own_data_exclusion(std::string_view column);

// Whether a sub-application name is offered to the goal form: nothing with
// "<" or ">"; a domain must look like a host name ("localhost", or dotted
// labels ending in 2 to 10 letters).
bool offered_sub_app_name(std::string_view name, std::string_view type);

}  // namespace tamrix::commands::tracker
