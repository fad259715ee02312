#pragma once
// How often the user moved between applications (or between projects of one
// IDE) in a range of dates, and the long uninterrupted sessions among them.
//
//   A 09:00-09:20, B 09:20-09:25, A 09:50-10:00
//     -> 2 switches, 1 deep-work block (the 20 minutes), 2,100,000 ms,
//        span 1.0 h; stats: avgSessionMs 1,050,000, 2.0 per hour, "low".
//
// The arithmetic is pure (compute_switch_metrics, context_switch_stats); the
// rows come from collect_switch_metrics.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "database/connection.h"
#include "support/fixed_text.h"
#include "support/record.h"

namespace tamrix::commands::tracker {

// Sessions shorter than this are not read at all, so they neither switch nor
// separate the sessions around them.
inline constexpr int64_t MIN_SWITCH_SESSION_MS = 10'000;
inline constexpr int64_t DEEP_WORK_MIN_MS = 900'000;

struct SwitchSession {
  std::string bundle_id;
  std::optional<std::string> sub_app;
  int64_t duration_ms = 0;
  int64_t start_time = 0;
  int64_t end_time = 0;
};

struct SwitchMetrics {
  int64_t total_duration_ms = 0;
  uint32_t switch_count = 0;
  uint32_t deep_work_blocks = 0;
  float span_hours = 0;  // first start to last end (in row order); 0 unless positive
  bool operator==(const SwitchMetrics&) const = default;
};

enum class LoadLevel { Low, Medium, High };
TAMRIX_TEXTS(LoadLevel, "LoadLevel", {LoadLevel::Low, "low"}, {LoadLevel::Medium, "medium"}, {LoadLevel::High, "high"});

struct ContextSwitchStats {
  int32_t switch_count = 0;
  int64_t avg_session_ms = 0;  // total duration over the number of switches
  int32_t deep_work_blocks = 0;
  LoadLevel load_level = LoadLevel::Low;  // below 5 switches an hour low, below 15 medium, else high
  float switches_per_hour = 0;
  bool operator==(const ContextSwitchStats&) const = default;

  static constexpr std::string_view record_name = "ContextSwitchStats";
  TAMRIX_FIELDS(ContextSwitchStats, switch_count, avg_session_ms, deep_work_blocks, load_level, switches_per_hour);
};

// Over sessions in start order. A change of application is a switch; inside
// one IDE a change of project is one too (no project to a project counts),
// inside any other application nothing is.
SwitchMetrics compute_switch_metrics(const std::vector<SwitchSession>& sessions);

// Without a switch the answer is all zero and "low", long sessions or not.
ContextSwitchStats context_switch_stats(const SwitchMetrics& metrics);

// The statement collect_switch_metrics reads: bundle_id, sub_app,
// duration_ms, start_time, end_time of [?1, ?2] at least ?3 long.
const std::string& switch_sessions_sql();

// The counted sessions of [start, end] (dates compared as text) of at least
// MIN_SWITCH_SESSION_MS; a row without an end is left out. Never fails: a
// statement that cannot run gives the all-zero metrics.
SwitchMetrics collect_switch_metrics(database::Connection& conn, const std::string& start, const std::string& end);

}  // namespace tamrix::commands::tracker
