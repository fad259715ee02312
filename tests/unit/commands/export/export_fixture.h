#pragma once
// Writers for the rows an export reads (sessions with their context, events,
// category rows, pomodoro sessions), over the goal tests' fixture: a fixed
// clock in Europe/Berlin and a TestApp. The default tables come from files
// written here, so what an export reports does not follow the shipped ones.
#include <SQLiteCpp/Statement.h>

#include <optional>
#include <string>

#include "support/dates.h"
#include "support/temp_dir.h"
#include "unit/commands/goals/goal_fixture.h"

namespace tamrix::testkit::export_kit {

using goals::kHour;
using goals::kMinute;
using goals::local_ms;

struct ExportFixture : goals::GoalFixture {
  explicit ExportFixture(int y = 2024, int mo = 3, int d = 7, int h = 10, int mi = 0) : GoalFixture(y, mo, d, h, mi) {
    const auto defaults = data_home.path() / "com.tamrix.app" / "defaults";
    std::filesystem::create_directories(defaults);
    write_text(
        defaults / "apps.json",
        R"([{"bundleId": "com.google.Chrome", "name": "Chrome", "category": "Browsers", "productivity": "neutral"},
  {"bundleId": "com.microsoft.VSCode", "name": "Code", "category": "Development", "productivity": "productive"},
  {"bundleId": "com.apple.Terminal", "name": "Terminal", "category": "Development", "productivity": "focused"}])");
    write_text(defaults / "domains.json",
               R"([{"domain": "github.com", "category": "Development", "productivity": "productive"},
  {"domain": "youtube.com", "category": "Entertainment", "productivity": "distracting"}])");
    types::defaults::reset_default_tables_for_tests();
  }

  // One session row; its date is the local date of its start.
  int64_t session(const std::string& app, const std::string& bundle, const std::string& type,
                  std::optional<std::string> sub_app, std::optional<std::string> context, int64_t start,
                  std::optional<int64_t> end, std::optional<int64_t> duration) {
    auto conn = pool().get_connection();
    SQLite::Statement s(conn->db(),
                        "INSERT INTO app_sessions (app_name, bundle_id, session_type, start_time, end_time, "
                        "duration_ms, date, sub_app, sub_app_context) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9)");
    s.bind(1, app);
    s.bind(2, bundle);
    s.bind(3, type);
    s.bind(4, static_cast<int64_t>(start));
    database::bind_opt(s, 5, end);
    database::bind_opt(s, 6, duration);
    s.bind(7, support::local_date_string(start));
    database::bind_opt(s, 8, sub_app);
    database::bind_opt(s, 9, context);
    s.exec();
    return conn->last_insert_id();
  }

  int64_t session(const std::string& app, const std::string& bundle, const std::string& type,
                  std::optional<std::string> sub_app, std::optional<std::string> context, int64_t start, int64_t end) {
    return session(app, bundle, type, std::move(sub_app), std::move(context), start, end, end - start);
  }

  void event(int64_t session_id, const std::string& type, int64_t timestamp,
             std::optional<std::string> metadata = std::nullopt) {
    auto conn = pool().get_connection();
    SQLite::Statement s(
        conn->db(),
        "INSERT INTO activity_events (type, app_name, bundle_id, timestamp, date, metadata, session_id) "
        "SELECT ?1, app_name, bundle_id, ?2, date, ?3, id FROM app_sessions WHERE id = ?4");
    s.bind(1, type);
    s.bind(2, static_cast<int64_t>(timestamp));
    database::bind_opt(s, 3, metadata);
    s.bind(4, static_cast<int64_t>(session_id));
    s.exec();
  }

  void category_row(const std::string& bundle, std::optional<std::string> sub_app, const std::string& category,
                    std::optional<std::string> productivity) {
    auto conn = pool().get_connection();
    SQLite::Statement s(conn->db(),
                        "INSERT INTO app_categories (bundle_id, app_name, category, productivity_type, sub_app, "
                        "updated_at) VALUES (?1, ?1, ?2, ?3, ?4, 0)");
    s.bind(1, bundle);
    s.bind(2, category);
    database::bind_opt(s, 3, productivity);
    database::bind_opt(s, 4, sub_app);
    s.exec();
  }

  void pomodoro(int64_t start, std::optional<int64_t> end, const std::string& status, int64_t focus_ms,
                int64_t break_ms, int completed) {
    auto conn = pool().get_connection();
    SQLite::Statement s(conn->db(),
                        "INSERT INTO pomodoro_sessions (start_time, end_time, planned_focus_ms, planned_break_ms, "
                        "planned_long_break_ms, planned_sessions, completed_sessions, actual_focus_ms, "
                        "actual_break_ms, status, allowed_targets, date, created_at) "
                        "VALUES (?1, ?2, 1500000, 300000, 900000, 4, ?3, ?4, ?5, ?6, '[]', ?7, ?1)");
    s.bind(1, static_cast<int64_t>(start));
    database::bind_opt(s, 2, end);
    s.bind(3, completed);
    s.bind(4, static_cast<int64_t>(focus_ms));
    s.bind(5, static_cast<int64_t>(break_ms));
    s.bind(6, status);
    s.bind(7, support::local_date_string(start));
    s.exec();
  }
};

}  // namespace tamrix::testkit::export_kit
