#include "commands/tracker/productivity_score.h"

#include <algorithm>
#include <cmath>

#include "types/defaults/category.h"
#include "types/defaults/tables.h"

namespace tamrix::commands::tracker {
namespace {

namespace defaults = types::defaults;

double time_score(const ProductivityInputs& in) {
  const int64_t total = in.total_ms();
  if (total == 0) return 50.0;
  const double score =
      static_cast<double>(in.productive_ms - in.distracting_ms) / static_cast<double>(total) * 50.0 + 50.0;
  return std::clamp(score, 0.0, 100.0);
}

double deep_work_score(const ProductivityInputs& in) {
  if (in.productive_ms == 0) return 0.0;
  int64_t active = 0;
  for (int64_t ms : in.deep_work_active_ms) active += ms;
  const double blocks = static_cast<double>(std::min<size_t>(in.deep_work_active_ms.size(), 5));
  const double score =
      blocks / 5.0 * 50.0 + static_cast<double>(active) / static_cast<double>(in.productive_ms) * 50.0;
  return std::min(score, 100.0);
}

double focus_score(const ScoringConfig& config, const ProductivityInputs& in) {
  if (!(in.span_hours > 0)) return 100.0;
  const double rate = static_cast<double>(in.switch_count) / static_cast<double>(in.span_hours);
  const double b1 = config.switch_rate_low, b2 = config.switch_rate_medium, b3 = config.switch_rate_high;
  if (rate <= b1) return 100.0;
  if (rate <= b2) return 100.0 - 25.0 * (rate - b1) / (b2 - b1);
  if (rate <= b3) return 75.0 - 20.0 * (rate - b2) / (b3 - b2);
  return std::max(25.0, 55.0 - 30.0 * (rate - b3) / 10.0);
}

double rate_score(double rate, int64_t high, int64_t low) {
  if (rate >= static_cast<double>(high)) return 100.0;
  if (rate >= static_cast<double>(low))
    return 50.0 + 50.0 * (rate - static_cast<double>(low)) / static_cast<double>(high - low);
  return rate / static_cast<double>(low) * 50.0;
}

double input_score(const ScoringConfig& config, const ProductivityInputs& in) {
  double weighted = 0, weight = 0;
  for (const auto& item : in.input_items) {
    const auto& kept = config.input_categories;
    if (std::find(kept.begin(), kept.end(), item.category) == kept.end()) continue;
    const double hours = static_cast<double>(item.duration_ms) / 3'600'000.0;
    const auto t = config.input_thresholds.find(item.category);
    if (!(hours > 0) || t == config.input_thresholds.end()) continue;
    const double keys = rate_score(static_cast<double>(item.keystrokes) / hours, t->second.keystrokes_high,
                                   t->second.keystrokes_low);
    const double clicks =
        rate_score(static_cast<double>(item.clicks) / hours, t->second.clicks_high, t->second.clicks_low);
    weighted += std::min(std::max(keys, clicks), 100.0) * static_cast<double>(item.duration_ms);
    weight += static_cast<double>(item.duration_ms);
  }
  if (weight == 0) return 50.0;
  return std::clamp(weighted / weight, 0.0, 100.0);
}

}  // namespace

ScoringConfig scoring_config() {
  ScoringConfig config;
  config.input_categories = {"Development", "Design", "Writing", "Productivity", "Browser"};
  config.input_thresholds = {
      {"Development", {300, 100, 150, 50}}, {"Design", {100, 50, 200, 50}},   {"Writing", {500, 200, 100, 30}},
      {"Productivity", {200, 80, 150, 50}}, {"Browser", {150, 50, 100, 30}},
  };
  return config;
}

std::string score_label(double final_score) {
  const double rounded = std::round(final_score);
  if (rounded >= 80) return "excellent";
  if (rounded >= 60) return "good";
  if (rounded >= 40) return "mixed";
  if (rounded >= 20) return "low";
  return "very_low";
}

int32_t score_change(double current, double previous) {
  const double change = std::trunc(current) - std::trunc(previous);
  return static_cast<int32_t>(std::clamp(change, -127.0, 127.0));
}

ScoreBreakdown compute_productivity_score(const ScoringConfig& config, const ProductivityInputs& in) {
  ScoreBreakdown b;
  b.time_score = time_score(in);
  b.deep_work_score = deep_work_score(in);
  b.focus_score = focus_score(config, in);
  b.input_score = input_score(config, in);
  b.time_contribution = b.time_score * config.weights.time;
  b.deep_work_contribution = b.deep_work_score * config.weights.deep_work;
  b.focus_contribution = b.focus_score * config.weights.focus;
  b.input_contribution = b.input_score * config.weights.input;
  const double sum = ((b.deep_work_contribution + b.time_contribution) + b.focus_contribution) + b.input_contribution;
  b.final_score = std::clamp(sum, 0.0, 100.0);
  b.label = score_label(b.final_score);
  return b;
}

std::string resolve_productivity(const ProductivityOverrides& overrides, const std::string& bundle_id,
                                 const std::optional<std::string>& sub_app) {
  if (sub_app) {
    if (auto it = overrides.find({bundle_id, sub_app}); it != overrides.end()) return it->second;
  }
  if (auto it = overrides.find({bundle_id, std::nullopt}); it != overrides.end()) return it->second;
  if (sub_app) {
    if (auto domain = defaults::lookup_domain_default(*sub_app))
      return std::string(defaults::productivity_name(domain->first));
  }
  if (auto app = defaults::lookup_app_default(bundle_id)) return app->second;
  return std::string(defaults::productivity_name(
      defaults::category_default_productivity(defaults::guess_category(bundle_id))));
}

}  // namespace tamrix::commands::tracker
