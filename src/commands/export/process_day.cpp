#include "commands/export/process_day.h"

#include <map>
#include <unordered_map>

#include "commands/export/helpers.h"
#include "commands/export/listed_sessions.h"
#include "commands/helpers/session_kind.h"
#include "commands/helpers/session_rows.h"
#include "database/rows.h"
#include "database/schema.h"
#include "tracking/classification.h"
#include "types/defaults/category.h"
#include "types/defaults/tables.h"

namespace tamrix::commands::export_data {
namespace {

using helpers::AppSession;

struct InputCounts {
  int64_t keystrokes = 0;
  int64_t clicks = 0;
};

// The day's events come by a join on the session rows of the date, not by a
// list of session ids: a heavy day can hold more sessions than one statement
// takes parameters. An event belongs to its session's day, as in every
// report: one after midnight in a session that began before it is this day's.
std::string events_sql() {
  return "SELECT e.session_id, e.type, e.timestamp, e.metadata, " + std::string(database::EVENT_COUNT_EXPRESSION) +
         " AS count"
         " FROM activity_events e JOIN app_sessions s ON s.id = e.session_id WHERE s.date = ?1"
         " ORDER BY e.session_id, e.timestamp ASC";
}

// The presses an event stands for, by the whole-number rule every report
// counts with (database::EVENT_WHOLE_COUNT_EXPRESSION). The row brings the
// plain count, which is the answer when it is an integer, as nearly all are;
// for any other the rule itself is asked of the metadata. Written into the
// row's statement, the rule worked the plain count out at least twice a row:
// a fifth of the export's time.
int64_t whole_count(database::Connection& conn, SQLite::Statement& row, const std::optional<std::string>& metadata) {
  if (const auto plain = row.getColumn(4); plain.isInteger()) return plain.getInt64();
  static const std::string sql = "SELECT " + database::EVENT_WHOLE_COUNT_EXPRESSION + " FROM (SELECT ?1 AS metadata)";
  auto& stmt = conn.cached(sql);
  if (metadata) stmt.bind(1, *metadata);
  else stmt.bind(1);
  int64_t count = 0;
  try {
    if (stmt.executeStep()) count = database::read_i64(stmt, 0);
  } catch (...) {
    stmt.reset();
    throw;
  }
  stmt.reset();
  return count;
}

void read_events(database::Connection& conn, const std::string& date,
                 std::unordered_map<int64_t, std::vector<EventExport>>& events,
                 std::unordered_map<int64_t, InputCounts>& counts) {
  try {
    static const std::string sql = events_sql();
    auto& stmt = conn.cached(sql);
    stmt.bind(1, date);
    while (stmt.executeStep()) {
      try {
        const int64_t session_id = database::read_i64(stmt, 0);
        EventExport event{database::read_text(stmt, 1), database::read_i64(stmt, 2), database::read_opt_text(stmt, 3)};
        event.count = whole_count(conn, stmt, event.details);
        if (event.type == "keystroke")
          counts[session_id].keystrokes += event.count;
        else if (event.type == "mouse_click")
          counts[session_id].clicks += event.count;
        events[session_id].push_back(std::move(event));
      } catch (const database::RowError&) {
      }
    }
  } catch (const std::exception&) {
    // A failed step keeps the events read so far.
  }
}

// The user's row answers only when it carries a productivity class.
std::optional<Classification> user_row(database::Connection& conn, const std::string& sql, const std::string& bundle_id,
                                       const std::string* sub_app) {
  try {
    auto& stmt = conn.cached(sql);
    stmt.bind(1, bundle_id);
    if (sub_app) stmt.bind(2, *sub_app);
    std::optional<Classification> found;
    if (stmt.executeStep()) {
      auto productivity = database::read_opt_text(stmt, 1);
      if (productivity) found = Classification{database::read_text(stmt, 0), std::move(*productivity), false};
    }
    stmt.reset();
    return found;
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

Classification classify(database::Connection& conn, const AppSession& s) {
  namespace defaults = types::defaults;
  if (s.sub_app)
    if (auto found = user_row(conn,
                              "SELECT category, productivity_type FROM app_categories "
                              "WHERE bundle_id = ?1 AND sub_app = ?2",
                              s.bundle_id, &*s.sub_app))
      return *found;
  if (auto found = user_row(conn,
                            "SELECT category, productivity_type FROM app_categories "
                            "WHERE bundle_id = ?1 AND sub_app IS NULL",
                            s.bundle_id, nullptr))
    return *found;
  if (s.session_type == "browser_tab" && s.sub_app)
    if (auto row = defaults::lookup_domain_default(*s.sub_app))
      return {row->second, std::string(defaults::productivity_name(row->first)), true};
  if (auto row = defaults::lookup_app_default(s.bundle_id))
    return {std::string(defaults::category_name(row->first)), row->second, true};
  const auto guessed = defaults::guess_category(s.bundle_id);
  return {std::string(defaults::category_name(guessed)),
          std::string(defaults::productivity_name(defaults::category_default_productivity(guessed))), true};
}

std::optional<Json> parse_context(const std::optional<std::string>& context) {
  if (!context) return std::nullopt;
  Json value = Json::parse(*context, nullptr, false);
  if (value.is_discarded()) return std::nullopt;
  return value;
}

std::optional<std::string> string_member(const Json& object, const char* key) {
  if (!object.is_object()) return std::nullopt;
  auto it = object.find(key);
  if (it == object.end() || !it->is_string()) return std::nullopt;
  return it->get<std::string>();
}

void add_seconds(ProductivityBreakdown& p, const std::string& productivity, int64_t seconds) {
  if (productivity == "productive")
    p.productive_seconds += seconds;
  else if (productivity == "neutral")
    p.neutral_seconds += seconds;
  else if (productivity == "distracting")
    p.distracting_seconds += seconds;
  else
    p.unlabeled_seconds += seconds;
}

// Time is summed as the reports sum it (a browser's minutes as its tabs, an
// IDE's as its projects), so the day's total is the time that passed; each
// input event belongs to one row, so every row's counts add up.
void add_to_day_sums(DaySummary& sums, std::unordered_map<std::string, int64_t>& seconds_by_app,
                     const SessionExport& session, bool counts_time) {
  sums.keystrokes += session.keystrokes;
  sums.clicks += session.clicks;
  if (!counts_time) return;
  add_seconds(sums.productivity, session.productivity, session.duration_seconds);
  sums.active_time_seconds += session.duration_seconds;
  seconds_by_app[session.app] += session.duration_seconds;
}

std::vector<AppSession> read_day_sessions(database::Connection& conn, const std::string& date) {
  try {
    static const std::string sql = "SELECT " + std::string(helpers::SESSION_COLUMNS) +
                                   " FROM app_sessions WHERE date = ?1 ORDER BY start_time ASC";
    auto& stmt = conn.cached(sql);
    stmt.bind(1, date);
    return helpers::read_sessions(stmt);
  } catch (const std::exception&) {
    return {};
  }
}

}  // namespace

DayExport process_day(database::Connection& conn, const std::string& date) {
  Classifications known;
  return process_day(conn, date, known);
}

DayExport process_day(database::Connection& conn, const std::string& date, Classifications& classified) {
  DayExport day;
  day.date = date;
  auto rows = read_day_sessions(conn, date);
  if (rows.empty()) return day;

  std::unordered_map<int64_t, std::vector<EventExport>> events;
  std::unordered_map<int64_t, InputCounts> counts;
  read_events(conn, date, events, counts);

  std::unordered_map<std::string, int64_t> seconds_by_app;
  std::optional<int64_t> previous_end;
  day.sessions.reserve(rows.size());
  std::vector<SessionExport> left_out;

  for (auto& row : rows) {
    const int64_t start = row.start_time;
    const int64_t end = row.end_time.value_or(start);
    const int64_t seconds = row.duration_ms.value_or(end - start) / 1000;

    // Between the rows the list shows, measured from the one just before in
    // start order, not the latest end.
    const bool counts_time = helpers::session_kind_matches(row.bundle_id, row.session_type);
    if (counts_time) {
      if (previous_end && start - *previous_end > IDLE_GAP_THRESHOLD_MS)
        day.idle_gaps.push_back({*previous_end, start, (start - *previous_end) / 1000});
      previous_end = end;
    }

    ClassificationKey key{row.bundle_id, row.sub_app, row.session_type == "browser_tab"};
    auto found = classified.find(key);
    if (found == classified.end()) found = classified.emplace(std::move(key), classify(conn, row)).first;
    const Classification& c = found->second;

    SessionExport session;
    session.app = std::move(row.app_name);
    session.bundle_id = std::move(row.bundle_id);
    session.category = c.category;
    session.start_time = start;
    session.end_time = end;
    session.duration_seconds = seconds;
    session.productivity = c.productivity;
    session.productivity_inferred = c.inferred;
    if (auto it = counts.find(row.id); it != counts.end()) {
      session.keystrokes = it->second.keystrokes;
      session.clicks = it->second.clicks;
    }
    if (auto it = events.find(row.id); it != events.end()) {
      session.events = std::move(it->second);
      events.erase(it);
    }

    if (row.session_type == "browser_tab" && row.is_browser) {
      if (auto context = parse_context(row.sub_app_context)) {
        session.tabs = std::vector<TabExport>{{row.sub_app.value_or(""), string_member(*context, "title").value_or(""),
                                               string_member(*context, "url").value_or(""), seconds}};
      }
    }
    if (row.session_type == "project" && row.is_ide) {
      ProjectExport project{row.sub_app.value_or(""), std::nullopt};
      if (auto context = parse_context(row.sub_app_context)) {
        GitInfo git{string_member(*context, "gitRepo"), string_member(*context, "gitBranch")};
        if (git.repo || git.branch) project.git = std::move(git);
      }
      session.project = std::move(project);
    }

    add_to_day_sums(day.summary, seconds_by_app, session, counts_time);
    (counts_time ? day.sessions : left_out).push_back(std::move(session));
  }
  hand_over_events(day.sessions, std::move(left_out));

  day.summary.top_apps = rank_top_apps(seconds_by_app);
  return day;
}

}  // namespace tamrix::commands::export_data
