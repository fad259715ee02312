#include "commands/goals/validators/goal_input.h"

#include <fmt/format.h>

namespace tamrix::commands::goals::validators {
namespace {

constexpr int64_t kLastWindowSecond = 86400;

// Reads the fields of one record object; every failure names the argument.
class RecordReader {
 public:
  RecordReader(const lib::Args& args, const std::string& key, const char* record)
      : args_(args), key_(key), object_(args.required<Json>(key)) {
    if (!object_.is_object())
      throw fail(fmt::format("invalid type: {}, expected struct {}", support::describe_value(object_), record));
  }

  std::string required_text(const char* field) const {
    auto v = text(field);
    if (!v) throw missing_or_null(field, "a string");
    return *v;
  }
  int64_t required_i64(const char* field) const {
    auto v = i64(field);
    if (!v) throw missing_or_null(field, "i64");
    return *v;
  }

  std::optional<std::string> text(const char* field) const {
    const Json* v = find(field);
    if (!v) return std::nullopt;
    if (!v->is_string()) throw type_error(*v, "a string");
    return v->get<std::string>();
  }
  std::optional<bool> boolean(const char* field) const {
    const Json* v = find(field);
    if (!v) return std::nullopt;
    if (!v->is_boolean()) throw type_error(*v, "a boolean");
    return v->get<bool>();
  }
  std::optional<int64_t> i64(const char* field) const {
    const Json* v = find(field);
    if (!v) return std::nullopt;
    return integer(*v);
  }
  std::optional<std::vector<int32_t>> i32_list(const char* field) const {
    const Json* v = find(field);
    if (!v) return std::nullopt;
    if (!v->is_array()) throw type_error(*v, "a sequence");
    std::vector<int32_t> out;
    for (const auto& item : *v) {
      auto x = support::as_i32(item);
      if (!x) throw integer_error(item, "i32");
      out.push_back(*x);
    }
    return out;
  }
  // Absent, null and a number differ here.
  WindowEdit window_edit(const char* field) const {
    auto it = object_.find(field);
    if (it == object_.end()) return {};
    if (it->is_null()) return {WindowEdit::Kind::Clear, 0};
    return {WindowEdit::Kind::Set, window_second(field, integer(*it))};
  }

  int64_t window_second(const char* field, int64_t v) const {
    if (v < 0 || v > kLastWindowSecond)
      throw fail(fmt::format("invalid value: integer `{}`, expected {} between 0 and {} seconds", v, field,
                             kLastWindowSecond));
    return v;
  }
  int64_t limit(int64_t v) const {
    if (v < 0) throw fail(fmt::format("invalid value: integer `{}`, expected a limitMs of 0 or more", v));
    return v;
  }

 private:
  // A present null reads as absent, as everywhere in these records.
  const Json* find(const char* field) const {
    auto it = object_.find(field);
    if (it == object_.end() || it->is_null()) return nullptr;
    return &*it;
  }
  int64_t integer(const Json& v) const {
    if (auto x = support::as_i64(v)) return *x;
    throw integer_error(v, "i64");
  }
  lib::BindError fail(const std::string& reason) const { return args_.invalid(key_, reason); }
  lib::BindError type_error(const Json& v, const char* expected) const {
    return fail(fmt::format("invalid type: {}, expected {}", support::describe_value(v), expected));
  }
  lib::BindError integer_error(const Json& v, const char* expected) const {
    if (v.is_number_integer() || v.is_number_unsigned())
      return fail(fmt::format("invalid value: {}, expected {}", support::describe_value(v), expected));
    return type_error(v, expected);
  }
  lib::BindError missing_or_null(const char* field, const char* expected) const {
    auto it = object_.find(field);
    if (it == object_.end()) return fail(fmt::format("missing field `{}`", field));
    return type_error(*it, expected);
  }

  const lib::Args& args_;
  const std::string& key_;
  Json object_;
};

}  // namespace

GoalCreateInput read_goal_create_input(const lib::Args& args, const std::string& key) {
  const RecordReader r(args, key, "GoalCreateInput");
  GoalCreateInput in;
  in.name = r.required_text("name");
  in.type = r.required_text("type");
  in.target_type = r.required_text("targetType");
  in.target_value = r.required_text("targetValue");
  in.target_display_name = r.required_text("targetDisplayName");
  in.sub_target = r.text("subTarget");
  in.sub_target_display_name = r.text("subTargetDisplayName");
  in.limit_ms = r.limit(r.required_i64("limitMs"));
  in.period = r.required_text("period");
  in.notify_at = r.i32_list("notifyAt");
  in.allow_extensions = r.boolean("allowExtensions");
  in.active_days = r.i32_list("activeDays");
  if (auto v = r.i64("timeWindowStart")) in.time_window_start = r.window_second("timeWindowStart", *v);
  if (auto v = r.i64("timeWindowEnd")) in.time_window_end = r.window_second("timeWindowEnd", *v);
  return in;
}

GoalUpdateInput read_goal_update_input(const lib::Args& args, const std::string& key) {
  const RecordReader r(args, key, "GoalUpdateInput");
  GoalUpdateInput in;
  in.name = r.text("name");
  if (auto v = r.i64("limitMs")) in.limit_ms = r.limit(*v);
  in.enabled = r.boolean("enabled");
  in.notify_at = r.i32_list("notifyAt");
  in.type = r.text("type");
  in.period = r.text("period");
  in.sub_target = r.text("subTarget");
  in.sub_target_display_name = r.text("subTargetDisplayName");
  in.allow_extensions = r.boolean("allowExtensions");
  in.active_days = r.i32_list("activeDays");
  in.time_window_start = r.window_edit("timeWindowStart");
  in.time_window_end = r.window_edit("timeWindowEnd");
  return in;
}

}  // namespace tamrix::commands::goals::validators
