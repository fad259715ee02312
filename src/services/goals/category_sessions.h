#pragma once
// The one selection of the sessions that count toward a category. Every
// category path of goals and habits (usage, batch usage, per-day usage,
// habit usage, goal sessions) and the export's goal figures go through it,
// so a category means the same minutes everywhere.
//
// A session row of the date range counts toward category C when:
//   1. its category, resolved in the order category resolution uses, is C:
//      the user's override for (bundle_id, sub_app) when the row has a
//      sub-application (the empty text included), else the override for the
//      whole application (sub_app NULL), else `default_category_for`
//      (default tables, then the keyword guess);
//   2. it is the kind of row its application counts with
//      (`session_type_counts`): browsers and IDEs through their browser-tab
//      and project rows, every other application through its 'app' rows,
//      so no minute is counted twice;
//   3. it is returned once, however many override rows its application has.
// Example, category "Social", a browser with the override reddit.com →
// Social, the default-table domain facebook.com → Social and a github.com
// tab: the reddit and facebook tab rows count; the github tab and the
// browser's own 'app' rows do not.
//
// Resolution does not go through `resolve_category` and its cache, on
// purpose: the caller already holds a pooled connection, and a cache miss
// would take a second one (never two at once); a range holds hundreds of
// old domains that would crowd the 500-entry cache the capture threads rely
// on; and reading the overrides fresh means a changed override counts at
// once. The order and the sources are the same, so the answers are too.
// Each distinct (bundle_id, sub_app) of the range is resolved once.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "database/connection.h"

namespace tamrix::services::goals {

struct CategorySession {
  int64_t id = 0;
  std::string category;  // the resolved category, when it is a requested one
  bool in_category = false;
  std::string bundle_id;
  std::optional<std::string> sub_app;
  std::string date;
  std::optional<std::string> session_type;
  int64_t start_time = 0;
  std::optional<int64_t> end_time;     // NULL while never written
  std::optional<int64_t> duration_ms;  // always set when positive_duration_only
  std::string app_name;
};

struct CategorySessionFilter {
  std::vector<std::string> categories;  // compared exactly, case included
  std::string first_date;               // "%Y-%m-%d", inclusive, compared as text
  std::string last_date;
  // Measurements read only sessions with duration_ms > 0; listings want all.
  bool positive_duration_only = true;
  // Rows of these bundles come too, whatever their category (empty when it
  // is none of the requested ones): one pass serves application targets and
  // categories together.
  std::vector<std::string> bundles = {};
  // Rows of one (bundle_id, sub_app, date, session_type) come as one record
  // whose duration_ms is their sum (id, start and end 0, no app_name); only
  // rows a measurement reads are summed (integer start, end and duration).
  // With no categories, only rows of `bundles` are read.
  bool day_sums = false;
};

// Hands each row to `visit`, in no particular order; the record is reused for
// the next row. Throws SQLite::Exception when a statement cannot
// be prepared or run; rows whose columns cannot be read are skipped.
void visit_category_sessions(database::Connection& conn, const CategorySessionFilter& filter,
                             const std::function<void(const CategorySession&)>& visit);

// The kept day sums (day_sums, all durations) of the range summed per date
// and group in one pass, without a record per row: `group_of` is asked once
// for each distinct (bundle_id, sub_app, session_type) whose rows
// visit_category_sessions would hand on, with the record of its first row,
// and answers the group its rows go to (negative: none). `add` then gets
// every date (repaired, as the records carry it) and group with their sum,
// a date of only 0 ms rows too. False, with nothing added, when the kept
// sums cannot stand in for the sessions (filter.positive_duration_only, or
// a group of the range holds an odd row); throws as visit does.
bool sum_kept_day_sums(database::Connection& conn, const CategorySessionFilter& filter,
                       const std::function<int(const CategorySession&)>& group_of,
                       const std::function<void(const std::string& date, int group, int64_t ms)>& add);

// The same rows as a list.
std::vector<CategorySession> select_category_sessions(database::Connection& conn, const CategorySessionFilter& filter);

}  // namespace tamrix::services::goals
