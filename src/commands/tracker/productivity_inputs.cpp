#include "commands/tracker/productivity_inputs.h"

#include <algorithm>
#include <set>
#include <type_traits>

#include "commands/helpers/session_kind.h"
#include "commands/tracker/switch_metrics.h"
#include "database/rows.h"
#include "database/schema.h"
#include "support/dates.h"
#include "support/json.h"
#include "support/utf8.h"
#include "types/defaults/category.h"

namespace tamrix::commands::tracker {
namespace {

using database::read_i64;
using database::read_opt_text;
using database::read_text;

// Runs a cached statement over the range (and a third parameter, NULL when
// given none), calling `row` for each row it can read; a failing statement
// ends the reading silently.
template <typename Row, typename Third = std::nullopt_t>
void each_row(database::Connection& conn, const std::string& sql, const std::string& start, const std::string& end,
              Row row, const Third& third = std::nullopt) {
  try {
    auto& stmt = conn.cached(sql);
    stmt.bind(1, start);
    stmt.bind(2, end);
    if constexpr (std::is_same_v<Third, std::optional<std::string>>) {
      if (third) stmt.bind(3, *third);
    } else if constexpr (!std::is_same_v<Third, std::nullopt_t>) {
      stmt.bind(3, third);
    }
    while (stmt.executeStep()) {
      try {
        row(stmt);
      } catch (const database::RowError&) {
      }
    }
  } catch (const std::exception&) {
  }
}

}  // namespace

const std::string& class_totals_sql() {
  static const std::string sql =
      "SELECT bundle_id, sub_app, SUM(duration_ms) AS total_ms FROM app_sessions "
      "WHERE date >= ?1 AND date <= ?2 AND duration_ms > 0 AND " +
      helpers::session_kind_condition() + " GROUP BY bundle_id, sub_app";
  return sql;
}

// One row per session: its idle time comes from a look-up of its own, so the
// date index serves the range (a join grouped by session id would make the
// planner walk the whole table in id order).
const std::string& deep_work_sql() {
  static const std::string sql =
      "SELECT bundle_id, sub_app, duration_ms, total_idle_ms FROM ("
      "SELECT s.bundle_id, s.sub_app, s.duration_ms, s.start_time, "
      "COALESCE((SELECT SUM(ip.duration_ms) FROM session_idle_periods ip WHERE ip.session_id = s.id), 0) "
      "AS total_idle_ms FROM app_sessions s WHERE s.date >= ?1 AND s.date <= ?2 AND " +
      helpers::session_kind_condition("s") +
      ") WHERE duration_ms - total_idle_ms >= ?3 ORDER BY start_time ASC";
  return sql;
}

// Only the sessions of the applications given in ?3 (a JSON array; NULL:
// every application): the events of the others, most of a range, never
// move the input score. Each
// session's events are read once for both kinds and summed per session
// first, so its duration is added once to its group however many events it
// has; the sessions are gathered before they are joined, so the planner
// reads the range by date and each session's events through the session
// index. Each event of those sessions counts, whatever its date, as every
// report counts it (database::EVENT_WHOLE_COUNT_EXPRESSION).
const std::string& input_items_sql() {
  static const std::string sql = [] {
    const auto sum = [](const char* type) {
      return std::string("SUM(CASE WHEN e.type = '") + type + "' THEN " + database::EVENT_WHOLE_COUNT_EXPRESSION +
             " END)";
    };
    return "WITH sessions AS MATERIALIZED (SELECT s.id, s.bundle_id, s.sub_app, s.duration_ms FROM app_sessions s "
           "WHERE s.date >= ?1 AND s.date <= ?2 AND (?3 IS NULL OR s.bundle_id IN (SELECT value FROM json_each(?3))) AND " +
           helpers::session_kind_condition("s") +
           "), per_session AS MATERIALIZED (SELECT x.bundle_id, x.sub_app, x.duration_ms, " + sum("keystroke") +
           " AS keystrokes, " + sum("mouse_click") +
           " AS clicks FROM sessions x LEFT JOIN activity_events e ON e.session_id = x.id "
           "AND +e.type IN ('keystroke', 'mouse_click') GROUP BY x.id) "
           "SELECT bundle_id, sub_app, SUM(duration_ms) AS total_ms, COALESCE(SUM(keystrokes), 0) AS keystrokes, "
           "COALESCE(SUM(clicks), 0) AS clicks FROM per_session GROUP BY bundle_id, sub_app";
  }();
  return sql;
}

const std::string& overrides_sql() {
  static const std::string sql =
      "SELECT bundle_id, sub_app, productivity_type FROM app_categories WHERE productivity_type IS NOT NULL";
  return sql;
}

ProductivityOverrides load_productivity_overrides(database::Connection& conn) {
  ProductivityOverrides overrides;
  try {
    auto& stmt = conn.cached(overrides_sql());
    while (stmt.executeStep()) {
      try {
        overrides[{read_text(stmt, 0), read_opt_text(stmt, 1)}] = read_text(stmt, 2);
      } catch (const database::RowError&) {
      }
    }
  } catch (const std::exception&) {
    return {};
  }
  return overrides;
}

ProductivityInputs collect_productivity_inputs(database::Connection& conn, const std::string& start,
                                               const std::string& end) {
  ProductivityInputs in;
  const auto overrides = load_productivity_overrides(conn);
  const auto productive = [&](SQLite::Statement& row) {
    return resolve_productivity(overrides, read_text(row, 0), read_opt_text(row, 1)) == "productive";
  };

  // The applications whose input items can score: a productive group with
  // time in the range (a group without any adds nothing to the score) and a
  // guessed category the score takes.
  const auto& kept = scoring_config().input_categories;
  std::set<std::string> scoring;
  bool unlisted = false;  // a scoring identifier that is not valid UTF-8 cannot travel as JSON
  each_row(conn, class_totals_sql(), start, end, [&](SQLite::Statement& row) {
    const auto raw = database::read_text_view(row, 0);
    const auto bundle = support::sanitize_utf8(raw);
    const auto cls = resolve_productivity(overrides, bundle, read_opt_text(row, 1));
    const int64_t total = read_i64(row, 2);
    if (cls == "productive") in.productive_ms += total;
    else if (cls == "distracting") in.distracting_ms += total;
    else in.neutral_ms += total;
    if (cls == "productive" && !scoring.count(bundle) &&
        std::find(kept.begin(), kept.end(), types::defaults::category_name(types::defaults::guess_category(bundle))) !=
            kept.end()) {
      if (raw == bundle) scoring.insert(bundle);
      else unlisted = true;
    }
  });

  const auto switches = collect_switch_metrics(conn, start, end);
  in.switch_count = static_cast<int32_t>(switches.switch_count);
  in.span_hours = switches.span_hours;

  each_row(
      conn, deep_work_sql(), start, end,
      [&](SQLite::Statement& row) {
        const int64_t active = read_i64(row, 2) - read_i64(row, 3);
        if (productive(row)) in.deep_work_active_ms.push_back(active);
      },
      DEEP_WORK_MIN_MS);

  if (scoring.empty() && !unlisted) return in;
  const std::optional<std::string> bundles = unlisted ? std::nullopt : std::optional(Json(scoring).dump());
  each_row(
      conn, input_items_sql(), start, end,
      [&](SQLite::Statement& row) {
        InputItem item{std::string(types::defaults::category_name(types::defaults::guess_category(read_text(row, 0)))),
                       read_i64(row, 2), read_i64(row, 3), read_i64(row, 4)};
        if (productive(row)) in.input_items.push_back(std::move(item));
      },
      bundles);
  return in;
}

std::optional<std::pair<std::string, std::string>> previous_window(const std::string& start, const std::string& end) {
  const auto first = support::parse_date(start);
  const auto last = support::parse_date(end);
  if (!first || !last) return std::nullopt;
  const int64_t days = support::days_between(*first, *last);
  const auto previous_end = support::add_days(*first, -1);
  const auto previous_start = support::add_days(previous_end, -days);
  for (const auto& d : {previous_start, previous_end})
    if (!d.ok() || static_cast<int>(d.year()) < 0 || static_cast<int>(d.year()) > 9999) return std::nullopt;
  return std::pair{support::format_date(previous_start), support::format_date(previous_end)};
}

}  // namespace tamrix::commands::tracker
