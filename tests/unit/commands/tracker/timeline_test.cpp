// The timeline and the context-switch statistics over the seeded morning.
#include <gtest/gtest.h>

#include "../report_day.h"

using namespace tamrix;
using namespace tamrix::testkit::reports;

namespace {

struct Timeline : ReportDay {
  Ids ids = seed_morning();

  Json timeline(const char* start = "2025-03-05", const char* end = "2025-03-05") {
    return ok("tracker_get_timeline", {{"startDate", start}, {"endDate", end}});
  }
};

}  // namespace

TEST(TimelineCommand, ListsEachApplicationOnceInStartOrderWithItsInput) {
  Timeline day;
  // Five seconds of Slack: listed here, too short for the switch metrics.
  const int64_t blink = day.row("Slack", "com.tinyspeck.slackmacgap", "app", {}, at(11, 10), at(11, 10, 5));
  day.input(day.ids.terminal, "keystroke", R"({"count":12})");
  day.input(day.ids.terminal, "keystroke", R"({"count":3})");
  day.input(day.ids.terminal, "keystroke", R"({"other":1})");  // no count: one press, as everywhere
  day.input(day.ids.terminal, "mouse_click", R"({"count":4})", "2025-03-06");  // after midnight: still the session's
  const Json list = day.timeline();
  // Chrome's and VS Code's own rows are left out: their tabs and project stand for them.
  EXPECT_EQ(ids_of(list), (std::vector<int64_t>{day.ids.github, day.ids.youtube, day.ids.tamrix, day.ids.terminal,
                                                blink, day.ids.spotify}));
  EXPECT_EQ(list[3]["keystrokeCount"], 16);
  EXPECT_EQ(list[3]["clickCount"], 4);
  EXPECT_EQ(list[0]["keystrokeCount"], 0);
  // No idle periods on the timeline, even where the session has some.
  EXPECT_EQ(support::to_json_text(list[2]),
            R"({"id":)" + std::to_string(day.ids.tamrix) +
                R"(,"appName":"Code","bundleId":"com.microsoft.VSCode","sessionType":"project",)"
                R"("startTime":)" + std::to_string(at(10, 0)) + R"(,"endTime":)" + std::to_string(at(11, 0)) +
                R"(,"durationMs":3600000,"date":"2025-03-05","subApp":"tamrix","subAppContext":null,)"
                R"("keystrokeCount":0,"clickCount":0,"idlePeriods":[],"isBrowser":false,"isIde":true})");
  EXPECT_EQ(day.ok("tracker_get_timeline", {{"startDate", "2025-03-05"}}), list);  // end defaults to today
  EXPECT_EQ(day.timeline("2025-03-06", "2025-03-05"), Json::array());
}

TEST(TimelineCommand, AMalformedMetadataRowElsewhereLeavesTheDayIntact) {
  Timeline day;
  day.input(day.ids.terminal, "keystroke", R"({"count":7})");
  day.input(day.ids.terminal, "keystroke", "{broken");  // today: one press, as everywhere
  const int64_t february = day.row("Terminal", kTerminal, "app", {}, local_ms(2025, 2, 10, 9, 0),
                                    local_ms(2025, 2, 10, 10, 0));
  day.input(february, "mouse_click", "{\"count\":");
  const Json list = day.timeline();
  ASSERT_EQ(list.size(), 5u);
  EXPECT_EQ(list[3]["keystrokeCount"], 8);
  // February itself still answers, its broken row counting one.
  const Json feb = day.timeline("2025-02-01", "2025-02-28");
  ASSERT_EQ(feb.size(), 1u);
  EXPECT_EQ(feb[0]["clickCount"], 1);
}

TEST(ContextSwitchStatsCommand, CountsTheSeededMorning) {
  Timeline day;
  day.row("Slack", "com.tinyspeck.slackmacgap", "app", {}, at(11, 10), at(11, 10, 5));  // too short to count
  day.exec("INSERT INTO app_sessions (app_name, bundle_id, session_type, start_time, end_time, duration_ms, date) "
           "VALUES ('Terminal', 'com.apple.Terminal', 'app', " + std::to_string(at(12, 0)) +
           ", NULL, 600000, '2025-03-05')");  // no end: not read
  // github, youtube (same browser), tamrix, Terminal, Spotify: three switches
  // in three hours; every one of the five sessions lasts 15 minutes or more.
  EXPECT_EQ(support::to_json_text(day.ok("tracker_get_context_switch_stats",
                                         {{"startDate", "2025-03-05"}, {"endDate", "2025-03-05"}})),
            R"({"switchCount":3,"avgSessionMs":3600000,"deepWorkBlocks":5,"loadLevel":"low","switchesPerHour":1.0})");
  EXPECT_EQ(support::to_json_text(day.ok("tracker_get_context_switch_stats", {{"startDate", "2025-03-06"}})),
            R"({"switchCount":0,"avgSessionMs":0,"deepWorkBlocks":0,"loadLevel":"low","switchesPerHour":0.0})");
}
