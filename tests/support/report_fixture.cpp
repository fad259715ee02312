#include "support/report_fixture.h"

#include <stdexcept>

#include "database/rows.h"
#include "lib/app_state.h"
#include "support/dates.h"

namespace tamrix::testkit {
namespace {

constexpr int64_t kMinute = 60'000;

const char* const kChrome = "com.google.Chrome";
const char* const kCode = "com.microsoft.VSCode";
const char* const kTerminal = "com.apple.Terminal";

std::string tab_context(const std::string& title, const std::string& url) {
  return R"({"title":")" + title + R"(","url":")" + url + R"("})";
}

std::string project_context(const std::string& project, const std::optional<std::string>& branch, bool known) {
  if (!known)
    return R"({"gitBranch":null,"gitRepo":null,"ideName":"Code","projectPath":null,"windowTitle":")" + project + R"("})";
  return R"({"gitBranch":")" + branch.value_or("main") + R"(","gitRepo":"github.com/tamrix/)" + project +
         R"(","ideName":"Code","projectPath":"/home/user/src/)" + project + R"(","windowTitle":"main.cpp \u2014 )" +
         project + R"("})";
}

}  // namespace

int64_t local_ms(const std::string& date, int hour, int minute) {
  const auto day = support::parse_date(date);
  if (!day) throw std::invalid_argument("not a date: " + date);
  return support::local_midnight_ms(*day) + (static_cast<int64_t>(hour) * 60 + minute) * kMinute;
}

int64_t ReportRows::session(const SessionSpec& s) {
  auto conn = state_.get_connection();
  auto st = conn->prepare(
      "INSERT INTO app_sessions (app_name, bundle_id, session_type, start_time, end_time, duration_ms, date, sub_app, "
      "sub_app_context) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9)");
  st.bind(1, s.app_name);
  st.bind(2, s.bundle_id);
  st.bind(3, s.session_type);
  st.bind(4, s.start);
  database::bind_opt(st, 5, s.end);
  database::bind_opt(st, 6, s.duration_ms);
  st.bind(7, s.date.empty() ? support::local_date_string(s.start) : s.date);
  database::bind_opt(st, 8, s.sub_app);
  database::bind_opt(st, 9, s.sub_app_context);
  st.exec();
  return conn->last_insert_id();
}

int64_t ReportRows::session(const std::string& app_name, const std::string& bundle_id, int64_t start, int minutes,
                            const std::string& session_type, const std::optional<std::string>& sub_app,
                            const std::optional<std::string>& context) {
  const int64_t length = minutes * kMinute;
  return session(SessionSpec{app_name, bundle_id, session_type, start, start + length, length, "", sub_app, context});
}

int64_t ReportRows::event(const EventSpec& e) {
  auto conn = state_.get_connection();
  auto st = conn->prepare(
      "INSERT INTO activity_events (type, app_name, bundle_id, timestamp, metadata, date, sub_app, sub_app_context, "
      "session_id) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9)");
  st.bind(1, e.type);
  st.bind(2, e.app_name);
  st.bind(3, e.bundle_id);
  st.bind(4, e.timestamp);
  database::bind_opt(st, 5, e.metadata);
  st.bind(6, e.date.empty() ? support::local_date_string(e.timestamp) : e.date);
  database::bind_opt(st, 7, e.sub_app);
  database::bind_opt(st, 8, e.sub_app_context);
  database::bind_opt(st, 9, e.session_id);
  st.exec();
  return conn->last_insert_id();
}

int64_t ReportRows::input(const std::string& type, const std::string& app_name, const std::string& bundle_id,
                          int64_t at, int64_t n, std::optional<int64_t> session_id) {
  EventSpec e{type, app_name, bundle_id, at, "", R"({"count":)" + std::to_string(n) + "}", {}, {}, session_id};
  return event(e);
}

int64_t ReportRows::idle(int64_t session_id, int64_t start, std::optional<int64_t> end,
                         std::optional<int64_t> duration_ms) {
  auto conn = state_.get_connection();
  auto st = conn->prepare(
      "INSERT INTO session_idle_periods (session_id, start_time, end_time, duration_ms) VALUES (?1, ?2, ?3, ?4)");
  st.bind(1, session_id);
  st.bind(2, start);
  database::bind_opt(st, 3, end);
  database::bind_opt(st, 4, duration_ms);
  st.exec();
  return conn->last_insert_id();
}

void ReportRows::category(const std::string& bundle_id, const std::string& app_name, const std::string& category,
                          const std::optional<std::string>& productivity, const std::optional<std::string>& sub_app) {
  auto conn = state_.get_connection();
  auto st = conn->prepare(
      "INSERT INTO app_categories (bundle_id, app_name, category, productivity_type, sub_app, updated_at) "
      "VALUES (?1, ?2, ?3, ?4, ?5, 0)");
  st.bind(1, bundle_id);
  st.bind(2, app_name);
  st.bind(3, category);
  database::bind_opt(st, 4, productivity);
  database::bind_opt(st, 5, sub_app);
  st.exec();
}

ReportFixture seed_report_fixture(AppState& state) {
  ReportRows rows(state);
  ReportFixture f;
  const std::string d = kFixtureDay;
  const auto at = [&](int h, int m) { return local_ms(d, h, m); };

  rows.session("Google Chrome", kChrome, at(9, 0), 60);
  f.github_first = rows.session("Google Chrome", kChrome, at(9, 0), 30, "browser_tab", "github.com",
                                tab_context("tamrix", "https://github.com/tamrix/tamrix"));
  f.youtube = rows.session("Google Chrome", kChrome, at(9, 30), 10, "browser_tab", "youtube.com",
                           tab_context("video", "https://youtube.com/watch?v=1"));
  f.github_pulls = rows.session("Google Chrome", kChrome, at(9, 40), 15, "browser_tab", "github.com",
                                tab_context("pulls", "https://github.com/tamrix/tamrix/pulls"));
  f.news = rows.session("Google Chrome", kChrome, at(9, 55), 5, "browser_tab", "news.ycombinator.com",
                        tab_context("HN", "https://news.ycombinator.com/"));
  f.tab_without_domain = rows.session("Google Chrome", kChrome, at(10, 0), 1, "browser_tab", std::nullopt,
                                      tab_context("New Tab", ""));
  rows.input("keystroke", "Google Chrome", kChrome, at(9, 5), 10, f.github_first);
  rows.input("keystroke", "Google Chrome", kChrome, at(9, 35), 5, f.youtube);
  rows.input("mouse_click", "Google Chrome", kChrome, at(9, 36), 3, f.youtube);

  rows.session("Code", kCode, at(10, 0), 120);
  f.project_tamrix = rows.session("Code", kCode, at(10, 0), 90, "project", "tamrix", project_context("tamrix", {}, true));
  f.project_notes = rows.session("Code", kCode, at(11, 30), 30, "project", "notes", project_context("notes", {}, false));
  rows.input("keystroke", "Code", kCode, at(10, 30), 120, f.project_tamrix);
  rows.event({"mouse_click", "Code", kCode, at(10, 31), "", "not json", "tamrix", {}, f.project_tamrix});
  rows.event({"keystroke", "Code", kCode, at(11, 40), "", std::nullopt, "notes", {}, f.project_notes});

  f.terminal_morning = rows.session("Terminal", kTerminal, at(12, 0), 30);
  rows.idle(f.terminal_morning, at(12, 10), at(12, 20), 10 * kMinute);
  rows.event({"app_activated", "Terminal", kTerminal, at(12, 0)});
  rows.input("keystroke", "Terminal", kTerminal, at(12, 5), 7);
  rows.event({"app_deactivated", "Terminal", kTerminal, at(12, 30)});
  f.terminal_afternoon = rows.session("Terminal", kTerminal, at(14, 0), 20);

  rows.session(SessionSpec{"Finder", "com.apple.finder", "app", at(15, 0), at(15, 10), std::nullopt});

  f.slack_midnight = rows.session("Slack", "com.tinyspeck.slackmacgap", at(23, 50), 30);
  rows.input("keystroke", "Slack", "com.tinyspeck.slackmacgap", at(23, 55), 2);
  rows.input("keystroke", "Slack", "com.tinyspeck.slackmacgap", at(24, 10), 4);

  rows.session("Tamrix", "com.tamrix.app", at(13, 0), 5);
  rows.input("keystroke", "Tamrix", "com.tamrix.app", at(13, 1), 99);
  rows.session("Tamrix", "Tamrix", at(13, 5), 1);
  rows.session("Dock", "com.apple.dock", at(16, 0), 5);

  rows.category(kChrome, "Google Chrome", "Leisure", "distracting", "youtube.com");
  rows.category(kChrome, "Google Chrome", "Reading", std::nullopt, "news.ycombinator.com");
  rows.category(kTerminal, "Terminal", "Development", std::nullopt, std::nullopt);
  rows.category(kCode, "Code", "Productivity", "neutral", "notes");

  const std::string before = kFixtureDayBefore;
  rows.session("Code", kCode, local_ms(before, 20, 0), 60);
  const int64_t old_project = rows.session("Code", kCode, local_ms(before, 20, 0), 60, "project", "tamrix",
                                           project_context("tamrix", "old-branch", true));
  rows.input("keystroke", "Code", kCode, local_ms(before, 20, 30), 30, old_project);
  rows.session("Google Chrome", kChrome, local_ms(before, 21, 0), 10);
  rows.session("Google Chrome", kChrome, local_ms(before, 21, 0), 10, "browser_tab", "github.com",
               tab_context("old", "https://github.com/old"));

  const std::string after = kFixtureDayAfter;
  rows.session("Google Chrome", kChrome, local_ms(after, 8, 0), 20);
  rows.session("Google Chrome", kChrome, local_ms(after, 8, 0), 20, "browser_tab", "github.com",
               tab_context("newest", "https://github.com/newest"));
  rows.session("Safari", "com.apple.Safari", local_ms(after, 8, 20), 10);
  rows.session("Safari", "com.apple.Safari", local_ms(after, 8, 20), 10, "browser_tab", "github.com",
               tab_context("safari", "https://github.com/safari"));
  rows.session("Terminal 2", kTerminal, local_ms(after, 8, 30), 10);
  return f;
}

}  // namespace tamrix::testkit
