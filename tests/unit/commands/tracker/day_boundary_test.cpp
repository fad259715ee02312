// Which day a key belongs to, and what a malformed count adds, asked of every
// report that counts keys: the summary, the timeline, the score's inputs and
// both exports must agree. They used to differ across midnight: the summary
// counted a session's keys typed after it on the next day, the others
// dropped them.
#include <gtest/gtest.h>

#include <regex>

#include "../report_day.h"
#include "commands/tracker/productivity_inputs.h"

using namespace tamrix;
using namespace tamrix::testkit::reports;

namespace {

struct Counts {
  int64_t summary = 0, timeline = 0, score = 0, json_export = 0, markdown_export = 0;
  bool operator==(const Counts&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Counts& c) {
  return out << "summary " << c.summary << ", timeline " << c.timeline << ", score " << c.score << ", json "
             << c.json_export << ", markdown " << c.markdown_export;
}

Counts keys_of(ReportDay& day, const std::string& date) {
  Counts c;
  const Json summary = day.ok("tracker_get_daily_summary", {{"date", date}});
  if (summary.is_object()) c.summary = summary["totalKeystrokes"].get<int64_t>();
  for (const auto& s : day.ok("tracker_get_timeline", {{"startDate", date}, {"endDate", date}}))
    c.timeline += s["keystrokeCount"].get<int64_t>();
  auto conn = day.pool().get_connection();
  for (const auto& item : commands::tracker::collect_productivity_inputs(*conn, date, date).input_items)
    c.score += item.keystrokes;
  // A day without sessions is no date to export.
  const auto exported = day.call("export_for_llm", {{"startDate", date}, {"endDate", date}, {"format", "json"}});
  if (!exported.is_ok()) {
    EXPECT_EQ(exported.error(), "No dates in range");
    return c;
  }
  const Json document = Json::parse(exported.value().get<std::string>());
  for (const auto& d : document["days"]) c.json_export += d["summary"]["keystrokes"].get<int64_t>();
  const std::string markdown = day.ok("export_to_markdown", {{"startDate", date}, {"endDate", date}});
  std::smatch keys;
  if (std::regex_search(markdown, keys, std::regex(R"(\*\*Keys:\*\* (\d+))"))) c.markdown_export = std::stoll(keys[1]);
  return c;
}

TEST(DayBoundary, EveryReportCountsADaysKeysAlike) {
  const int64_t before_midnight = local_ms(2025, 3, 5, 23, 50, 0), after_midnight = local_ms(2025, 3, 6, 0, 10, 0);
  struct Key {
    std::optional<std::string> metadata;
    std::string date;
    bool in_session = true;  // false: the row names no session
  };
  struct Case {
    const char* what;
    std::vector<Key> keys;  // of a Terminal session from 23:50 to 00:10, dated the first day
    int64_t first_day;
    bool session_dated = true;  // false: the session's date is no text
  };
  const Case cases[] = {
      {"keys of the session's own day", {{R"({"count":5})", "2025-03-05"}, {R"({"count":7})", "2025-03-05"}}, 12},
      {"keys after midnight stay with the session's day",
       {{R"({"count":5})", "2025-03-05"}, {R"({"count":3})", "2025-03-06"}},
       8},
      {"an event's own date is never asked", {{R"({"count":4})", "2025-01-01"}, {R"({"count":1})", "2025-03-06"}}, 5},
      {"keys naming no session are on no day",
       {{R"({"count":5})", "2025-03-05"}, {R"({"count":20})", "2025-03-05", false}, {R"({"count":30})", "2025-03-06", false}},
       5},
      {"a session whose date is no text takes its keys off every day", {{R"({"count":5})", "2025-03-05"}}, 0, false},
      {"metadata without a count, or not JSON, is one press",
       {{std::nullopt, "2025-03-05"}, {"{broken", "2025-03-05"}, {R"({"other":9})", "2025-03-05"}},
       3},
      {"a count that is no whole number adds nothing",
       {{R"({"count":"x"})", "2025-03-05"}, {R"({"count":2.5})", "2025-03-05"}, {R"({"count":6})", "2025-03-05"}},
       6},
      {"a whole number written as text counts", {{R"({"count":"4"})", "2025-03-05"}}, 4},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ReportDay day;
    const int64_t session = day.row("Terminal", kTerminal, "app", {}, before_midnight, after_midnight);
    for (const auto& key : c.keys) {
      if (key.in_session)
        day.input(session, "keystroke", key.metadata, key.date);
      else
        day.rows.event({"keystroke", "Terminal", kTerminal, before_midnight, key.date, key.metadata, {}, {}, std::nullopt});
    }
    if (!c.session_dated) {
      auto conn = day.pool().get_connection();
      conn->execute("UPDATE app_sessions SET date = x'00' WHERE id = " + std::to_string(session));
    }
    // The next morning's session has keys of its own day only.
    const int64_t morning =
        day.row("Terminal", kTerminal, "app", {}, local_ms(2025, 3, 6, 8, 0, 0), local_ms(2025, 3, 6, 8, 30, 0));
    day.input(morning, "keystroke", R"({"count":7})", "2025-03-06");
    const int64_t n = c.first_day;
    EXPECT_EQ(keys_of(day, "2025-03-05"), (Counts{n, n, n, n, n}));
    EXPECT_EQ(keys_of(day, "2025-03-06"), (Counts{7, 7, 7, 7, 7}));
  }
}

}  // namespace
