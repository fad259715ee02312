#pragma once
// The export model: one record for a range of local dates, with one entry per
// date. The Markdown report and the JSON document are both rendered from it.
//
// Durations are whole seconds, stored milliseconds divided by 1000 and
// truncated toward zero (-1500 ms → -1 s); instants stay milliseconds since
// the epoch. The records nest the way the JSON document does (meta, summary,
// days; a day's totals under its "summary"), so each is declared once below
// and written in the document's key order.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "support/record.h"

namespace tamrix::commands::export_data {

inline constexpr int64_t IDLE_GAP_THRESHOLD_MS = 300'000;
inline constexpr size_t EXPORT_TOP_APPS_LIMIT = 10;

struct ProductivityBreakdown {
  int64_t productive_seconds = 0;
  int64_t neutral_seconds = 0;
  int64_t distracting_seconds = 0;
  int64_t unlabeled_seconds = 0;  // productivity texts that are none of the three
  int64_t total() const { return productive_seconds + neutral_seconds + distracting_seconds + unlabeled_seconds; }
  void add(const ProductivityBreakdown& other);
  bool operator==(const ProductivityBreakdown&) const = default;

  static constexpr std::string_view record_name = "ProductivityBreakdown";
  TAMRIX_FIELDS(ProductivityBreakdown, productive_seconds, neutral_seconds, distracting_seconds, unlabeled_seconds);
};

struct TopApp {
  std::string name;  // an application name as stored; distinct within a list
  int64_t duration_seconds = 0;
  bool operator==(const TopApp&) const = default;

  static constexpr std::string_view record_name = "TopApp";
  TAMRIX_FIELDS(TopApp, name, duration_seconds);
};

struct TabExport {
  std::string domain;
  std::string title;
  std::string url;
  int64_t duration_seconds = 0;

  static constexpr std::string_view record_name = "TabExport";
  TAMRIX_FIELDS(TabExport, domain, title, url, duration_seconds);
};

// At least one of the two is present whenever a GitInfo exists.
struct GitInfo {
  std::optional<std::string> repo;
  std::optional<std::string> branch;

  static constexpr std::string_view record_name = "GitInfo";
  TAMRIX_FIELDS(GitInfo, repo | omit, branch | omit);
};

struct ProjectExport {
  std::string name;
  std::optional<GitInfo> git;

  static constexpr std::string_view record_name = "ProjectExport";
  TAMRIX_FIELDS(ProjectExport, name, git | omit);
};

struct EventExport {
  std::string type;
  int64_t timestamp = 0;
  std::optional<std::string> details;  // the stored metadata text, unchanged
  int64_t count = 1;                   // presses or clicks it stands for; not written out

  static constexpr std::string_view record_name = "EventExport";
  TAMRIX_FIELDS(EventExport, type, timestamp, details | omit);
};

// One app_sessions row of any type.
struct SessionExport {
  std::string app;
  std::string bundle_id;
  std::string category;
  int64_t start_time = 0;
  int64_t end_time = 0;  // the start when the row has none
  int64_t duration_seconds = 0;
  int64_t keystrokes = 0;
  int64_t clicks = 0;
  std::string productivity;
  bool productivity_inferred = true;           // false only for a user's category row
  std::optional<std::vector<TabExport>> tabs;  // browser-tab rows: exactly one entry
  std::optional<ProjectExport> project;        // IDE project rows
  std::vector<EventExport> events;             // by timestamp

  static constexpr std::string_view record_name = "SessionExport";
  TAMRIX_FIELDS(SessionExport, app, bundle_id, category, start_time, end_time, duration_seconds, keystrokes, clicks,
                productivity, productivity_inferred, tabs | omit, project | omit, events);
};

// A pause of more than IDLE_GAP_THRESHOLD_MS between consecutive rows.
struct IdleGap {
  int64_t start_time = 0;
  int64_t end_time = 0;
  int64_t duration_seconds = 0;

  static constexpr std::string_view record_name = "IdleGap";
  TAMRIX_FIELDS(IdleGap, start_time, end_time, duration_seconds);
};

struct DaySummary {
  int64_t active_time_seconds = 0;
  int64_t keystrokes = 0;
  int64_t clicks = 0;
  ProductivityBreakdown productivity;
  std::vector<TopApp> top_apps;  // at most EXPORT_TOP_APPS_LIMIT, largest first

  static constexpr std::string_view record_name = "DaySummary";
  TAMRIX_FIELDS(DaySummary, active_time_seconds, keystrokes, clicks, productivity, top_apps);
};

struct DayExport {
  std::string date;  // "%Y-%m-%d"
  DaySummary summary;
  std::vector<SessionExport> sessions;  // by start time
  std::vector<IdleGap> idle_gaps;

  static constexpr std::string_view record_name = "DayExport";
  TAMRIX_FIELDS(DayExport, date, summary, sessions, idle_gaps);
};

struct ExportDateRange {
  std::string start;  // the arguments, character for character
  std::string end;

  static constexpr std::string_view record_name = "ExportDateRange";
  TAMRIX_FIELDS(ExportDateRange, start, end);
};

struct ExportMeta {
  std::string exported_at;  // RFC 3339 in UTC, "+00:00"
  ExportDateRange date_range;
  std::string format = "json";  // also when Markdown is rendered

  static constexpr std::string_view record_name = "ExportMeta";
  TAMRIX_FIELDS(ExportMeta, exported_at, date_range, format);
};

struct ExportSummary {
  int32_t total_days = 0;
  int64_t total_active_seconds = 0;
  int64_t total_keystrokes = 0;
  int64_t total_clicks = 0;
  ProductivityBreakdown productivity;
  std::vector<TopApp> top_apps;  // fed only by the days' own top lists

  static constexpr std::string_view record_name = "ExportSummary";
  TAMRIX_FIELDS(ExportSummary, total_days, total_active_seconds, total_keystrokes, total_clicks, productivity,
                top_apps);
};

struct ExportData {
  ExportMeta meta;
  ExportSummary summary;
  std::vector<DayExport> days;  // one per date of the range, empty days included

  static constexpr std::string_view record_name = "ExportData";
  TAMRIX_FIELDS(ExportData, meta, summary, days);
};

// The payload of "export:progress".
struct ExportProgress {
  int32_t current_day = 0;  // 1-based position of the date about to be read
  int32_t total_days = 0;
  std::string current_date;
  float percentage = 0;  // current_day / total_days × 100 in 32-bit arithmetic

  static constexpr std::string_view record_name = "ExportProgress";
  TAMRIX_FIELDS(ExportProgress, current_day, total_days, current_date, percentage);
};

// The answer of export_get_date_range: null for an empty or failed query.
struct ExportDateSpan {
  std::optional<std::string> start_date;
  std::optional<std::string> end_date;

  static constexpr std::string_view record_name = "ExportDateSpan";
  TAMRIX_FIELDS(ExportDateSpan, start_date, end_date);
};

}  // namespace tamrix::commands::export_data
