// Context switches, deep-work blocks and the load level, from plain sessions.
#include "commands/tracker/switch_metrics.h"

#include <gtest/gtest.h>

#include "support/json.h"

using namespace tamrix;
using namespace tamrix::commands::tracker;

namespace {

constexpr int64_t kMin = 60'000;
constexpr int64_t kNine = 9 * 60 * kMin;  // 09:00 on some day, in ms after midnight

SwitchSession run(const char* bundle, int64_t from_min, int64_t to_min, std::optional<std::string> sub = {}) {
  return {bundle, std::move(sub), (to_min - from_min) * kMin, kNine + from_min * kMin, kNine + to_min * kMin};
}

constexpr const char* A = "com.apple.Notes";
constexpr const char* B = "com.apple.Terminal";
constexpr const char* kChrome = "com.google.Chrome";
constexpr const char* kCode = "com.microsoft.VSCode";

}  // namespace

TEST(SwitchMetrics, CountSwitchesBlocksAndSpanByApplicationAndIdeProject) {
  struct Case {
    const char* what;
    std::vector<SwitchSession> sessions;
    SwitchMetrics metrics;
  };
  const Case cases[] = {
      {"A/B/A: two switches, only the 20 minutes are deep work, one hour of span",
       {run(A, 0, 20), run(B, 20, 25), run(A, 50, 60)},
       {2'100'000, 2, 1, 1.0f}},
      {"tabs of one browser on three domains are no switch",
       {run(kChrome, 0, 5, "a.com"), run(kChrome, 5, 10, "b.com"), run(kChrome, 10, 15, "c.com")},
       {900'000, 0, 0, 0.25f}},
      {"IDE: P then Q switches, Q then Q does not",
       {run(kCode, 0, 1, "P"), run(kCode, 1, 2, "Q"), run(kCode, 2, 3, "Q")},
       {180'000, 1, 0, 0.05f}},
      {"IDE: no project then a project switches, two without do not",
       {run(kCode, 0, 1), run(kCode, 1, 2), run(kCode, 2, 3, "P")},
       {180'000, 1, 0, 0.05f}},
      {"deep work from exactly 900000 ms, 899999 is not",
       {{A, {}, 900'000, 0, 900'000}, {B, {}, 899'999, 900'000, 1'799'999}},
       {1'799'999, 1, 1, 1'799'999.0f / 3'600'000.0f}},
      {"span runs to the last row's end, not the latest end",
       {run(A, 0, 60), run(B, 10, 20)},
       {4'200'000, 1, 1, 20.0f / 60.0f}},
      {"no sessions", {}, {}},
  };
  for (const auto& c : cases) EXPECT_EQ(compute_switch_metrics(c.sessions), c.metrics) << c.what;
}

TEST(ContextSwitchStats, LoadLevelThresholdsAndTheZeroRecord) {
  struct Case {
    SwitchMetrics metrics;
    ContextSwitchStats stats;
  };
  const Case cases[] = {
      {{2'100'000, 2, 1, 1.0f}, {2, 1'050'000, 1, LoadLevel::Low, 2.0f}},
      {{600'000, 49, 0, 10.0f}, {49, 12'244, 0, LoadLevel::Low, 4.9f}},
      {{600'000, 5, 0, 1.0f}, {5, 120'000, 0, LoadLevel::Medium, 5.0f}},
      {{600'000, 15, 0, 1.0f}, {15, 40'000, 0, LoadLevel::High, 15.0f}},
      // One long session: no switch, so even its deep-work block reads 0.
      {{7'200'000, 0, 1, 2.0f}, {0, 0, 0, LoadLevel::Low, 0.0f}},
      // Switches without a positive span have no rate.
      {{30'000, 1, 0, 0.0f}, {1, 30'000, 0, LoadLevel::Low, 0.0f}},
  };
  for (const auto& c : cases) EXPECT_EQ(context_switch_stats(c.metrics), c.stats) << c.metrics.switch_count;
}

TEST(ContextSwitchStats, RatesAreWrittenAsTheirOwn32BitText) {
  // Two switches over 0.75 h: 2.6666667, not 2.6666666666666665; zero as 0.0.
  EXPECT_EQ(support::to_json_text(support::to_json(context_switch_stats({1'000'000, 2, 0, 0.75f}))),
            R"({"switchCount":2,"avgSessionMs":500000,"deepWorkBlocks":0,"loadLevel":"low","switchesPerHour":2.6666667})");
  EXPECT_EQ(support::to_json_text(support::to_json(context_switch_stats({}))),
            R"({"switchCount":0,"avgSessionMs":0,"deepWorkBlocks":0,"loadLevel":"low","switchesPerHour":0.0})");
}
