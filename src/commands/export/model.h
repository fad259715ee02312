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
};

struct TopApp {
  std::string name;  // an application name as stored; distinct within a list
  int64_t duration_seconds = 0;
  bool operator==(const TopApp&) const = default;
};

struct TabExport {
  std::string domain;
  std::string title;
  std::string url;
  int64_t duration_seconds = 0;
};

// At least one of the two is present whenever a GitInfo exists.
struct GitInfo {
  std::optional<std::string> repo;
  std::optional<std::string> branch;
};

struct ProjectExport {
  std::string name;
  std::optional<GitInfo> git;
};

struct EventExport {
  std::string type;
  int64_t timestamp = 0;
  std::optional<std::string> details;  // the stored metadata text, unchanged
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
};

// A pause of more than IDLE_GAP_THRESHOLD_MS between consecutive rows.
struct IdleGap {
  int64_t start_time = 0;
  int64_t end_time = 0;
  int64_t duration_seconds = 0;
};

struct DaySummary {
  int64_t active_time_seconds = 0;
  int64_t keystrokes = 0;
  int64_t clicks = 0;
  ProductivityBreakdown productivity;
  std::vector<TopApp> top_apps;  // at most EXPORT_TOP_APPS_LIMIT, largest first
};

struct DayExport {
  std::string date;  // "%Y-%m-%d"
  DaySummary summary;
  std::vector<SessionExport> sessions;  // by start time
  std::vector<IdleGap> idle_gaps;
};

struct ExportDateRange {
  std::string start;  // the arguments, character for character
  std::string end;
};

struct ExportMeta {
  std::string exported_at;  // RFC 3339 in UTC, "+00:00"
  ExportDateRange date_range;
  std::string format = "json";  // also when Markdown is rendered
};

struct ExportSummary {
  int32_t total_days = 0;
  int64_t total_active_seconds = 0;
  int64_t total_keystrokes = 0;
  int64_t total_clicks = 0;
  ProductivityBreakdown productivity;
  std::vector<TopApp> top_apps;  // fed only by the days' own top lists
};

struct ExportData {
  ExportMeta meta;
  ExportSummary summary;
  std::vector<DayExport> days;  // one per date of the range, empty days included
};

// The payload of "export:progress".
struct ExportProgress {
  int32_t current_day = 0;  // 1-based position of the date about to be read
  int32_t total_days = 0;
  std::string current_date;
  float percentage = 0;  // current_day / total_days × 100 in 32-bit arithmetic
};

// The answer of export_get_date_range: null for an empty or failed query.
struct ExportDateSpan {
  std::optional<std::string> start_date;
  std::optional<std::string> end_date;
};

}  // namespace tamrix::commands::export_data

namespace tamrix::support {

template <>
struct Record<commands::export_data::ProductivityBreakdown> {
  using T = commands::export_data::ProductivityBreakdown;
  static constexpr std::string_view name = "ProductivityBreakdown";
  static constexpr auto fields = std::tuple{
      field("productiveSeconds", &T::productive_seconds), field("neutralSeconds", &T::neutral_seconds),
      field("distractingSeconds", &T::distracting_seconds), field("unlabeledSeconds", &T::unlabeled_seconds)};
};

template <>
struct Record<commands::export_data::TopApp> {
  using T = commands::export_data::TopApp;
  static constexpr std::string_view name = "TopApp";
  static constexpr auto fields = std::tuple{field("name", &T::name), field("durationSeconds", &T::duration_seconds)};
};

template <>
struct Record<commands::export_data::TabExport> {
  using T = commands::export_data::TabExport;
  static constexpr std::string_view name = "TabExport";
  static constexpr auto fields = std::tuple{field("domain", &T::domain), field("title", &T::title),
                                            field("url", &T::url), field("durationSeconds", &T::duration_seconds)};
};

template <>
struct Record<commands::export_data::GitInfo> {
  using T = commands::export_data::GitInfo;
  static constexpr std::string_view name = "GitInfo";
  static constexpr auto fields =
      std::tuple{field("repo", &T::repo, Absent::Omit), field("branch", &T::branch, Absent::Omit)};
};

template <>
struct Record<commands::export_data::ProjectExport> {
  using T = commands::export_data::ProjectExport;
  static constexpr std::string_view name = "ProjectExport";
  static constexpr auto fields = std::tuple{field("name", &T::name), field("git", &T::git, Absent::Omit)};
};

template <>
struct Record<commands::export_data::EventExport> {
  using T = commands::export_data::EventExport;
  static constexpr std::string_view name = "EventExport";
  static constexpr auto fields = std::tuple{field("type", &T::type), field("timestamp", &T::timestamp),
                                            field("details", &T::details, Absent::Omit)};
};

template <>
struct Record<commands::export_data::SessionExport> {
  using T = commands::export_data::SessionExport;
  static constexpr std::string_view name = "SessionExport";
  static constexpr auto fields = std::tuple{field("app", &T::app),
                                            field("bundleId", &T::bundle_id),
                                            field("category", &T::category),
                                            field("startTime", &T::start_time),
                                            field("endTime", &T::end_time),
                                            field("durationSeconds", &T::duration_seconds),
                                            field("keystrokes", &T::keystrokes),
                                            field("clicks", &T::clicks),
                                            field("productivity", &T::productivity),
                                            field("productivityInferred", &T::productivity_inferred),
                                            field("tabs", &T::tabs, Absent::Omit),
                                            field("project", &T::project, Absent::Omit),
                                            field("events", &T::events)};
};

template <>
struct Record<commands::export_data::IdleGap> {
  using T = commands::export_data::IdleGap;
  static constexpr std::string_view name = "IdleGap";
  static constexpr auto fields = std::tuple{field("startTime", &T::start_time), field("endTime", &T::end_time),
                                            field("durationSeconds", &T::duration_seconds)};
};

template <>
struct Record<commands::export_data::DaySummary> {
  using T = commands::export_data::DaySummary;
  static constexpr std::string_view name = "DaySummary";
  static constexpr auto fields =
      std::tuple{field("activeTimeSeconds", &T::active_time_seconds), field("keystrokes", &T::keystrokes),
                 field("clicks", &T::clicks), field("productivity", &T::productivity), field("topApps", &T::top_apps)};
};

template <>
struct Record<commands::export_data::DayExport> {
  using T = commands::export_data::DayExport;
  static constexpr std::string_view name = "DayExport";
  static constexpr auto fields = std::tuple{field("date", &T::date), field("summary", &T::summary),
                                            field("sessions", &T::sessions), field("idleGaps", &T::idle_gaps)};
};

template <>
struct Record<commands::export_data::ExportDateRange> {
  using T = commands::export_data::ExportDateRange;
  static constexpr std::string_view name = "ExportDateRange";
  static constexpr auto fields = std::tuple{field("start", &T::start), field("end", &T::end)};
};

template <>
struct Record<commands::export_data::ExportMeta> {
  using T = commands::export_data::ExportMeta;
  static constexpr std::string_view name = "ExportMeta";
  static constexpr auto fields =
      std::tuple{field("exportedAt", &T::exported_at), field("dateRange", &T::date_range), field("format", &T::format)};
};

template <>
struct Record<commands::export_data::ExportSummary> {
  using T = commands::export_data::ExportSummary;
  static constexpr std::string_view name = "ExportSummary";
  static constexpr auto fields = std::tuple{field("totalDays", &T::total_days),
                                            field("totalActiveSeconds", &T::total_active_seconds),
                                            field("totalKeystrokes", &T::total_keystrokes),
                                            field("totalClicks", &T::total_clicks),
                                            field("productivity", &T::productivity),
                                            field("topApps", &T::top_apps)};
};

template <>
struct Record<commands::export_data::ExportData> {
  using T = commands::export_data::ExportData;
  static constexpr std::string_view name = "ExportData";
  static constexpr auto fields =
      std::tuple{field("meta", &T::meta), field("summary", &T::summary), field("days", &T::days)};
};

template <>
struct Record<commands::export_data::ExportProgress> {
  using T = commands::export_data::ExportProgress;
  static constexpr std::string_view name = "ExportProgress";
  static constexpr auto fields =
      std::tuple{field("currentDay", &T::current_day), field("totalDays", &T::total_days),
                 field("currentDate", &T::current_date), field("percentage", &T::percentage)};
};

template <>
struct Record<commands::export_data::ExportDateSpan> {
  using T = commands::export_data::ExportDateSpan;
  static constexpr std::string_view name = "ExportDateSpan";
  static constexpr auto fields = std::tuple{field("startDate", &T::start_date), field("endDate", &T::end_date)};
};

}  // namespace tamrix::support
