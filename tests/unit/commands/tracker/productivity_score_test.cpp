// The productivity score: its arithmetic over plain inputs, then one seeded
// day through the command.
#include "commands/tracker/productivity_score.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "../report_day.h"
#include "commands/helpers/session_kind.h"
#include "commands/tracker/productivity_inputs.h"
#include "database/rows.h"
#include "database/schema.h"
#include "types/defaults/category.h"

using namespace tamrix;
using namespace tamrix::commands::tracker;
using namespace tamrix::testkit::reports;

namespace {

ProductivityInputs only_time(int64_t p, int64_t n, int64_t d) {
  ProductivityInputs in;
  in.productive_ms = p;
  in.neutral_ms = n;
  in.distracting_ms = d;
  return in;
}

ProductivityInputs switching(int32_t switches, float hours) {
  ProductivityInputs in;
  in.switch_count = switches;
  in.span_hours = hours;
  return in;
}

}  // namespace

TEST(ProductivityScore, TheWorkedHourScoresExactly) {
  ProductivityInputs in = only_time(kHour, 0, 0);
  in.deep_work_active_ms = {3'000'000};
  in.switch_count = 2;
  in.span_hours = 1.0f;
  in.input_items = {{"Development", kHour, 200, 60}};
  const auto b = compute_productivity_score(scoring_config(), in);
  EXPECT_EQ(support::to_json_text(support::to_json(b)),
            R"({"timeScore":100.0,"deepWorkScore":51.66666666666667,"focusScore":100.0,"inputScore":75.0,)"
            R"("timeContribution":50.0,"deepWorkContribution":10.333333333333336,"focusContribution":20.0,)"
            R"("inputContribution":7.5,"finalScore":87.83333333333334,"label":"excellent"})");
}

TEST(ProductivityScore, NothingTrackedIsMixedFifty) {
  const auto b = compute_productivity_score(scoring_config(), {});
  EXPECT_EQ(support::to_json_text(support::to_json(b)),
            R"({"timeScore":50.0,"deepWorkScore":0.0,"focusScore":100.0,"inputScore":50.0,)"
            R"("timeContribution":25.0,"deepWorkContribution":0.0,"focusContribution":20.0,)"
            R"("inputContribution":5.0,"finalScore":50.0,"label":"mixed"})");
}

TEST(ProductivityScore, ComponentCurves) {
  const auto config = scoring_config();
  struct Case {
    const char* what;
    ProductivityInputs in;
    double ScoreBreakdown::*component;
    double expected;
  };
  ProductivityInputs seven = only_time(7 * kHour, 0, 0);
  seven.deep_work_active_ms.assign(7, 0);
  ProductivityInputs browsing = only_time(kHour, 0, 0);
  browsing.input_items = {{"Browsers", kHour, 0, 0}, {"Other", kHour, 0, 0}};
  ProductivityInputs quiet = only_time(kHour, 0, 0);
  quiet.input_items = {{"Design", kHour, 25, 0}, {"Productivity", 0, 100, 100}};
  const Case cases[] = {
      {"2 h productive, 1 h neutral, 1 h distracting", only_time(2 * kHour, kHour, kHour), &ScoreBreakdown::time_score,
       62.5},
      {"only distracting time", only_time(0, 0, kHour), &ScoreBreakdown::time_score, 0},
      {"only neutral time", only_time(0, kHour, 0), &ScoreBreakdown::time_score, 50},
      {"seven blocks count as five", seven, &ScoreBreakdown::deep_work_score, 50},
      {"15 switches in 2 h", switching(15, 2), &ScoreBreakdown::focus_score, 87.5},
      {"12 per hour", switching(12, 1), &ScoreBreakdown::focus_score, 67},
      {"15 per hour", switching(15, 1), &ScoreBreakdown::focus_score, 55},
      {"20 per hour", switching(20, 1), &ScoreBreakdown::focus_score, 40},
      {"30 per hour", switching(30, 1), &ScoreBreakdown::focus_score, 25},
      {"no span", switching(30, 0), &ScoreBreakdown::focus_score, 100},
      {"browser and other items do not score", browsing, &ScoreBreakdown::input_score, 50},
      // 25 keys/h of Design is half its low mark; a zero-length item is skipped.
      {"below the low mark", quiet, &ScoreBreakdown::input_score, 25},
  };
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(compute_productivity_score(config, c.in).*c.component, c.expected) << c.what;
}

TEST(ProductivityScore, LabelsRoundHalfAwayAndChangesTruncate) {
  EXPECT_EQ(score_label(79.5), "excellent");
  EXPECT_EQ(score_label(79.49), "good");
  EXPECT_EQ(score_label(59.5), "good");
  EXPECT_EQ(score_label(39.5), "mixed");
  EXPECT_EQ(score_label(19.5), "low");
  EXPECT_EQ(score_label(19.49), "very_low");
  EXPECT_EQ(score_change(87.83, 60.9), 27);
  EXPECT_EQ(score_change(0.9, 100), -100);
  EXPECT_EQ(score_change(100, 0), 100);
}

TEST(ProductivityScore, PreviousWindowHasAsManyDaysJustBefore) {
  using Window = std::optional<std::pair<std::string, std::string>>;
  EXPECT_EQ(previous_window("2025-03-05", "2025-03-05"), (Window{{"2025-03-04", "2025-03-04"}}));
  EXPECT_EQ(previous_window("2025-03-03", "2025-03-09"), (Window{{"2025-02-24", "2025-03-02"}}));
  EXPECT_EQ(previous_window("2025-03-01", "2025-03-31"), (Window{{"2025-01-29", "2025-02-28"}}));
  EXPECT_EQ(previous_window("2025-3-5", "2025-03-05"), std::nullopt);
  EXPECT_EQ(previous_window("0000-01-01", "0000-01-01"), std::nullopt);
}

TEST(ProductivityClass, OverridesThenDomainThenApplicationThenGuess) {
  ReportDay day;  // the built-in default tables
  ProductivityOverrides overrides{{{kChrome, std::nullopt}, "neutral"}, {{kChrome, "docs.example"}, "productive"}};
  EXPECT_EQ(resolve_productivity(overrides, kChrome, std::string("docs.example")), "productive");
  // The browser's own override covers its domains, the default table's
  // distracting youtube.com included.
  EXPECT_EQ(resolve_productivity(overrides, kChrome, std::string("youtube.com")), "neutral");
  EXPECT_EQ(resolve_productivity({}, kFirefox, std::string("youtube.com")), "distracting");
  EXPECT_EQ(resolve_productivity({}, kFirefox, std::string("unknown.example")), "neutral");
  EXPECT_EQ(resolve_productivity({}, kCode, std::string("tamrix")), "productive");
  EXPECT_EQ(resolve_productivity({}, "org.example.music-box", std::nullopt), "distracting");  // guessed Entertainment
}

// The seeded morning plus a Development session with input:
//   productive  github.com 40 + tamrix 60 + Terminal 30 = 130 min
//   distracting youtube.com 20 + Spotify 30             =  50 min
// The app rows of Chrome and VS Code cover the same minutes as their tabs and
// project and are not counted again: 180 minutes, not 300.
struct ScoredDay : ReportDay {
  Ids ids = seed_morning();
  ScoredDay() {
    // Terminal, 30 minutes: 101 keystrokes (a row with broken metadata and
    // one of valid JSON without a count count 1 each) and 20 clicks, in five
    // rows; each must not add the session's 30 minutes again.
    input(ids.terminal, "keystroke", R"({"count":60})");
    input(ids.terminal, "keystroke", R"({"count":39})");
    input(ids.terminal, "keystroke", "not json");
    input(ids.terminal, "keystroke", R"({"other":5})");
    input(ids.terminal, "mouse_click", R"({"count":20})");
    // The day before: one distracting hour (time 0, deep 0, focus 100, input 50).
    row("Spotify", kSpotify, "app", {}, local_ms(2025, 3, 4, 20, 0), local_ms(2025, 3, 4, 21, 0));
  }
};

TEST(ProductivityScoreCommand, CountsEveryMinuteOnceAndComparesWithTheDayBefore) {
  ScoredDay day;
  const Json score = day.ok("tracker_get_productivity_score", {{"startDate", "2025-03-05"}, {"endDate", "2025-03-05"}});
  // time  (130 - 50) / 180 x 50 + 50
  // deep  3 blocks (40, 60 - 10 idle, 30 min) of 120 active min: 3/5 x 50 + 120/130 x 50
  // focus 3 switches over 3 h; input: 202 keys/h of Development gives 75.5
  // final 36.111… + 15.230… + 20 + 7.55 = 78.89…; the day before scored 25.
  EXPECT_EQ(support::to_json_text(score),
            R"({"score":78.89188034188034,"label":"good","productiveMs":7800000,"neutralMs":0,)"
            R"("distractingMs":3000000,"totalMs":10800000,"changeFromPrevious":53,"breakdown":{)"
            R"("timeScore":72.22222222222223,"deepWorkScore":76.15384615384616,"focusScore":100.0,"inputScore":75.5,)"
            R"("timeContribution":36.111111111111114,"deepWorkContribution":15.230769230769234,"focusContribution":20.0,)"
            R"("inputContribution":7.550000000000001,"finalScore":78.89188034188034,"label":"good"}})");
  EXPECT_EQ(day.ok("tracker_get_productivity_score", {{"startDate", "2025-03-05"}}), score);  // end defaults to today
}

TEST(ProductivityScoreCommand, NoChangeWithoutAPreviousWindowOrTrackedTime) {
  ScoredDay day;
  // Nothing on 2025-03-03, so the 4th has no change; a week with data before it
  // would, an empty range or a malformed date never does.
  EXPECT_FALSE(day.ok("tracker_get_productivity_score", {{"startDate", "2025-03-04"}, {"endDate", "2025-03-04"}})
                   .contains("changeFromPrevious"));
  const Json empty = day.ok("tracker_get_productivity_score", {{"startDate", "2025-03-06"}, {"endDate", "2025-03-01"}});
  EXPECT_EQ(empty["totalMs"], 0);
  EXPECT_EQ(empty["score"], 50.0);
  EXPECT_FALSE(empty.contains("changeFromPrevious"));
  const Json loose = day.ok("tracker_get_productivity_score", {{"startDate", "2025-3-5"}, {"endDate", "2025-03-05"}});
  EXPECT_FALSE(loose.contains("changeFromPrevious"));
  EXPECT_FALSE(day.call("tracker_get_productivity_score", {{"startDate", 5}}).is_ok());
}

TEST(ProductivityScoreCommand, OverridesDecideTheClassOfAWholeBrowser) {
  ScoredDay day;
  day.exec("INSERT INTO app_categories (bundle_id, app_name, category, productivity_type, sub_app, updated_at) "
           "VALUES ('com.google.Chrome', 'Google Chrome', 'Browsers', 'neutral', NULL, 0)");
  const Json score = day.ok("tracker_get_productivity_score", {{"startDate", "2025-03-05"}, {"endDate", "2025-03-05"}});
  EXPECT_EQ(score["productiveMs"], 90 * kMinute);
  EXPECT_EQ(score["neutralMs"], 60 * kMinute);
  EXPECT_EQ(score["distractingMs"], 30 * kMinute);
}

namespace {

// The input items as they were read before only the applications that can
// score were: every session of the range with two look-ups of its events of
// the range.
std::vector<InputItem> items_over_every_session(database::Connection& conn, const std::string& start,
                                                const std::string& end) {
  const auto sum = [](const char* type) {
    return "(SELECT SUM(" + database::EVENT_WHOLE_COUNT_EXPRESSION +
           ") FROM activity_events e WHERE e.session_id = s.id AND e.type = '" + type + "')";
  };
  const std::string sql = "WITH per_session AS (SELECT s.bundle_id, s.sub_app, s.duration_ms, " + sum("keystroke") +
                          " AS k, " + sum("mouse_click") + " AS c FROM app_sessions s WHERE s.date >= ?1 AND " +
                          "s.date <= ?2 AND " + commands::helpers::session_kind_condition("s") +
                          ") SELECT bundle_id, sub_app, SUM(duration_ms), COALESCE(SUM(k), 0), COALESCE(SUM(c), 0) "
                          "FROM per_session GROUP BY bundle_id, sub_app";
  const auto overrides = load_productivity_overrides(conn);
  const auto& kept = scoring_config().input_categories;
  std::vector<InputItem> items;
  SQLite::Statement stmt(conn.db(), sql);
  stmt.bind(1, start);
  stmt.bind(2, end);
  while (stmt.executeStep()) {
    const auto bundle = database::read_text(stmt, 0);
    const std::string category(types::defaults::category_name(types::defaults::guess_category(bundle)));
    if (resolve_productivity(overrides, bundle, database::read_opt_text(stmt, 1)) != "productive") continue;
    if (std::find(kept.begin(), kept.end(), category) == kept.end()) continue;
    items.push_back({category, database::read_i64(stmt, 2), database::read_i64(stmt, 3), database::read_i64(stmt, 4)});
  }
  return items;
}

std::string item_text(const std::vector<InputItem>& items) {
  std::string out;
  for (const auto& i : items)
    out += i.category + " " + std::to_string(i.duration_ms) + " " + std::to_string(i.keystrokes) + " " +
           std::to_string(i.clicks) + "\n";
  return out;
}

}  // namespace

// Two days where each application and each project types at its own rate:
// reading only the applications that can score must give the items (and so
// the score) that reading every session gave, range by range.
TEST(ProductivityInputs, ReadingOnlyScoringApplicationsKeepsTheItemsOfEverySession) {
  ReportDay day;
  const auto on = [](int d, int h, int mi) { return local_ms(2025, 3, d, h, mi, 0); };
  const char* idea = "com.jetbrains.intellij";  // Development, with projects
  const char* notion = "notion.id";              // Productivity
  const std::string odd = "org.example.\xff" "terminal";  // Development, not valid UTF-8
  day.row("IntelliJ IDEA", idea, "app", {}, on(4, 9, 0), on(4, 11, 0));
  const auto alpha = day.row("IntelliJ IDEA", idea, "project", "alpha", on(4, 9, 0), on(4, 9, 30));
  const auto beta = day.row("IntelliJ IDEA", idea, "project", "beta", on(4, 9, 30), on(4, 11, 0));
  const auto alpha2 = day.row("IntelliJ IDEA", idea, "project", "alpha", on(5, 9, 0), on(5, 10, 0));
  day.input(alpha, "keystroke", R"({"count":400})");
  day.input(beta, "keystroke", R"({"count":20})");
  day.input(beta, "mouse_click", R"({"count":300})");
  day.input(alpha2, "keystroke", R"({"count":50})");
  // Past midnight: its later keys are dated the next day, and stay with its day.
  const auto late = day.row("Terminal", kTerminal, "app", {}, on(4, 23, 40), on(5, 0, 20));
  day.input(late, "keystroke", R"({"count":90})");
  day.input(late, "keystroke", R"({"count":30})", "2025-03-05");
  const auto morning = day.row("Terminal", kTerminal, "app", {}, on(5, 8, 0), on(5, 8, 45));
  day.input(morning, "keystroke", "not json");
  day.input(morning, "keystroke", R"({"other":5})");
  day.input(morning, "mouse_click", R"({"count":12})");
  day.rows.input("keystroke", "Terminal", kTerminal, on(5, 8, 10), 1000);  // no session: nobody's
  const auto notes = day.row("Notion", notion, "app", {}, on(5, 12, 0), on(5, 13, 0));
  day.input(notes, "mouse_click", R"({"count":80})");
  // Typing that never scores: a browser's tab, an application guessed Other.
  const auto tab = day.row("Google Chrome", kChrome, "browser_tab", "github.com", on(4, 14, 0), on(4, 15, 0));
  day.input(tab, "keystroke", R"({"count":700})");
  const auto code = day.row("Code", kCode, "project", "tamrix", on(5, 14, 0), on(5, 15, 0));
  day.input(code, "keystroke", R"({"count":900})");

  auto conn = day.pool().get_connection();
  for (const auto& [start, end] : std::vector<std::pair<std::string, std::string>>{
           {"2025-03-04", "2025-03-04"}, {"2025-03-05", "2025-03-05"}, {"2025-03-04", "2025-03-05"}}) {
    SCOPED_TRACE(start + ".." + end);
    const auto expected = items_over_every_session(*conn, start, end);
    const auto in = collect_productivity_inputs(*conn, start, end);
    EXPECT_EQ(item_text(in.input_items), item_text(expected));
    ProductivityInputs old = in;
    old.input_items = expected;
    EXPECT_EQ(compute_productivity_score(scoring_config(), in).input_score,
              compute_productivity_score(scoring_config(), old).input_score);
    EXPECT_FALSE(expected.empty());
  }

  // An identifier that is not valid UTF-8 is still read (every application
  // then is).
  const auto odd_row = day.row("odd", odd, "app", {}, on(6, 9, 0), on(6, 10, 0));
  day.input(odd_row, "keystroke", R"({"count":250})");
  const auto in = collect_productivity_inputs(*conn, "2025-03-06", "2025-03-06");
  EXPECT_EQ(item_text(in.input_items), "Development 3600000 250 0\n");
}
