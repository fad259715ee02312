#pragma once
// The productivity score of a range: one number from 0 to 100 built from four
// component scores, each over plain inputs gathered by the statements of
// productivity_inputs.h.
//
//   time      (P - D) / T x 50 + 50         productive vs distracting time
//   deep work min(k, 5) / 5 x 50 + A / P x 50   k blocks of A active ms
//   focus     100 up to 5 switches/h, 75 at 10, 55 at 15, 25 from 25 on
//   input     duration-weighted keystroke/click rates against per-category
//             thresholds; 50 when nothing scores
//   final     time x 0.5 + deep work x 0.2 + focus x 0.2 + input x 0.1
//
// One productive hour with a 50-minute block, 2 switches in 1 h and a
// Development item of 200 keys and 60 clicks in 1 h scores
// 100, 51.66666666666667, 100, 75 -> 87.83333333333334, "excellent".
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "support/record.h"

namespace tamrix::commands::tracker {

struct InputThresholds {
  int64_t keystrokes_high = 0;
  int64_t keystrokes_low = 0;
  int64_t clicks_high = 0;
  int64_t clicks_low = 0;
};

struct ScoringWeights {
  double time = 0.5;
  double deep_work = 0.2;
  double focus = 0.2;
  double input = 0.1;
};

struct ScoringConfig {
  std::vector<std::string> input_categories;
  std::map<std::string, InputThresholds> input_thresholds;
  ScoringWeights weights;
  double switch_rate_low = 5.0;  // switches per hour
  double switch_rate_medium = 10.0;
  double switch_rate_high = 15.0;
};

ScoringConfig scoring_config();

struct InputItem {
  std::string category;  // the keyword guess on the bundle identifier
  int64_t duration_ms = 0;
  int64_t keystrokes = 0;
  int64_t clicks = 0;
};

struct ProductivityInputs {
  int64_t productive_ms = 0;
  int64_t neutral_ms = 0;
  int64_t distracting_ms = 0;
  int32_t switch_count = 0;
  float span_hours = 0;
  std::vector<int64_t> deep_work_active_ms;  // productive blocks of DEEP_WORK_MIN_MS active time or more
  std::vector<InputItem> input_items;  // one per productive (bundle, sub-application) whose category scores

  int64_t total_ms() const { return productive_ms + neutral_ms + distracting_ms; }
};

struct ScoreBreakdown {
  double time_score = 0;
  double deep_work_score = 0;
  double focus_score = 0;
  double input_score = 0;
  double time_contribution = 0;
  double deep_work_contribution = 0;
  double focus_contribution = 0;
  double input_contribution = 0;
  double final_score = 0;  // clamped to 0..100, not rounded
  std::string label;  // "excellent", "good", "mixed", "low" or "very_low"

  static constexpr std::string_view record_name = "ScoreBreakdown";
  TAMRIX_FIELDS(ScoreBreakdown, time_score, deep_work_score, focus_score, input_score, time_contribution,
                deep_work_contribution, focus_contribution, input_contribution, final_score, label);
};

ScoreBreakdown compute_productivity_score(const ScoringConfig& config, const ProductivityInputs& inputs);

// The label of a score once rounded half away from zero (79.5 is 80).
std::string score_label(double final_score);

// Whole points from `previous` to `current`, each truncated toward zero
// first (87.83 - 60.9 gives 27), clamped to -127..127.
int32_t score_change(double current, double previous);

// The user's classes from app_categories: (bundle, sub-application or none)
// to the class text as stored.
using ProductivityOverrides = std::map<std::pair<std::string, std::optional<std::string>>, std::string>;

// The class of an application or one of its sub-applications: the override
// for the sub-application, the application's own override, the default
// domain table (for any sub-application), the default application table,
// then the default class of the keyword guess. Texts are not validated.
std::string resolve_productivity(const ProductivityOverrides& overrides, const std::string& bundle_id,
                                 const std::optional<std::string>& sub_app);

struct ProductivityScore {
  double score = 0;
  std::string label;
  int64_t productive_ms = 0;
  int64_t neutral_ms = 0;
  int64_t distracting_ms = 0;
  int64_t total_ms = 0;
  std::optional<int32_t> change_from_previous;  // a signed 8-bit value
  ScoreBreakdown breakdown;

  static constexpr std::string_view record_name = "ProductivityScore";
  TAMRIX_FIELDS(ProductivityScore, score, label, productive_ms, neutral_ms, distracting_ms, total_ms,
                change_from_previous | omit, breakdown);
};

}  // namespace tamrix::commands::tracker
