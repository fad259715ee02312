#include "database/capture_writes.h"

#include <fmt/format.h>

#include <algorithm>

namespace tamrix::database {
namespace {

enum class Type { Id, OptionalId, Int, Flag, Text, OptionalText };

struct Field {
  std::string_view name;
  Type type;
  std::vector<std::string_view> choices = {};  // a text outside them is refused
};

struct Shape {
  Write write;
  std::string_view name;
  const char* sql;
  std::vector<Field> fields;
  std::vector<std::string_view> names = {};
};

#define TAMRIX_EVENT_INSERT                                                                                  \
  "INSERT INTO activity_events (type, app_name, bundle_id, timestamp, metadata, date, sub_app, sub_app_context, " \
  "session_id) SELECT ?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, (SELECT id FROM app_sessions WHERE id = ?9)"

std::vector<Field> event_fields() {
  return {{"type", Type::Text, {"app_activated", "app_deactivated", "keystroke", "mouse_click"}},
          {"app_name", Type::Text},
          {"bundle_id", Type::Text},
          {"timestamp", Type::Int},
          {"metadata", Type::OptionalText},
          {"date", Type::Text},
          {"sub_app", Type::OptionalText},
          {"sub_app_context", Type::OptionalText},
          {"session_id", Type::OptionalId}};
}

std::vector<Shape> make_shapes() {
  std::vector<Shape> shapes = {
      {Write::StartAppSession, "start_app_session",
       "INSERT INTO app_sessions (id, bundle_id, app_name, start_time, end_time, duration_ms, date, sub_app, "
       "sub_app_context) VALUES (?7, ?1, ?2, ?3, ?3, 0, ?4, ?5, ?6)",
       {{"bundle_id", Type::Text},
        {"app_name", Type::Text},
        {"start_time", Type::Int},
        {"date", Type::Text},
        {"sub_app", Type::OptionalText},
        {"sub_app_context", Type::OptionalText},
        {"id", Type::Id}}},
      {Write::StartSubAppSession, "start_sub_app_session",
       "INSERT INTO app_sessions (id, app_name, bundle_id, session_type, start_time, end_time, duration_ms, date, "
       "sub_app, sub_app_context) VALUES (?8, ?1, ?2, ?3, ?4, ?4, 0, ?5, ?6, ?7)",
       {{"app_name", Type::Text},
        {"bundle_id", Type::Text},
        {"session_type", Type::Text, {"browser_tab", "project"}},
        {"start_time", Type::Int},
        {"date", Type::Text},
        {"sub_app", Type::OptionalText},
        {"sub_app_context", Type::Text},
        {"id", Type::Id}}},
      {Write::EndSession, "end_session", "UPDATE app_sessions SET end_time = ?1, duration_ms = ?2 WHERE id = ?3",
       {{"end_time", Type::Int}, {"duration_ms", Type::Int}, {"id", Type::Id}}},
      // A row that was never written is left alone.
      {Write::EndSubAppSession, "end_sub_app_session",
       "UPDATE app_sessions SET end_time = ?2, duration_ms = ?2 - start_time WHERE id = ?1 AND start_time IS NOT NULL",
       {{"id", Type::Id}, {"end_time", Type::Int}}},
      // A session whose row was never written (its change was dropped while
      // the database refused writes) is named by no event.
      {Write::Event, "event", TAMRIX_EVENT_INSERT, event_fields()},
      // The app_deactivated of a row that was never written is left out.
      {Write::EventAfterClose, "event_after_close",
       TAMRIX_EVENT_INSERT " WHERE EXISTS (SELECT 1 FROM app_sessions WHERE id = ?10)", event_fields()},
      // The last input may lie before the session began (another application
      // was in front then): the period starts no earlier than its session.
      {Write::IdlePeriod, "idle_period",
       "INSERT INTO session_idle_periods (session_id, start_time, end_time, duration_ms) "
       "SELECT id, max(?2, start_time), ?3, ?3 - max(?2, start_time) FROM app_sessions "
       "WHERE id = ?1 AND max(?2, start_time) < ?3",
       {{"session_id", Type::Id}, {"last_input", Type::Int}, {"end_time", Type::Int}}},
      {Write::StartPomodoroSession, "start_pomodoro_session",
       "INSERT INTO pomodoro_sessions (\n"
       "                id, start_time, planned_focus_ms, planned_break_ms, planned_long_break_ms,\n"
       "                planned_sessions, status, allowed_targets, date, created_at\n"
       "            ) VALUES (?9, ?1, ?2, ?3, ?4, ?5, 'running', ?6, ?7, ?8)",
       {{"start_time", Type::Int},
        {"planned_focus_ms", Type::Int},
        {"planned_break_ms", Type::Int},
        {"planned_long_break_ms", Type::Int},
        {"planned_sessions", Type::Int},
        {"allowed_targets", Type::Text},
        {"date", Type::Text},
        {"created_at", Type::Int},
        {"id", Type::Id}}},
      // A row closed once keeps its first ending.
      {Write::EndPomodoroSession, "end_pomodoro_session",
       "UPDATE pomodoro_sessions SET\n"
       "                status = ?1,\n"
       "                end_time = ?2,\n"
       "                completed_sessions = ?3,\n"
       "                actual_focus_ms = ?4,\n"
       "                actual_break_ms = ?5\n"
       "            WHERE id = ?6 AND status = 'running'",
       {{"status", Type::Text, {"completed", "cancelled"}},
        {"end_time", Type::Int},
        {"completed_sessions", Type::Int},
        {"actual_focus_ms", Type::Int},
        {"actual_break_ms", Type::Int},
        {"id", Type::Id}}},
      {Write::StartInterval, "start_interval",
       "INSERT INTO pomodoro_intervals (\n"
       "                id, pomodoro_session_id, type, sequence_number, planned_ms,\n"
       "                actual_ms, start_time, status\n"
       "            ) VALUES (?6, ?1, ?2, ?3, ?4, 0, ?5, 'running')",
       {{"pomodoro_session_id", Type::Id},
        {"type", Type::Text, {"focus", "short_break", "long_break"}},
        {"sequence_number", Type::Int},
        {"planned_ms", Type::Int},
        {"start_time", Type::Int},
        {"id", Type::Id}}},
      {Write::CompleteInterval, "complete_interval",
       "UPDATE pomodoro_intervals SET\n"
       "                status = 'completed',\n"
       "                actual_ms = ?1,\n"
       "                end_time = ?2\n"
       "            WHERE id = ?3",
       {{"actual_ms", Type::Int}, {"end_time", Type::Int}, {"id", Type::Id}}},
      {Write::SkipInterval, "skip_interval",
       "UPDATE pomodoro_intervals SET\n"
       "                status = 'skipped',\n"
       "                actual_ms = ?1,\n"
       "                end_time = ?2\n"
       "            WHERE id = ?3",
       {{"actual_ms", Type::Int}, {"end_time", Type::Int}, {"id", Type::Id}}},
      // One link per pair; linking again keeps the first row and its flag.
      {Write::LinkAppSession, "link_app_session",
       "INSERT OR IGNORE INTO pomodoro_app_sessions (pomodoro_session_id, app_session_id, was_blocked)\n"
       "             VALUES (?1, ?2, ?3)",
       {{"pomodoro_session_id", Type::Id}, {"app_session_id", Type::Id}, {"was_blocked", Type::Flag}}},
  };
  for (auto& shape : shapes)
    if (shape.write == Write::EventAfterClose) shape.fields.push_back({"closed_session_id", Type::Id});
  for (auto& shape : shapes)
    for (const auto& field : shape.fields) shape.names.push_back(field.name);
  return shapes;
}

const std::vector<Shape>& shapes() {
  static const std::vector<Shape> all = make_shapes();
  return all;
}

const Shape& shape(Write write) {
  return *std::find_if(shapes().begin(), shapes().end(), [&](const Shape& s) { return s.write == write; });
}

bool is_id(int64_t v) { return v >= 1 && v <= kLargestJournalId; }

std::optional<std::string> refusal_of_value(const Field& field, const Value& value) {
  const auto* i = std::get_if<int64_t>(&value);
  const auto* s = std::get_if<std::string>(&value);
  const bool null = std::holds_alternative<std::nullptr_t>(value);
  switch (field.type) {
    case Type::OptionalId:
      if (null) return std::nullopt;
      [[fallthrough]];
    case Type::Id:
      if (!i) return "is not an id";
      if (!is_id(*i)) return fmt::format("{} is out of range", *i);
      return std::nullopt;
    case Type::Int:
      if (!i) return "is not an integer";
      return std::nullopt;
    case Type::Flag:
      if (!i || (*i != 0 && *i != 1)) return "is neither 0 nor 1";
      return std::nullopt;
    case Type::OptionalText:
      if (null) return std::nullopt;
      [[fallthrough]];
    case Type::Text:
      if (!s) return "is not a text";
      if (!field.choices.empty() && std::find(field.choices.begin(), field.choices.end(), *s) == field.choices.end())
        return "is not one of its kind's";
      return std::nullopt;
  }
  return "is of no known type";
}

#undef TAMRIX_EVENT_INSERT

}  // namespace

bool hands_out_ids(std::string_view table) {
  return table == "app_sessions" || table == "pomodoro_sessions" || table == "pomodoro_intervals";
}

const char* sql_of(Write write) { return shape(write).sql; }

std::string_view name_of(Write write) { return shape(write).name; }

const std::vector<std::string_view>& value_names(Write write) { return shape(write).names; }

std::optional<Write> write_named(std::string_view name) {
  for (const auto& s : shapes())
    if (s.name == name) return s.write;
  return std::nullopt;
}

std::optional<Write> write_with_sql(std::string_view sql) {
  for (const auto& s : shapes())
    if (s.sql == sql) return s.write;
  return std::nullopt;
}

std::optional<std::string> refusal_of(Write write, const std::vector<Value>& values) {
  const auto& s = shape(write);
  if (values.size() != s.fields.size())
    return fmt::format("{} takes {} values, not {}", s.name, s.fields.size(), values.size());
  for (size_t i = 0; i < values.size(); ++i)
    if (auto why = refusal_of_value(s.fields[i], values[i])) return fmt::format("{} of {} {}", s.fields[i].name, s.name, *why);
  return std::nullopt;
}

}  // namespace tamrix::database
