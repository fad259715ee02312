#include "services/goals/category_sessions.h"

#include <SQLiteCpp/Exception.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include "database/fast_rows.h"
#include "database/rows.h"
#include "services/goals/app_target.h"
#include "services/goals/usage_rules.h"
#include "support/utf8.h"
#include "tracking/classification.h"
#include "types/defaults/resolution.h"

namespace tamrix::services::goals {
namespace {

using database::read_i64;
using database::read_opt_i64;
using database::read_opt_text;
using database::read_text;

// The user's overrides. Lowest id first, so a duplicated application-level
// row (NULL sub_app is not unique in SQLite) resolves the same every time.
AppTargetMap<std::string> load_overrides(database::Connection& conn) {
  AppTargetMap<std::string> out;
  auto& stmt = conn.cached("SELECT bundle_id, sub_app, category FROM app_categories ORDER BY id");
  while (stmt.executeStep()) {
    try {
      out.try_emplace(AppTargetKey{read_text(stmt, 0), read_opt_text(stmt, 1)}, read_text(stmt, 2));
    } catch (const database::RowError&) {
    }
  }
  return out;
}

// What a pair's rows give: its category when it is one of the wanted ones,
// and whether its bundle is one asked for as such.
struct PairCategory {
  AppTargetKey names;  // the pair as the records carry it, repaired
  std::optional<std::string> category;
  bool browser_or_ide = false;
  bool bundle_wanted = false;
};

// Restricts a sums statement to the filter's bundles when it asks for no
// category (placeholders from ?3 on).
std::string bundle_clause(const CategorySessionFilter& filter) {
  if (!filter.categories.empty()) return "";
  std::string sql = " AND bundle_id IN (";
  for (size_t i = 0; i < filter.bundles.size(); ++i) sql += (i ? ", ?" : "?") + std::to_string(i + 3);
  return sql + ")";
}

// The rows of the range, or their sums in the same columns. Grouped in the
// order of idx_sessions_summary, which holds every column read, so the sums
// come from one pass over the index without a sort.
std::string selection_sql(const CategorySessionFilter& filter) {
  const char* positive = filter.positive_duration_only ? " AND duration_ms > 0" : "";
  if (!filter.day_sums)
    return std::string("SELECT id, bundle_id, sub_app, date, session_type, start_time, end_time, duration_ms, app_name "
                       "FROM app_sessions WHERE date BETWEEN ?1 AND ?2") + positive;
  std::string sql =
      "SELECT 0, bundle_id, sub_app, date, session_type, 0, 0, SUM(duration_ms), '' FROM app_sessions "
      "WHERE date BETWEEN ?1 AND ?2 AND typeof(start_time) = 'integer' AND typeof(end_time) = 'integer' "
      "AND typeof(duration_ms) = 'integer'";
  sql += positive;
  sql += bundle_clause(filter);
  // A row whose name cannot be read is skipped.
  if (!filter.categories.empty()) sql += " AND typeof(app_name) = 'text'";
  return sql + " GROUP BY date, session_type, bundle_id, sub_app";
}

// The same sums from the ones the triggers keep (database::daily_session_sums_schema):
// a year's few ten thousand groups instead of every session. Only for all
// durations, and only when no group of the range holds a row that the two
// would take differently.
std::optional<std::string> kept_sums_sql(database::Connection& conn, const CategorySessionFilter& filter) {
  if (filter.positive_duration_only) return std::nullopt;
  auto& odd = conn.cached("SELECT 1 FROM daily_session_sums WHERE odd_rows != 0 AND date BETWEEN ?1 AND ?2 LIMIT 1");
  odd.bind(1, filter.first_date);
  odd.bind(2, filter.last_date);
  const bool any_odd = odd.executeStep();
  odd.reset();
  if (any_odd) return std::nullopt;
  return "SELECT 0, bundle_id, sub_app, date, session_type, 0, 0, duration_ms, '' FROM daily_session_sums "
         "WHERE date BETWEEN ?1 AND ?2 AND whole_rows > 0" + bundle_clause(filter);
}

// Each distinct (bundle_id, sub_app) of a range resolved once, as the header says.
class PairResolver {
 public:
  PairResolver(database::Connection& conn, const CategorySessionFilter& filter)
      : wanted_(filter.categories.begin(), filter.categories.end()),
        bundles_(filter.bundles.begin(), filter.bundles.end()),
        overrides_(load_overrides(conn)) {}

  const PairCategory& operator()(const AppTargetView& pair) {
    auto it = pairs_.find(pair);
    if (it == pairs_.end())
      it = pairs_
               .emplace(AppTargetKey{std::string(pair.bundle_id),
                                     pair.sub_target ? std::optional<std::string>(*pair.sub_target) : std::nullopt},
                        resolve(pair))
               .first;
    return it->second;
  }

 private:
  PairCategory resolve(const AppTargetView& pair) const {
    AppTargetKey key{
        support::sanitize_utf8(pair.bundle_id),
        pair.sub_target ? std::optional<std::string>(support::sanitize_utf8(*pair.sub_target)) : std::nullopt};
    auto found = key.sub_target ? overrides_.find(key) : overrides_.end();
    if (found == overrides_.end()) found = overrides_.find(AppTargetKey{key.bundle_id, std::nullopt});
    std::string category = found != overrides_.end()
                               ? found->second
                               : ::tamrix::types::defaults::default_category_for(key.bundle_id, key.sub_target);
    PairCategory out;
    out.names = key;
    out.browser_or_ide =
        ::tamrix::tracking::is_browser_app(key.bundle_id) || ::tamrix::tracking::is_ide_app(key.bundle_id);
    if (wanted_.count(category)) out.category = std::move(category);
    out.bundle_wanted = bundles_.count(key.bundle_id) > 0;
    return out;
  }

  const std::unordered_set<std::string> wanted_;
  const std::unordered_set<std::string> bundles_;
  const AppTargetMap<std::string> overrides_;
  AppTargetMap<PairCategory> pairs_;
};

// The statement of the range's rows or sums, its range and bundles bound.
SQLite::Statement& bound_statement(database::Connection& conn, const CategorySessionFilter& filter,
                                   const std::string& sql, std::optional<SQLite::Statement>& own) {
  const bool by_bundle = filter.day_sums && filter.categories.empty();
  SQLite::Statement& stmt = by_bundle ? own.emplace(conn.prepare(sql)) : conn.cached(sql);
  stmt.bind(1, filter.first_date);
  stmt.bind(2, filter.last_date);
  if (by_bundle)
    for (size_t i = 0; i < filter.bundles.size(); ++i) stmt.bind(static_cast<int>(i + 3), filter.bundles[i]);
  return stmt;
}

}  // namespace

void visit_category_sessions(database::Connection& conn, const CategorySessionFilter& filter,
                             const std::function<void(const CategorySession&)>& visit) {
  if (filter.categories.empty() && filter.bundles.empty()) return;
  PairResolver pairs(conn, filter);
  std::optional<std::string> kept;
  if (filter.day_sums) kept = kept_sums_sql(conn, filter);
  std::optional<SQLite::Statement> own;
  SQLite::Statement& stmt = bound_statement(conn, filter, kept ? *kept : selection_sql(filter), own);
  // One record for every row: its strings keep their storage from row to row.
  CategorySession r;
  std::string raw_date;
  while (stmt.executeStep()) {
    try {
      const PairCategory& info = pairs({database::read_text_view(stmt, 1), database::read_opt_text_view(stmt, 2)});
      if (!info.category && !info.bundle_wanted) continue;
      if (!session_kind_counts(info.browser_or_ide, database::read_opt_text_view(stmt, 4))) continue;
      r.in_category = info.category.has_value();
      if (info.category) r.category.assign(*info.category);
      r.bundle_id.assign(info.names.bundle_id);
      r.sub_app = info.names.sub_target;
      // Rows come by date: a date read is kept for the rows after it.
      if (const auto date = database::read_text_view(stmt, 3); date != raw_date) {
        database::read_text_into(stmt, 3, r.date);
        raw_date.assign(date);
      }
      database::read_opt_text_into(stmt, 4, r.session_type);
      r.duration_ms = read_opt_i64(stmt, 7);
      if (filter.day_sums) {
        // The constants both sums statements select.
        r.id = r.start_time = 0;
        r.end_time = 0;
        r.app_name.clear();
      } else {
        r.id = read_i64(stmt, 0);
        r.start_time = read_i64(stmt, 5);
        r.end_time = read_opt_i64(stmt, 6);
        database::read_text_into(stmt, 8, r.app_name);
      }
    } catch (const database::RowError&) {
      continue;
    }
    visit(r);
  }
}

bool sum_kept_day_sums(database::Connection& conn, const CategorySessionFilter& filter,
                       const std::function<int(const CategorySession&)>& group_of,
                       const std::function<void(const std::string& date, int group, int64_t ms)>& add) {
  if (filter.categories.empty() && filter.bundles.empty()) return true;
  const auto kept = kept_sums_sql(conn, filter);
  if (!kept) return false;
  PairResolver pairs(conn, filter);
  database::FastRows row(conn, *kept);
  row.bind(1, filter.first_date);
  row.bind(2, filter.last_date);
  if (filter.categories.empty())
    for (size_t i = 0; i < filter.bundles.size(); ++i) row.bind(static_cast<int>(i + 3), filter.bundles[i]);
  // The group of each (bundle_id, sub_app, session_type) as stored, keyed by
  // the three texts, each after its length (NULL: a length of its own).
  std::unordered_map<std::string, int, database::TextHash, std::equal_to<>> groups;
  std::string group_key;
  const auto put = [&](std::optional<std::string_view> part) {
    const uint64_t size = part ? part->size() : UINT64_MAX;
    group_key.append(reinterpret_cast<const char*>(&size), sizeof size);
    if (part) group_key.append(*part);
  };
  // One date's sums per group, handed on when the date changes.
  std::vector<int64_t> sums;
  std::vector<int> met;
  std::string raw_date, date;
  const auto hand_on = [&] {
    for (const int g : met) {
      add(date, g, sums[g]);
      sums[g] = 0;
    }
    met.clear();
  };
  CategorySession first;
  const auto text_or_null = [&](int column) { return row.is_text(column) || row.type(column) == SQLITE_NULL; };
  // A failing step keeps what the rows before it gave, as visit does.
  try {
    while (row.step()) {
      // The rows visit_category_sessions skips as unreadable.
      if (!row.is_text(1) || !text_or_null(2) || !row.is_text(3) || !text_or_null(4) || !row.is_integer(7)) continue;
      group_key.clear();
      put(row.text(1));
      put(row.opt_text(2));
      put(row.opt_text(4));
      auto found = groups.find(group_key);
      if (found == groups.end()) {
        int group = -1;
        const PairCategory& info = pairs({row.text(1), row.opt_text(2)});
        if ((info.category || info.bundle_wanted) && session_kind_counts(info.browser_or_ide, row.opt_text(4))) {
          first.in_category = info.category.has_value();
          first.category = info.category.value_or("");
          first.bundle_id = info.names.bundle_id;
          first.sub_app = info.names.sub_target;
          first.date = support::sanitize_utf8(row.text(3));
          const auto kind = row.opt_text(4);
          first.session_type = kind ? std::optional<std::string>(support::sanitize_utf8(*kind)) : std::nullopt;
          first.duration_ms = row.i64(7);
          group = group_of(first);
        }
        found = groups.emplace(group_key, group).first;
      }
      const int group = found->second;
      if (group < 0) continue;
      if (const auto raw = row.text(3); raw != raw_date) {
        hand_on();
        raw_date.assign(raw);
        date = support::sanitize_utf8(raw);
      }
      if (static_cast<size_t>(group) >= sums.size()) sums.resize(group + 1, 0);
      if (std::find(met.begin(), met.end(), group) == met.end()) met.push_back(group);
      sums[group] += row.i64(7);
    }
  } catch (const SQLite::Exception&) {
    hand_on();
    throw;
  }
  hand_on();
  return true;
}

std::vector<CategorySession> select_category_sessions(database::Connection& conn, const CategorySessionFilter& filter) {
  std::vector<CategorySession> out;
  visit_category_sessions(conn, filter, [&](const CategorySession& s) { out.push_back(s); });
  return out;
}

}  // namespace tamrix::services::goals
