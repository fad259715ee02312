// The export commands end to end on one fixture range of three days, with
// both renderings compared byte for byte against golden files
// (TAMRIX_UPDATE_GOLDEN=1 rewrites them), and the range errors.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>

#include "commands/export/build_export_data.h"
#include "commands/export/commands.h"
#include "commands/export/json_document.h"
#include "unit/commands/export/export_fixture.h"

using namespace tamrix;
using namespace tamrix::testkit::export_kit;
namespace ex = tamrix::commands::export_data;

namespace {

const std::filesystem::path kGolden = std::filesystem::path(TAMRIX_SOURCE_DIR) / "tests/unit/commands/export/golden";

int64_t at(int day, int h, int m, int s = 0) { return local_ms(2024, 3, day, h, m, s); }

// Monday 2024-03-04 to Wednesday 2024-03-06 (Tuesday untracked): a browser
// with its tabs, an IDE with a project in git, a plain application with the
// user's category, idle gaps, an open row, odd event counts, a minimum goal,
// a weekly category limit and pomodoro sessions.
void seed_three_days(ExportFixture& f) {
  const std::string chrome = "com.google.Chrome";
  const std::string code = "com.microsoft.VSCode";

  const auto browser = f.session("Google Chrome", chrome, "app", {}, {}, at(4, 9, 0), at(4, 9, 30));
  f.event(browser, "app_activated", at(4, 9, 0));
  f.event(browser, "keystroke", at(4, 9, 5), R"({"count":12})");
  f.event(browser, "mouse_click", at(4, 9, 6), R"({"count":3})");
  const auto pulls = f.session("Google Chrome", chrome, "browser_tab", "github.com",
                               R"({"title":"Pull requests · tamrix","url":"https://github.com/tamrix/tamrix/pulls"})",
                               at(4, 9, 0, 1), at(4, 9, 10));
  f.event(pulls, "keystroke", at(4, 9, 2), R"({"count":5})");
  f.session("Google Chrome", chrome, "browser_tab", "youtube.com",
            R"({"title":"Lo-fi \"beats\" \\ live\tstream","url":"https://www.youtube.com/watch?v=1"})", at(4, 9, 10),
            at(4, 9, 20));
  f.session("Google Chrome", chrome, "browser_tab", "github.com",
            R"({"title":"Issues · tamrix","url":"https://github.com/tamrix/tamrix/issues"})", at(4, 9, 20),
            at(4, 9, 30));

  const std::string project =
      R"({"ideName":"Visual Studio Code","windowTitle":"main.cpp — tamrix — Visual Studio Code",)"
      R"("projectPath":"/home/dev/tamrix","gitRepo":"https://github.com/tamrix/tamrix.git","gitBranch":"main"})";
  f.session("Visual Studio Code", code, "app", {}, {}, at(4, 10, 0), at(4, 11, 0));
  const auto first =
      f.session("Visual Studio Code", code, "project", "tamrix", project, at(4, 10, 0, 1), at(4, 10, 30));
  f.event(first, "app_activated", at(4, 10, 0, 1),
          R"({"windowTitle":"main.cpp (Working Tree) — tamrix — Visual Studio Code"})");
  f.event(first, "keystroke", at(4, 10, 10), R"({"count":40})");
  const auto second = f.session("Visual Studio Code", code, "project", "tamrix", project, at(4, 10, 30), at(4, 11, 0));
  f.event(second, "app_activated", at(4, 10, 30), R"({"fileName":"export.cpp"})");
  f.event(second, "keystroke", at(4, 10, 40), R"({"count":25})");
  f.event(second, "keystroke", at(4, 10, 41), "not json");  // one press
  // A user row without a class is passed over: the defaults decide.
  f.category_row(code, "tamrix", "Productivity", std::nullopt);

  const auto chat = f.session("Slack", "com.tinyspeck.slackmacgap", "app", {}, {}, at(4, 11, 10), at(4, 11, 20));
  f.event(chat, "mouse_click", at(4, 11, 12), R"({"count":2})");
  f.category_row("com.tinyspeck.slackmacgap", std::nullopt, "Communication", "distracting");
  f.pomodoro(at(4, 13, 0), at(4, 13, 10), "cancelled", 600'000, 0, 0);

  const auto shell = f.session("Terminal", "com.apple.Terminal", "app", {}, {}, at(6, 14, 0), at(6, 14, 45));
  f.event(shell, "keystroke", at(6, 14, 5), R"({"count":2.5})");  // not a whole count: listed, counting nothing
  f.event(shell, "keystroke", at(6, 14, 6), R"({"count":7})");
  // Still open, never written: no end, no duration, a context that is not JSON.
  f.session("Google Chrome", chrome, "browser_tab", "news.example", "{broken", at(6, 15, 0), std::nullopt,
            std::nullopt);
  f.pomodoro(at(6, 10, 0), at(6, 10, 50), "completed", 2'700'000, 300'000, 2);
  f.pomodoro(at(6, 16, 0), std::nullopt, "running", 600'000, 0, 0);

  f.goal("minimum", "app", code, 45 * kMinute);
  f.goal("limit", "category", "Entertainment", 30 * kMinute, "weekly");
  f.clock->set_now(local_ms(2024, 3, 7, 10, 0) + 250);
}

void expect_golden(const std::string& name, const std::string& actual) {
  const auto path = kGolden / name;
  if (const char* update = std::getenv("TAMRIX_UPDATE_GOLDEN"); update && std::string_view(update) == "1") {
    std::filesystem::create_directories(kGolden);
    testkit::write_text(path, actual);
  }
  ASSERT_TRUE(std::filesystem::exists(path)) << path;
  EXPECT_EQ(testkit::read_text(path), actual) << "golden " << name << " differs";
}

std::vector<std::string> progress_texts(const testkit::FakeShell& shell) {
  std::vector<std::string> out;
  for (const auto& e : shell.emitted())
    if (e.event == "export:progress") out.push_back(support::to_json_text(e.payload));
  return out;
}

// export_for_llm's Markdown of the range, or "" with a failure.
std::string markdown_of(ExportFixture& f, const std::string& start, const std::string& end) {
  auto reply = f.call("export_for_llm", {{"startDate", start}, {"endDate", end}, {"format", "markdown"}});
  EXPECT_TRUE(reply.is_ok()) << reply.error();
  return reply.is_ok() ? reply.value().get<std::string>() : "";
}

void expect_lines(const std::string& markdown, std::initializer_list<const char*> lines) {
  for (const char* line : lines) EXPECT_NE(markdown.find(line), std::string::npos) << line << "\n" << markdown;
}

}  // namespace

TEST(Export, ThreeDaysRenderAsTheGoldenMarkdownAndJson) {
  ExportFixture f;
  seed_three_days(f);

  auto markdown =
      f.call("export_for_llm", {{"startDate", "2024-03-04"}, {"endDate", "2024-03-06"}, {"format", "markdown"}});
  ASSERT_TRUE(markdown.is_ok()) << markdown.error();
  expect_golden("three_days.md", markdown.value().get<std::string>());
  // Before each day, then once more at the end; one third of 100 in 32 bits.
  EXPECT_EQ(
      progress_texts(f.app->shell),
      (std::vector<std::string>{R"({"currentDay":1,"totalDays":3,"currentDate":"2024-03-04","percentage":33.333336})",
                                R"({"currentDay":2,"totalDays":3,"currentDate":"2024-03-05","percentage":66.66667})",
                                R"({"currentDay":3,"totalDays":3,"currentDate":"2024-03-06","percentage":100.0})",
                                R"({"currentDay":3,"totalDays":3,"currentDate":"2024-03-06","percentage":100.0})"}));

  // Any other format than "markdown" is the JSON document.
  auto json =
      f.call("export_for_llm", {{"startDate", "2024-03-04"}, {"endDate", "2024-03-06"}, {"format", "Markdown"}});
  ASSERT_TRUE(json.is_ok()) << json.error();
  expect_golden("three_days.json", json.value().get<std::string>());

  // The day-by-day writer gives exactly the record layer's whole document.
  auto built = ex::build_export_data(*f.app->state, "2024-03-04", "2024-03-06", nullptr);
  const auto& data = std::get<ex::ExportData>(built);
  EXPECT_EQ(ex::render_json_document(data), support::to_pretty_json_text(support::to_json(data)));
}

TEST(Export, SavingARangeWritesTheDocumentTheExportWouldAnswer) {
  // A year's document is too large to carry to the page and back: the save
  // command builds it itself, once the file is chosen.
  ExportFixture f;
  seed_three_days(f);
  for (const auto& [format, golden] : {std::pair{"json", "three_days.json"}, {"markdown", "three_days.md"}}) {
    const auto path = f.data_home.path() / golden;
    f.app->shell.next_panel_path = path;
    auto saved = f.call("export_save_file", {{"startDate", "2024-03-04"}, {"endDate", "2024-03-06"},
                                             {"format", format}, {"defaultFilename", golden}});
    ASSERT_TRUE(saved.is_ok()) << saved.error();
    EXPECT_EQ(saved.value(), true);
    expect_golden(golden, testkit::read_text(path));
  }
  f.app->shell.next_panel_path = f.data_home.path() / "none.json";
  auto refused = f.call("export_save_file", {{"startDate", "2024-03-10"}, {"endDate", "2024-03-09"},
                                             {"format", "json"}, {"defaultFilename", "none.json"}});
  EXPECT_EQ(refused.error(), "No dates in range");
  EXPECT_FALSE(std::filesystem::exists(f.data_home.path() / "none.json"));
}

TEST(Export, AJsonReplyPastTheBoundIsRefusedAsSoonAsItPassesIt) {
  // A year's export was built whole (22 s on the heavy year) before the bound
  // refused it: now the reading stops on the first day past it.
  ExportFixture f;
  seed_three_days(f);
  const ex::ExportRequest request{"2024-03-04", "2024-03-06", "json"};
  auto refused = ex::export_document(*f.app->state, &f.app->shell, request, ex::DocumentForm::Reply, 1024);
  const auto& reply = std::get<lib::Reply>(refused);
  ASSERT_FALSE(reply.is_ok());
  EXPECT_TRUE(reply.error().starts_with("Reply too large (about ")) << reply.error();
  EXPECT_TRUE(reply.error().ends_with(" MB, at most 0 MB): choose a shorter range")) << reply.error();
  EXPECT_EQ(progress_texts(f.app->shell).size(), 1u);  // only the first day was read

  // The file keeps the whole document, whatever its size.
  auto whole = ex::export_document(*f.app->state, nullptr, request, ex::DocumentForm::File, 1024);
  expect_golden("three_days.json", std::get<std::string>(whole));
}

// The export added a browser's app row and its tab rows (and an IDE's app
// and project rows) together: 24 h 58 min active where the dashboard said
// 16 h 5 min. A day's time sums are now the daily summary's.
TEST(Export, DayTotalsAreTheDailySummarysForABrowserAnIdeAndAPlainApp) {
  ExportFixture f;
  seed_three_days(f);
  auto built = ex::build_export_data(*f.app->state, "2024-03-04", "2024-03-06", nullptr);
  const auto& data = std::get<ex::ExportData>(built);
  int64_t days_with_data = 0;
  for (const auto& day : data.days) {
    SCOPED_TRACE(day.date);
    const Json summary = f.call("tracker_get_daily_summary", {{"date", day.date}}).value();
    if (summary.is_null()) {
      EXPECT_EQ(day.summary.active_time_seconds, 0);
      continue;
    }
    ++days_with_data;
    EXPECT_EQ(day.summary.active_time_seconds * 1000, summary["totalActiveDurationMs"].get<int64_t>());
    EXPECT_EQ(day.summary.productivity.total(), day.summary.active_time_seconds);
    std::map<std::string, int64_t> export_apps, summary_apps;
    for (const auto& app : day.summary.top_apps)
      if (app.duration_seconds > 0) export_apps[app.name] = app.duration_seconds * 1000;
    for (const auto& app : summary["apps"])
      if (app["activeDurationMs"].get<int64_t>() > 0) summary_apps[app["appName"]] = app["activeDurationMs"];
    EXPECT_EQ(export_apps, summary_apps);
  }
  EXPECT_EQ(days_with_data, 2);
}

// The session list showed a browser's app row beside its tab rows and an
// IDE's app row beside its project rows: one hour carried two hours of lines,
// and the JSON's sessions added up to far more than the day's active time.
TEST(Export, ADaysSessionsListEachMinuteOnceAndKeepEveryKeyAndClick) {
  ExportFixture f;
  seed_three_days(f);
  auto built = ex::build_export_data(*f.app->state, "2024-03-04", "2024-03-06", nullptr);
  const auto& data = std::get<ex::ExportData>(built);
  for (const auto& day : data.days) {
    SCOPED_TRACE(day.date);
    int64_t seconds = 0, keystrokes = 0, clicks = 0;
    for (const auto& s : day.sessions) {
      seconds += s.duration_seconds;
      keystrokes += s.keystrokes;
      clicks += s.clicks;
    }
    EXPECT_EQ(seconds, day.summary.active_time_seconds);
    EXPECT_EQ(keystrokes, day.summary.keystrokes);
    EXPECT_EQ(clicks, day.summary.clicks);
  }
  // Three tabs, two project rows and Slack; the browser's own events went to the tab open at their time.
  const auto& monday = data.days[0].sessions;
  ASSERT_EQ(monday.size(), 6u);
  EXPECT_EQ(monday[0].tabs->front().domain, "github.com");
  EXPECT_EQ(monday[0].keystrokes, 17);
  EXPECT_EQ(monday[0].clicks, 3);
  std::vector<std::string> types;
  for (const auto& e : monday[0].events) types.push_back(e.type);
  EXPECT_EQ(types, (std::vector<std::string>{"app_activated", "keystroke", "keystroke", "mouse_click"}));
}

// A category goal's minutes over a range come from one reading of the
// range: a time window takes each row's share of it, and only the days the
// goal counts on are summed, with or without a window.
TEST(Export, RangeCategoryGoalsCountTheirWindowAndTheirDaysOnly) {
  ExportFixture f;
  const std::string chrome = "com.google.Chrome";
  const auto tab = [&](int day, int h, int m, int minutes) {
    f.session("Google Chrome", chrome, "browser_tab", "youtube.com", R"({"title":"v","url":"https://youtube.com/"})",
              at(day, h, m), at(day, h, m) + minutes * kMinute);
  };
  tab(4, 9, 30, 60);  // Monday, half of it in the window
  tab(5, 9, 0, 20);   // Tuesday, a day the windowed goal does not count
  tab(6, 8, 50, 20);  // Wednesday, half of it in the window
  f.goal("limit", "category", "Entertainment", 30 * kMinute, "daily",
         {{"name", "mornings"}, {"timeWindowStart", 9 * 3600}, {"timeWindowEnd", 10 * 3600}, {"activeDays", {1, 3}}});
  f.goal("limit", "category", "Entertainment", 30 * kMinute, "daily", {{"name", "weekdays"}, {"activeDays", {1, 3}}});
  f.goal("limit", "category", "Entertainment", 30 * kMinute, "daily", {{"name", "all day"}});

  expect_lines(markdown_of(f, "2024-03-04", "2024-03-06"),
               {"- ✅ mornings: 40m / 1h (daily × 2 days)\n",
                "- ❌ weekdays: 1h20m / 1h (daily × 2 days), exceeded by 20m\n",
                "- ❌ all day: 1h40m / 1h30m (daily × 3 days), exceeded by 10m\n"});
}

TEST(Export, PlainMarkdownHasNoGoalsPomodoroOrProgress) {
  ExportFixture f;
  seed_three_days(f);
  auto plain = f.call("export_to_markdown", {{"startDate", "2024-03-04"}, {"endDate", "2024-03-06"}});
  ASSERT_TRUE(plain.is_ok()) << plain.error();
  const auto text = plain.value().get<std::string>();
  for (const char* heading : {"### Goals", "### Screen Time Limits", "### Pomodoro"})
    EXPECT_EQ(text.find(heading), std::string::npos) << heading;
  // The full report less those sections: header and days in their places.
  expect_golden("three_days_plain.md", text);
  EXPECT_TRUE(progress_texts(f.app->shell).empty());
}

TEST(Export, RangesThatHoldNoDateAreRefusedWithoutProgress) {
  struct Case {
    const char* why;
    const char* start;
    const char* end;
  };
  const Case cases[] = {
      {"start after end", "2024-03-10", "2024-03-09"},
      {"an impossible date", "2024-02-30", "2024-03-02"},
      {"an empty range", "", ""},
      {"not a date", "yesterday", "2024-03-02"},
  };
  ExportFixture f;
  for (const auto& c : cases) {
    for (const char* command : {"export_for_llm", "export_to_markdown"}) {
      auto r = f.call(command, {{"startDate", c.start}, {"endDate", c.end}, {"format", "json"}});
      EXPECT_FALSE(r.is_ok()) << c.why << " " << command;
      EXPECT_EQ(r.error(), "No dates in range") << c.why << " " << command;
    }
  }
  EXPECT_TRUE(progress_texts(f.app->shell).empty());
  auto missing = f.call("export_for_llm", {{"startDate", "2024-03-01"}, {"endDate", "2024-03-02"}});
  EXPECT_EQ(missing.error(), "command export_for_llm missing required key format");
}

TEST(Export, DateRangesStepThroughTheCalendarAndReadLenientDates) {
  EXPECT_EQ(ex::generate_date_range("2024-02-28", "2024-03-01"),
            (std::vector<std::string>{"2024-02-28", "2024-02-29", "2024-03-01"}));
  EXPECT_EQ(ex::generate_date_range("2023-12-31", "2024-01-01"),
            (std::vector<std::string>{"2023-12-31", "2024-01-01"}));
  EXPECT_EQ(ex::generate_date_range("2024-3-9", "2024-3-10"), (std::vector<std::string>{"2024-03-09", "2024-03-10"}));
  EXPECT_TRUE(ex::generate_date_range("2023-02-29", "2023-03-01").empty());
  EXPECT_TRUE(ex::generate_date_range("2024-003-01", "2024-03-02").empty());
  EXPECT_TRUE(ex::generate_date_range("2024-03-01 ", "2024-03-02").empty());

  // The result repeats the arguments as given; the days are written afresh.
  ExportFixture f;
  auto r = f.call("export_for_llm", {{"startDate", "2024-3-9"}, {"endDate", "2024-3-9"}, {"format", "json"}});
  ASSERT_TRUE(r.is_ok()) << r.error();
  const auto doc = Json::parse(r.value().get<std::string>());
  EXPECT_EQ(doc["meta"]["dateRange"], Json({{"start", "2024-3-9"}, {"end", "2024-3-9"}}));
  EXPECT_EQ(doc["meta"]["exportedAt"], "2024-03-07T09:00:00+00:00");
  EXPECT_EQ(doc["days"][0]["date"], "2024-03-09");
  // The closing event names the end date as it was sent.
  EXPECT_EQ(progress_texts(f.app->shell).back(),
            R"({"currentDay":1,"totalDays":1,"currentDate":"2024-3-9","percentage":100.0})");
}

// Names, titles, domains, categories and goal names from outside went into
// the report as they were: a line break forged an entry or a heading, and a
// tag was rendered by whatever showed the report. Now they keep their own
// marks (escaping them changed the names) and only lose those two powers.
TEST(Export, OutsideTextStaysTextInTheMarkdownAndDataInTheJson) {
  ExportFixture f;
  const std::string markup = "<img src=x onerror=alert(1)>";
  const std::string forged = "x\n# Forged\n- entry";
  f.session(forged, "com.example.tool", "app", {}, {}, at(4, 9, 0), at(4, 9, 30));
  f.category_row("com.example.tool", std::nullopt, "**Work**", "productive");
  const auto project = f.session("Code", "com.microsoft.VSCode", "project", markup,
                                 R"({"gitBranch":"fix_`x`"})", at(4, 10, 0), at(4, 10, 30));
  f.event(project, "app_activated", at(4, 10, 0), R"({"fileName":"__init__.py\n## Files"})");
  f.session("Google Chrome", "com.google.Chrome", "browser_tab", "**x**_y_`z`.example",
            R"({"title":"t","url":"https://x.example/"})", at(4, 11, 0), at(4, 11, 10));
  f.goal("minimum", "app", "com.example.tool", 10 * kMinute, "daily", {{"name", "[goal](javascript:x)"}});

  const auto markdown = markdown_of(f, "2024-03-04", "2024-03-04");
  expect_lines(markdown, {"- x # Forged - entry: 30m\n",
                          "- ✅ [goal](javascript:x): 30m / 10m (daily)\n",
                          "- 09:00-09:30 **x # Forged - entry** 30m [**Work**/productive]\n",
                          "  - Project: &lt;img src=x onerror=alert(1)&gt; [fix_`x`]\n",
                          "  - Files: __init__.py ## Files\n",
                          "  - Tabs: **x**_y_`z`.example\n"});
  EXPECT_EQ(markdown.find("\n# Forged"), std::string::npos);

  auto json = f.call("export_for_llm", {{"startDate", "2024-03-04"}, {"endDate", "2024-03-04"}, {"format", "json"}});
  ASSERT_TRUE(json.is_ok()) << json.error();
  const auto document = support::parse_strict(json.value().get<std::string>());
  ASSERT_TRUE(document.value) << document.error;
  EXPECT_EQ((*document.value)["days"][0]["sessions"][0]["app"], forged);
}


// The export reads each event's plain count and asks the reports'
// whole-number rule only of counts that are not integers: every form a count
// takes gives the presses the timeline gives the same row.
TEST(Export, EveryFormOfCountGivesThePressesTheTimelineGives) {
  const std::optional<std::string> metadata[] = {
      R"({"count":3})",    R"({"count":"4"})",  R"({"count":" 4"})", R"({"count":"04"})",
      R"({"count":"4x"})", R"({"count":2.5})",  R"({"count":2.0})",  R"({"count":-3})",
      R"({"count":true})", R"({"count":null})", R"({"count":1e3})",  R"({"count":"9223372036854775807"})",
      R"({})",             "not json",          std::nullopt,
  };
  ExportFixture f;
  for (size_t i = 0; i < std::size(metadata); ++i) {
    const auto row = f.session("Terminal", "com.apple.Terminal", "app", {}, {}, at(4, 9, static_cast<int>(i)),
                               at(4, 9, static_cast<int>(i), 30));
    f.event(row, "keystroke", at(4, 9, static_cast<int>(i), 10), metadata[i]);
  }
  auto built = ex::build_export_data(*f.app->state, "2024-03-04", "2024-03-04", nullptr);
  std::vector<int64_t> exported;
  for (const auto& s : std::get<ex::ExportData>(built).days.at(0).sessions) exported.push_back(s.keystrokes);
  const auto listed = f.call("tracker_get_timeline", {{"startDate", "2024-03-04"}, {"endDate", "2024-03-04"}});
  std::vector<int64_t> timeline;
  for (const auto& s : listed.value()) timeline.push_back(s["keystrokeCount"].get<int64_t>());
  EXPECT_EQ(exported, timeline);
  ASSERT_EQ(exported.size(), std::size(metadata));
  EXPECT_EQ(exported[1], 4);  // a text that reads as a whole number
  EXPECT_EQ(exported[5], 0);  // not a whole number
}
