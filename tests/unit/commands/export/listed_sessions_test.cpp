// Handing a left-out row's events to the listed rows of its application.
#include <gtest/gtest.h>

#include "commands/export/listed_sessions.h"

using namespace tamrix::commands::export_data;

namespace {

SessionExport row(const std::string& bundle, int64_t start, int64_t end, std::vector<EventExport> events = {}) {
  SessionExport s;
  s.bundle_id = bundle;
  s.start_time = start;
  s.end_time = end;
  s.events = std::move(events);
  return s;
}

EventExport keys(int64_t at, int64_t count) { return {"keystroke", at, R"({"count":5})", count}; }
EventExport clicks(int64_t at, int64_t count) { return {"mouse_click", at, std::nullopt, count}; }
EventExport activated(int64_t at) { return {"app_activated", at, std::nullopt, 1}; }

std::vector<int64_t> times(const SessionExport& s) {
  std::vector<int64_t> out;
  for (const auto& e : s.events) out.push_back(e.timestamp);
  return out;
}

}  // namespace

TEST(ListedSessions, EachEventGoesToTheRowOfItsApplicationOpenAtItsTime) {
  std::vector<SessionExport> listed{row("b", 1'000, 30'000, {keys(20'000, 2)}), row("other", 30'000, 40'000),
                                    row("b", 40'000, 60'000)};
  hand_over_events(listed, {row("b", 0, 60'000,
                                {activated(0), keys(5'000, 12), clicks(35'000, 3), keys(50'000, 4)})});
  // An event before the first tab row, or between two, goes to the next one,
  // which started while the left-out row was open.
  EXPECT_EQ(times(listed[0]), (std::vector<int64_t>{0, 5'000, 20'000}));
  EXPECT_EQ(listed[0].keystrokes, 12);
  EXPECT_EQ(listed[0].clicks, 0);
  EXPECT_TRUE(listed[1].events.empty());
  EXPECT_EQ(times(listed[2]), (std::vector<int64_t>{35'000, 50'000}));
  EXPECT_EQ(listed[2].keystrokes, 4);
  EXPECT_EQ(listed[2].clicks, 3);
}

TEST(ListedSessions, NothingIsHandedOverPastTheLeftOutRowOrToAnotherApplication) {
  std::vector<SessionExport> listed{row("b", 100'000, 200'000), row("c", 0, 50'000)};
  hand_over_events(listed, {row("b", 0, 50'000, {keys(10'000, 3)}), row("d", 0, 50'000, {keys(10'000, 1)})});
  EXPECT_TRUE(listed[0].events.empty());
  EXPECT_TRUE(listed[1].events.empty());
  EXPECT_EQ(listed[0].keystrokes + listed[1].keystrokes, 0);
}
