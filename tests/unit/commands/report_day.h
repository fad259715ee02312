#pragma once
// A day of tracked rows for the report tests, written the way capture writes
// them: browsers and IDEs with their own "app" rows beside the tab and
// project rows that split the same minutes. The clock stands on Wednesday
// 2025-03-05 14:00 in Europe/Berlin; the default category tables are the
// built-in ones.
#include <SQLiteCpp/Statement.h>

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "goals/goal_fixture.h"
#include "database/rows.h"

namespace tamrix::testkit::reports {

using goals::kHour;
using goals::kMinute;
using goals::local_ms;

inline constexpr const char* kChrome = "com.google.Chrome";
inline constexpr const char* kFirefox = "org.mozilla.firefox";
inline constexpr const char* kCode = "com.microsoft.VSCode";
inline constexpr const char* kTerminal = "com.apple.Terminal";
inline constexpr const char* kSpotify = "com.spotify.client";

// Local instant on the fixture day.
inline int64_t at(int h, int mi, int s = 0) { return local_ms(2025, 3, 5, h, mi, s); }

// The "id" members of a list of sessions, in list order.
inline std::vector<int64_t> ids_of(const Json& list) {
  std::vector<int64_t> out;
  for (const auto& s : list) out.push_back(s["id"].get<int64_t>());
  return out;
}

struct ReportDay : goals::GoalFixture {
  // One app_sessions row; duration_ms is end - start (NULL without an end),
  // the date that of the start unless given.
  int64_t row(const std::string& app_name, const std::string& bundle_id, const std::string& type,
              std::optional<std::string> sub_app, int64_t start, std::optional<int64_t> end,
              std::optional<std::string> context = std::nullopt, std::optional<std::string> date = std::nullopt) {
    auto conn = pool().get_connection();
    SQLite::Statement s(conn->db(),
                        "INSERT INTO app_sessions (app_name, bundle_id, session_type, start_time, end_time, "
                        "duration_ms, date, sub_app, sub_app_context) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9)");
    s.bind(1, app_name);
    s.bind(2, bundle_id);
    s.bind(3, type);
    s.bind(4, start);
    database::bind_opt(s, 5, end);
    database::bind_opt(s, 6, end ? std::optional<int64_t>(*end - start) : std::nullopt);
    s.bind(7, date.value_or(support::local_date_string(start)));
    database::bind_opt(s, 8, sub_app);
    database::bind_opt(s, 9, context);
    s.exec();
    return conn->last_insert_id();
  }

  // A keystroke or mouse_click row carrying `metadata` (NULL when absent).
  void input(int64_t session_id, const std::string& type, std::optional<std::string> metadata,
             std::optional<std::string> date = std::nullopt) {
    auto conn = pool().get_connection();
    SQLite::Statement s(conn->db(),
                        "INSERT INTO activity_events (type, app_name, bundle_id, timestamp, date, metadata, session_id) "
                        "SELECT ?1, app_name, bundle_id, start_time, COALESCE(?2, date), ?3, id FROM app_sessions "
                        "WHERE id = ?4");
    s.bind(1, type);
    database::bind_opt(s, 2, date);
    database::bind_opt(s, 3, metadata);
    s.bind(4, session_id);
    s.exec();
  }

  void idle(int64_t session_id, int64_t start, int64_t end) {
    exec("INSERT INTO session_idle_periods (session_id, start_time, end_time, duration_ms) VALUES (" +
         std::to_string(session_id) + ", " + std::to_string(start) + ", " + std::to_string(end) + ", " +
         std::to_string(end - start) + ")");
  }

  // The reply's value; fails the test on an error reply.
  Json ok(const std::string& name, Json args = Json::object()) {
    auto r = call(name, std::move(args));
    EXPECT_TRUE(r.is_ok()) << name << ": " << r.error();
    return r.value();
  }

  // Browsing, an IDE project and two plain applications, 09:00 to 12:00:
  //   Chrome  09:00-10:00 app row; tabs github.com 09:00-09:40, youtube.com 09:40-10:00
  //   VS Code 10:00-11:00 app row; project "tamrix" 10:00-11:00, idle 10:20-10:30
  //   Terminal 11:00-11:30; Spotify 11:30-12:00
  struct Ids {
    int64_t chrome_app, github, youtube, code_app, tamrix, terminal, spotify;
  };
  Ids seed_morning() {
    Ids ids{};
    ids.chrome_app = row("Google Chrome", kChrome, "app", {}, at(9, 0), at(10, 0));
    ids.github = row("Google Chrome", kChrome, "browser_tab", "github.com", at(9, 0), at(9, 40),
                      R"({"title":"PR #1","url":"https://github.com/a/b/pull/1"})");
    ids.youtube = row("Google Chrome", kChrome, "browser_tab", "youtube.com", at(9, 40), at(10, 0),
                       R"({"title":"cats","url":"https://www.youtube.com/watch?v=1"})");
    ids.code_app = row("Code", kCode, "app", {}, at(10, 0), at(11, 0));
    ids.tamrix = row("Code", kCode, "project", "tamrix", at(10, 0), at(11, 0));
    idle(ids.tamrix, at(10, 20), at(10, 30));
    ids.terminal = row("Terminal", kTerminal, "app", {}, at(11, 0), at(11, 30));
    ids.spotify = row("Spotify", kSpotify, "app", {}, at(11, 30), at(12, 0));
    return ids;
  }
};

}  // namespace tamrix::testkit::reports
