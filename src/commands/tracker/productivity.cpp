// tracker_get_productivity_score: the score of a range, its class totals and
// its change against the window of equal length just before it.
#include "commands/registry.h"
#include "commands/tracker/date_range.h"
#include "commands/tracker/productivity_inputs.h"
#include "database/pool.h"

namespace tamrix::commands {
namespace {

using namespace tracker;

lib::Reply tracker_get_productivity_score(const lib::Args& args, lib::CommandContext& ctx) {
  const auto range = date_range_args(args);
  const auto config = scoring_config();
  auto conn = ctx.pool().get_connection();
  const auto current = collect_productivity_inputs(*conn, range.start, range.end);

  ProductivityScore score;
  score.breakdown = compute_productivity_score(config, current);
  if (current.total_ms() > 0) {
    if (const auto window = previous_window(range.start, range.end)) {
      const auto previous = collect_productivity_inputs(*conn, window->first, window->second);
      if (previous.total_ms() > 0)
        score.change_from_previous =
            score_change(score.breakdown.final_score, compute_productivity_score(config, previous).final_score);
    }
  }
  score.score = score.breakdown.final_score;
  score.label = score.breakdown.label;
  score.productive_ms = current.productive_ms;
  score.neutral_ms = current.neutral_ms;
  score.distracting_ms = current.distracting_ms;
  score.total_ms = current.total_ms();
  return lib::Reply::ok(support::to_json(score));
}

}  // namespace

void register_productivity_commands(lib::CommandTable& table) {
  table.add_all(lib::RunMode::Heavy, {
      TAMRIX_COMMAND(tracker_get_productivity_score, tracker::ProductivityScore,
          lib::optional<std::string>("startDate"),
          lib::optional<std::string>("endDate")).on_page("tracker.getProductivityScore"),
  });
}

}  // namespace tamrix::commands
