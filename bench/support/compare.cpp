#include "compare.h"

#include <fmt/format.h>

#include <algorithm>
#include <chrono>
#include <stdexcept>

#include "lib/app_state.h"

namespace tamrix::bench {

Timing time_runs(int runs, const std::function<void()>& body) {
  body();
  std::vector<double> ms;
  ms.reserve(static_cast<size_t>(std::max(runs, 1)));
  for (int i = 0; i < std::max(runs, 1); ++i) {
    const auto start = std::chrono::steady_clock::now();
    body();
    ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
  }
  std::sort(ms.begin(), ms.end());
  return {ms.front(), ms[ms.size() / 2], ms.back()};
}

lib::Reply call_command(AppState& state, const std::string& name, Json args) {
  const lib::Command* command = lib::command_table().find(name);
  if (!command) throw std::invalid_argument("no command " + name);
  lib::CommandContext ctx;
  ctx.state = &state;
  return lib::invoke_handler(*command, lib::Args(name, std::move(args)), ctx);
}

bool print_comparisons(const std::vector<Comparison>& rows) {
  bool all_met = true;
  fmt::print("{:<34} {:>26} {:>26} {:>7} {:>10}\n", "", "command min/median/max ms", "bare SQL min/median/max ms",
             "ratio", "target ms");
  for (const auto& r : rows) {
    const double ratio = r.bare.median_ms > 0 ? r.command.median_ms / r.bare.median_ms : 0;
    const bool met = ratio <= r.max_ratio && (r.target_ms <= 0 || r.command.median_ms < r.target_ms);
    all_met = all_met && met;
    fmt::print("{:<34} {:>8.2f} {:>8.2f} {:>8.2f} {:>8.2f} {:>8.2f} {:>8.2f} {:>7.2f} {:>10}{}\n", r.name,
               r.command.min_ms, r.command.median_ms, r.command.max_ms, r.bare.min_ms, r.bare.median_ms,
               r.bare.max_ms, ratio, r.target_ms > 0 ? fmt::format("< {:g}", r.target_ms) : "-",
               met ? "" : "  FAILED");
  }
  return all_met;
}

}  // namespace tamrix::bench
