#include "commands/tracker/summary_builder.h"
#include "commands/tracker/summary_fold.h"

#include <sqlite3.h>

#include <algorithm>
#include <array>
#include <unordered_map>
#include <unordered_set>

#include "commands/helpers/session_context.h"
#include "commands/helpers/session_rows.h"
#include "commands/tracker/report_commands.h"
#include "database/fast_rows.h"
#include "database/migrations.h"
#include "database/record_rows.h"
#include "database/rows.h"
#include "lib/app_state.h"
#include "support/utf8.h"
#include "tracking/classification.h"
#include "types/defaults/category.h"
#include "types/defaults/resolution.h"
#include "types/defaults/tables.h"

namespace tamrix::commands::tracker {
namespace {

using database::read_i32;
using database::read_i64;
using database::read_opt_i64;
using database::read_opt_text;
using database::read_text;
using helpers::AppSummary;
using helpers::DailySummary;
using helpers::DomainSummary;
using helpers::ProjectSummary;
namespace defaults = types::defaults;

// The range's rows come from the covering idx_sessions_summary and are
// sorted after: that reads half the pages of walking idx_sessions_date_start
// in order, which the planner would pick, and looking up every row. Which
// "app" rows count is decided per date after (Builder::read_sessions): a
// look-up of every such row for a browser-tab or project row beside it cost
// more than reading the rows it drops.
const std::string& session_sql() {
  static const std::string sql =
      "SELECT s.id, s.bundle_id, s.app_name, s.start_time, s.end_time, s.duration_ms, s.sub_app, s.date, "
      "ac.category as sub_app_category, s.session_type "
      "FROM app_sessions s INDEXED BY idx_sessions_summary "
      "LEFT JOIN app_categories ac ON s.bundle_id = ac.bundle_id AND ac.sub_app IS s.sub_app "
      "WHERE s.date BETWEEN ?1 AND ?2 "
      "AND " + own_data_exclusion("s.bundle_id") + " "
      "AND s.bundle_id NOT IN (" + database::SYSTEM_PROCESS_SQL_LIST() + ") "
      "AND (s.session_type IN ('browser_tab', 'project', 'app') OR s.session_type IS NULL) "
      "ORDER BY s.date DESC, s.start_time DESC";
  return sql;
}

// The per-day counts the capture keeps (database::daily_input_counts_schema):
// each event on its session's date, one whose count is no whole number
// adding nothing, as every report counts.
const std::string& count_sql() {
  static const std::string sql =
      "SELECT date, bundle_id, type, count as cnt FROM daily_input_counts "
      "WHERE date BETWEEN ?1 AND ?2";
  return sql;
}

// The sums come from the covering idx_sessions_summary; the latest row of
// each group (latest start, lowest id among equal starts, as the window over
// every row picked it) is looked up once per group, for its context and, of
// a project, its IDE's name: reading the context of every row of the range
// from the table costs more than the rest of the statement together. Equal
// totals stand in descending name order, where the sort after the window
// left them.
constexpr const char* kDomainSql =
    "SELECT g.date, g.bundle_id, g.sub_app, g.total_duration_ms, g.visit_count, ac.category, ac.productivity_type, "
    "(SELECT l.sub_app_context FROM app_sessions l INDEXED BY idx_sessions_subapp_type_date_start "
    "WHERE l.sub_app = g.sub_app AND l.session_type = 'browser_tab' AND l.date = g.date "
    "ORDER BY l.start_time DESC LIMIT 1) as latest_context "
    "FROM (SELECT date, bundle_id, sub_app, SUM(duration_ms) as total_duration_ms, COUNT(*) as visit_count "
    "FROM app_sessions INDEXED BY idx_sessions_summary WHERE date BETWEEN ?1 AND ?2 AND session_type = 'browser_tab' "
    "AND sub_app IS NOT NULL AND sub_app != '' GROUP BY date, bundle_id, sub_app) g "
    "LEFT JOIN app_categories ac ON g.bundle_id = ac.bundle_id AND g.sub_app = ac.sub_app "
    "ORDER BY g.date, g.bundle_id, g.total_duration_ms DESC, g.sub_app DESC";

constexpr const char* kProjectSql =
    "SELECT g.date, g.bundle_id, l.app_name, g.sub_app, g.total_duration_ms, g.session_count, ac.category, "
    "ac.productivity_type, l.sub_app_context "
    "FROM (SELECT date, bundle_id, sub_app, SUM(duration_ms) as total_duration_ms, COUNT(*) as session_count "
    "FROM app_sessions INDEXED BY idx_sessions_summary WHERE date BETWEEN ?1 AND ?2 AND session_type = 'project' "
    "AND sub_app IS NOT NULL AND sub_app != '' GROUP BY date, bundle_id, sub_app) g "
    "JOIN app_sessions l ON l.id = (SELECT x.id FROM app_sessions x INDEXED BY idx_sessions_project_context "
    "WHERE x.sub_app = g.sub_app AND x.bundle_id = g.bundle_id AND x.date = g.date AND x.session_type = 'project' "
    "ORDER BY x.start_time DESC LIMIT 1) "
    "LEFT JOIN app_categories ac ON g.bundle_id = ac.bundle_id AND g.sub_app = ac.sub_app "
    "ORDER BY g.date, g.bundle_id, g.total_duration_ms DESC, g.sub_app DESC";

// The idle periods of the range's session rows, each row's by start.
constexpr const char* kIdleFrom =
    " FROM session_idle_periods ip "
    "JOIN app_sessions s ON s.id = ip.session_id WHERE s.date BETWEEN ?1 AND ?2 "
    "ORDER BY ip.session_id, ip.start_time";

// Where a listed session row stands among the days' applications, and a
// row left out (an "app" row beside its tabs or projects), by row id.
struct Listed {
  size_t day = 0, app = 0, session = 0;
};
struct LeftOut {
  size_t day = 0;
  const std::string* bundle_id = nullptr;
  int64_t start = 0, end = 0;
};

// One date's applications in the order first met (latest start first),
// found by their repaired bundle id (Texts).
struct Day : SummaryDay {
  std::unordered_map<const std::string*, size_t> by_bundle;
};

// The texts of the session rows, each repaired once: raw bytes → the
// repaired text, one node (one address) for every distinct repaired text.
class Texts {
 public:
  const std::string* repaired(std::string_view raw) {
    auto it = by_raw_.find(raw);
    if (it == by_raw_.end()) {
      const std::string* node = &*texts_.insert(support::sanitize_utf8(raw)).first;
      it = by_raw_.emplace(std::string(raw), node).first;
    }
    return it->second;
  }

 private:
  std::unordered_map<std::string, const std::string*, database::TextHash, std::equal_to<>> by_raw_;
  std::unordered_set<std::string> texts_;
};

// SessionContext(text).text(member) for each member, where the text is a
// flat object of plain strings (no escapes, no other values, no key twice),
// as capture writes it, read without a JSON tree; any other text goes to
// SessionContext itself.
class ContextMembers {
 public:
  // Views into `text`, which must outlive the reader.
  explicit ContextMembers(const std::optional<std::string>& text) {
    if (text && !read_flat(*text)) parsed_.emplace(text);
  }

  std::optional<std::string> text(std::string_view member) const {
    if (parsed_) return parsed_->text(member);
    for (const auto& [key, value] : members_)
      if (key == member) return std::string(value);
    return std::nullopt;
  }

 private:
  bool read_flat(std::string_view t) {
    size_t i = 0;
    const auto blanks = [&] {
      while (i < t.size() && (t[i] == ' ' || t[i] == '\t' || t[i] == '\n' || t[i] == '\r')) ++i;
    };
    const auto at = [&](char c) { return i < t.size() && t[i] == c; };
    const auto plain_string = [&](std::string_view& out) {
      if (!at('"')) return false;
      const size_t first = ++i;
      for (; i < t.size() && t[i] != '"'; ++i)
        if (t[i] == '\\' || static_cast<unsigned char>(t[i]) < 0x20) return false;
      if (i == t.size()) return false;
      out = t.substr(first, i++ - first);
      return true;
    };
    blanks();
    if (!at('{')) return false;
    ++i;
    blanks();
    if (at('}')) {
      ++i;
    } else {
      for (;;) {
        std::string_view key, value;
        if (!plain_string(key)) return false;
        blanks();
        if (!at(':')) return false;
        ++i;
        blanks();
        if (!plain_string(value)) return false;
        for (const auto& m : members_)
          if (m.first == key) return false;
        members_.emplace_back(key, value);
        blanks();
        if (at(',')) {
          ++i;
          blanks();
          continue;
        }
        if (!at('}')) return false;
        ++i;
        break;
      }
    }
    blanks();
    return i == t.size();
  }

  std::vector<std::pair<std::string_view, std::string_view>> members_;
  std::optional<helpers::SessionContext> parsed_;
};

// Runs a statement to its end, skipping rows that do not read; a failing
// statement ends with the rows it gave.
template <typename Stmt, typename OnRow>
void each_row(Stmt& stmt, const std::string& start, const std::string& end, OnRow on_row) {
  try {
    stmt.bind(1, start);
    stmt.bind(2, end);
    while (stmt.executeStep()) {
      try {
        on_row(stmt);
      } catch (const database::RowError&) {
      } catch (const SQLite::Exception&) {
      }
    }
  } catch (const std::exception&) {
  }
  stmt.tryReset();
}

class Builder {
 public:
  Builder(database::Connection& conn, std::string start, std::string end)
      : conn_(conn), start_(std::move(start)), end_(std::move(end)) {}

  std::vector<DailySummary> build() {
    read_sessions();
    if (days_.empty()) return {};
    read_counts();
    read_domains();
    read_projects();
    read_overrides();
    read_idle();
    return assemble();
  }

 private:
  // defaults::default_category_for, remembered for the call.
  const std::string& default_category(const std::string& bundle_id, const std::optional<std::string>& sub_app) {
    std::string k = bundle_id;
    k.push_back(sub_app ? '\n' : '\0');
    if (sub_app) k.append(*sub_app);
    auto it = default_categories_.find(k);
    if (it == default_categories_.end())
      it = default_categories_.emplace(std::move(k), defaults::default_category_for(bundle_id, sub_app)).first;
    return it->second;
  }

  // default_category of a session row's repaired texts, by their addresses.
  const std::string* row_default_category(const std::string* bundle_id, const std::string* sub_app) {
    auto [it, added] = row_defaults_.try_emplace({bundle_id, sub_app}, nullptr);
    if (added) it->second = &default_category(*bundle_id, *sub_app);
    return it->second;
  }

  // A date's rows wait until the date is read whole: an application's "app"
  // rows count only when none of its browser-tab or project rows share the
  // date, which the date's own rows tell. A row with a column of the wrong
  // type is left out (after its date and its kind were taken into account).
  void read_sessions() {
    try {
      database::FastRows row(conn_, session_sql());
      row.bind(1, start_);
      row.bind(2, end_);
      const auto text_or_null = [&](int column) { return row.is_text(column) || row.type(column) == SQLITE_NULL; };
      const auto integer_or_null = [&](int column) {
        return row.is_integer(column) || row.type(column) == SQLITE_NULL;
      };
      try {
        while (row.step()) {
          if (!row.is_text(7)) continue;
          const std::string_view date = row.text(7);
          if (date != pending_date_) {
            add_pending();
            pending_date_.assign(date);
          }
          if (!row.is_text(1) || !text_or_null(9)) continue;
          const std::string_view bundle_id = row.text(1);
          const auto type = row.opt_text(9);
          const bool app_row = !type || (*type != "browser_tab" && *type != "project");
          if (!app_row && with_sub_rows_.find(bundle_id) == with_sub_rows_.end()) with_sub_rows_.emplace(bundle_id);
          if (!text_or_null(6) || !row.is_text(2) || !row.is_integer(3) || !integer_or_null(4) || !integer_or_null(5))
            continue;
          PendingRow r;
          r.app_row = app_row;
          if (row.is_integer(0)) r.id = row.i64(0);
          r.bundle_id = texts_.repaired(bundle_id);
          if (const auto sub_app = row.opt_text(6)) r.sub_app = texts_.repaired(*sub_app);
          if (row.is_text(8)) r.category = texts_.repaired(row.text(8));
          r.app_name = texts_.repaired(row.text(2));
          r.start = row.i64(3);
          if (row.is_integer(4)) r.end = row.i64(4);
          if (row.is_integer(5)) r.duration = row.i64(5);
          if (!r.category && r.sub_app) r.category = row_default_category(r.bundle_id, r.sub_app);
          pending_.push_back(r);
        }
      } catch (const SQLite::Exception&) {
        // A failing step ends the rows with those it gave.
      }
      add_pending();
    } catch (const std::exception&) {
      days_.clear();
    }
  }

  void add_pending() {
    if (pending_.empty()) return;
    const std::string& date = pending_date_;
    auto found = day_index_.find(date);
    if (found == day_index_.end()) {
      found = day_index_.emplace(date, days_.size()).first;
      days_.push_back(Day{{date, {}}, {}});
    }
    Day& day = days_[found->second];
    for (const auto& r : pending_) {
      if (r.app_row && with_sub_rows_.count(*r.bundle_id)) {
        left_out_.emplace(r.id, LeftOut{found->second, r.bundle_id, r.start, r.end.value_or(r.start)});
        continue;
      }
      auto [slot, added] = day.by_bundle.try_emplace(r.bundle_id, day.apps.size());
      if (added) {
        AppSummary app;
        app.app_name = *r.app_name;
        app.bundle_id = *r.bundle_id;
        day.apps.push_back(std::move(app));
        bundles_.insert(*r.bundle_id);
      }
      helpers::SummarySession s;
      s.start_time = r.start;
      s.duration_ms = r.duration ? *r.duration : r.end ? *r.end - r.start : 0;
      s.end_time = r.end ? *r.end : r.start;
      s.total_duration_ms = s.duration_ms;
      if (r.sub_app) s.sub_app = *r.sub_app;
      if (r.category) s.sub_app_category = *r.category;
      listed_.emplace(r.id, Listed{found->second, slot->second, day.apps[slot->second].sessions.size()});
      day.apps[slot->second].sessions.push_back(std::move(s));
    }
    pending_.clear();
    with_sub_rows_.clear();
  }

  void read_counts() {
    try {
      auto& stmt = conn_.cached(count_sql());
      each_row(stmt, start_, end_, [&](SQLite::Statement& row) {
        const std::string date = read_text(row, 0);
        const std::string bundle_id = read_text(row, 1);
        const std::string type = read_text(row, 2);
        const int64_t n = read_i64(row, 3);
        InputCounts& c = parts_.counts[summary_key(date, bundle_id)];
        if (type == "keystroke") c.keystrokes += n;
        else if (type == "mouse_click") c.clicks += n;
        else if (type == "mouse_scroll") c.scrolls += n;
      });
    } catch (const std::exception&) {
    }
  }

  void read_domains() {
    try {
      auto& stmt = conn_.cached(kDomainSql);
      each_row(stmt, start_, end_, [&](SQLite::Statement& row) {
        const std::string bundle_id = read_text(row, 1);
        DomainSummary d;
        d.domain = read_text(row, 2);
        const auto override_category = helpers::text_or_absent(row, 5);
        const auto override_class = helpers::text_or_absent(row, 6);
        const auto context = read_opt_text(row, 7);
        const std::string date = read_text(row, 0);
        d.total_duration_ms = read_i64(row, 3);
        d.visit_count = read_i32(row, 4);
        d.representative_url = ContextMembers(context).text("url");
        d.category = override_category ? *override_category : default_category(bundle_id, d.domain);
        if (override_class) {
          d.productivity_type = override_class;
        } else if (auto row_default = defaults::lookup_domain_default(d.domain)) {
          d.productivity_type = std::string(defaults::productivity_name(row_default->first));
        } else {
          d.productivity_type = default_class_text(*d.category);
        }
        parts_.domains[summary_key(date, bundle_id)].push_back(std::move(d));
      });
    } catch (const std::exception&) {
    }
  }

  void read_projects() {
    try {
      auto& stmt = conn_.cached(kProjectSql);
      each_row(stmt, start_, end_, [&](SQLite::Statement& row) {
        const std::string date = read_text(row, 0);
        ProjectSummary p;
        p.bundle_id = read_text(row, 1);
        p.ide_name = read_text(row, 2);
        const auto override_category = helpers::text_or_absent(row, 6);
        const auto override_class = helpers::text_or_absent(row, 7);
        const auto context_text = read_opt_text(row, 8);
        const ContextMembers context(context_text);
        p.project_name = read_text(row, 3);
        p.total_duration_ms = read_i64(row, 4);
        p.session_count = read_i32(row, 5);
        p.project_path = context.text("projectPath");
        p.git_repo = context.text("gitRepo");
        p.git_branch = context.text("gitBranch");
        p.category = override_category ? *override_category : default_category(p.bundle_id, std::nullopt);
        p.productivity_type = override_class ? *override_class : default_class_text(*p.category);
        parts_.projects[summary_key(date, p.bundle_id)].push_back(std::move(p));
      });
    } catch (const std::exception&) {
    }
  }

  // Each listed row gets its idle periods. A browser's or IDE's "app" row
  // is left out where its tabs or projects are listed: its idle goes to
  // the listed row of the application open at the period's start, else to
  // the next one starting while the left-out row is still open, as the
  // export hands over its events.
  void read_idle() {
    try {
      static const std::string sql = "SELECT " + database::column_list<helpers::IdlePeriod>("ip") + kIdleFrom;
      auto& stmt = conn_.cached(sql);
      const database::RecordRows<helpers::IdlePeriod> periods(stmt);
      each_row(stmt, start_, end_, [&](SQLite::Statement& row) {
        helpers::IdlePeriod p;
        periods.read(row, p);
        if (auto it = listed_.find(p.session_id); it != listed_.end()) {
          days_[it->second.day].apps[it->second.app].sessions[it->second.session].idle_periods.push_back(p);
        } else if (auto left = left_out_.find(p.session_id); left != left_out_.end()) {
          if (auto* target = carried_to(left->second, p.start_time)) target->idle_periods.push_back(p);
        }
      });
    } catch (const std::exception&) {
    }
  }

  helpers::SummarySession* carried_to(const LeftOut& row, int64_t at) {
    Day& day = days_[row.day];
    const auto slot = day.by_bundle.find(row.bundle_id);
    if (slot == day.by_bundle.end()) return nullptr;
    helpers::SummarySession* next = nullptr;
    for (auto& s : day.apps[slot->second].sessions) {
      if (s.start_time <= at && at <= s.end_time) return &s;
      if (s.start_time > at && s.start_time <= row.end && (!next || s.start_time < next->start_time)) next = &s;
    }
    return next;
  }

  void read_overrides() {
    try {
      auto stmt = conn_.prepare(override_statement(bundles_.size()));
      int index = 1;
      for (const auto& bundle_id : bundles_) stmt.bind(index++, bundle_id);
      while (stmt.executeStep()) {
        try {
          std::string bundle_id = read_text(stmt, 0);
          CategoryOverride o{read_text(stmt, 1), read_opt_text(stmt, 2)};
          parts_.overrides[std::move(bundle_id)] = std::move(o);
        } catch (const database::RowError&) {
        }
      }
    } catch (const std::exception&) {
    }
  }

  std::vector<DailySummary> assemble() {
    std::vector<SummaryDay> days;
    days.reserve(days_.size());
    for (auto& day : days_) days.push_back(std::move(static_cast<SummaryDay&>(day)));
    return fold_daily_summaries(std::move(days), std::move(parts_),
                                [this](const std::string& bundle_id) -> const std::string& {
                                  return default_category(bundle_id, std::nullopt);
                                });
  }

  database::Connection& conn_;
  const std::string start_, end_;
  std::vector<Day> days_;
  std::unordered_map<std::string, size_t> day_index_;
  // One date's rows (their texts in texts_, absent ones null), and the
  // applications with browser-tab or project rows on it (as stored).
  struct PendingRow {
    bool app_row = false;
    int64_t id = 0;
    const std::string* bundle_id = nullptr;
    const std::string* app_name = nullptr;
    const std::string* sub_app = nullptr;
    const std::string* category = nullptr;
    int64_t start = 0;
    std::optional<int64_t> end, duration;
  };
  Texts texts_;
  std::unordered_map<int64_t, Listed> listed_;
  std::unordered_map<int64_t, LeftOut> left_out_;
  struct AddressPairHash {
    size_t operator()(const std::pair<const std::string*, const std::string*>& p) const {
      return std::hash<const void*>{}(p.first) * 31 + std::hash<const void*>{}(p.second);
    }
  };
  std::unordered_map<std::pair<const std::string*, const std::string*>, const std::string*, AddressPairHash>
      row_defaults_;
  std::string pending_date_;
  std::vector<PendingRow> pending_;
  std::unordered_set<std::string, database::TextHash, std::equal_to<>> with_sub_rows_;
  std::unordered_set<std::string> bundles_;
  SummaryParts parts_;
  std::unordered_map<std::string, std::string> default_categories_;
};

}  // namespace

const SummaryStatements& summary_statements() {
  static const SummaryStatements statements{session_sql(), count_sql(), kDomainSql, kProjectSql};
  return statements;
}

std::string override_statement(size_t identifiers) {
  std::string sql = "SELECT bundle_id, category, productivity_type FROM app_categories WHERE bundle_id IN (";
  for (size_t i = 1; i <= identifiers; ++i) {
    if (i > 1) sql += ", ";
    sql += "?" + std::to_string(i);
  }
  return sql + ") AND sub_app IS NULL";
}

std::vector<DailySummary> build_daily_summaries(database::Connection& conn, const std::string& start_date,
                                                const std::string& end_date) {
  return Builder(conn, start_date, end_date).build();
}

std::vector<DailySummary> get_daily_summaries(AppState& state, const std::string& start_date,
                                              const std::string& end_date) {
  auto conn = state.get_connection();
  return build_daily_summaries(*conn, start_date, end_date);
}

}  // namespace tamrix::commands::tracker
