#pragma once
// A TestApp with a fixed clock and small writers for the rows goal tests
// read: sessions, overrides, goals and extensions.
#include <SQLiteCpp/Statement.h>

#include <ctime>
#include <memory>
#include <optional>
#include <string>

#include "database/rows.h"
#include "support/clock.h"
#include "support/dates.h"
#include "support/temp_dir.h"
#include "support/test_state.h"
#include "types/defaults/resolution.h"
#include "types/defaults/tables.h"

namespace tamrix::testkit::goals {

// Local wall-clock instant in the test zone (Europe/Berlin).
inline int64_t local_ms(int y, int mo, int d, int h, int mi, int s = 0) {
  std::tm tm{};
  tm.tm_year = y - 1900;
  tm.tm_mon = mo - 1;
  tm.tm_mday = d;
  tm.tm_hour = h;
  tm.tm_min = mi;
  tm.tm_sec = s;
  tm.tm_isdst = -1;
  return static_cast<int64_t>(std::mktime(&tm)) * 1000;
}

constexpr const char* kChrome = "com.google.Chrome";     // a browser
constexpr const char* kCode = "com.microsoft.VSCode";    // an IDE, "Development" by the defaults
constexpr const char* kTerminal = "com.apple.Terminal";  // plain, "Development" by the defaults

constexpr int64_t kMinute = 60'000;
constexpr int64_t kHour = 60 * kMinute;

struct GoalFixture {
  ScopedEnv tz{"TZ", "Europe/Berlin"};
  // No defaults folder: the built-in category tables, whatever this machine holds.
  TempDir data_home;
  ScopedEnv xdg{"XDG_DATA_HOME", data_home.path().c_str()};
  std::shared_ptr<support::ManualClock> clock;
  std::unique_ptr<TestApp> app;

  // "Now" as a local wall-clock time, read in the test zone: an argument
  // computed before the zone is set would read in the machine's zone.
  // Default: Wednesday 2025-03-05 14:00.
  explicit GoalFixture(int y = 2025, int mo = 3, int d = 5, int h = 14, int mi = 0, int s = 0) {
    tzset();
    types::defaults::reset_default_tables_for_tests();
    clock = std::make_shared<support::ManualClock>(local_ms(y, mo, d, h, mi, s));
    support::set_clock(clock);
    app = std::make_unique<TestApp>();
  }
  ~GoalFixture() {
    support::set_clock(std::make_shared<support::SystemClock>());
    types::defaults::reset_default_tables_for_tests();
  }

  database::Pool& pool() { return *app->state->pool; }
  lib::Reply call(const std::string& name, Json args = Json::object()) { return app->call(name, std::move(args)); }

  void exec(const std::string& sql) { (*pool().get_connection()).execute(sql); }

  // One session row; its date is the local date of its start.
  int64_t session(const std::string& bundle, const std::string& type, std::optional<std::string> sub_app, int64_t start,
                  int64_t end, std::optional<int64_t> duration = std::nullopt,
                  std::optional<std::string> date = std::nullopt) {
    auto conn = pool().get_connection();
    SQLite::Statement s(conn->db(),
                        "INSERT INTO app_sessions (app_name, bundle_id, session_type, start_time, end_time, "
                        "duration_ms, date, sub_app) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8)");
    s.bind(1, bundle);
    s.bind(2, bundle);
    s.bind(3, type);
    s.bind(4, static_cast<int64_t>(start));
    s.bind(5, static_cast<int64_t>(end));
    s.bind(6, static_cast<int64_t>(duration.value_or(end - start)));
    s.bind(7, date.value_or(support::local_date_string(start)));
    database::bind_opt(s, 8, sub_app);
    s.exec();
    return conn->last_insert_id();
  }

  void override_category(const std::string& bundle, std::optional<std::string> sub_app, const std::string& category) {
    auto conn = pool().get_connection();
    SQLite::Statement s(conn->db(),
                        "INSERT INTO app_categories (bundle_id, app_name, category, sub_app, updated_at) "
                        "VALUES (?1, ?1, ?2, ?3, 0)");
    s.bind(1, bundle);
    s.bind(2, category);
    database::bind_opt(s, 3, sub_app);
    s.exec();
  }

  // Creates a goal through the command; `extra` adds or replaces input keys.
  int64_t goal(const std::string& type, const std::string& target_type, const std::string& target, int64_t limit_ms,
               const std::string& period = "daily", Json extra = Json::object()) {
    Json input = {
        {"name", target + " " + type}, {"type", type},        {"targetType", target_type}, {"targetValue", target},
        {"targetDisplayName", target}, {"limitMs", limit_ms}, {"period", period}};
    for (auto& [k, v] : extra.items()) input[k] = v;
    auto r = call("goals_create", {{"input", input}});
    if (!r.is_ok() || !r.value().is_object()) throw std::runtime_error("goal not created: " + r.error());
    // Distinct creation instants keep "newest first" well defined.
    clock->advance(1000);
    return r.value()["id"].get<int64_t>();
  }

  void extension(int64_t goal_id, const std::string& period_start, int minutes = 5) {
    exec("INSERT INTO goal_extensions (goal_id, period_start, extended_at, extension_minutes) VALUES (" +
         std::to_string(goal_id) + ", '" + period_start + "', 0, " + std::to_string(minutes) + ")");
  }
};

}  // namespace tamrix::testkit::goals
