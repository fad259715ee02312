#include "commands/goals/validators/goal_input.h"

#include <fmt/format.h>

#include "support/record.h"

namespace tamrix::support {

// Absent keeps the stored value (the member's default), null clears it.
template <class V>
struct Codec<commands::goals::validators::FieldEdit<V>> {
  using T = commands::goals::validators::FieldEdit<V>;
  static std::optional<std::string> read(const Json& j, T& out) {
    if (j.is_null()) {
      out = {T::Kind::Clear, V{}};
      return std::nullopt;
    }
    V v{};
    if (auto err = Codec<V>::read(j, v)) return err;
    out = {T::Kind::Set, std::move(v)};
    return std::nullopt;
  }
};

}  // namespace tamrix::support

namespace tamrix::commands::goals::validators {
namespace {

constexpr int64_t kLastWindowSecond = 86400;

template <class T>
T read_record(const lib::Args& args, const std::string& key) {
  const Json object = args.required<Json>(key);
  T in;
  if (auto err = support::read_json(object, in)) throw args.invalid(key, *err);
  return in;
}

void check_window_second(const lib::Args& args, const std::string& key, const char* field, int64_t v) {
  if (v < 0 || v > kLastWindowSecond)
    throw args.invalid(key, fmt::format("invalid value: integer `{}`, expected {} between 0 and {} seconds", v,
                                        field, kLastWindowSecond));
}

void check_limit(const lib::Args& args, const std::string& key, int64_t v) {
  if (v < 0) throw args.invalid(key, fmt::format("invalid value: integer `{}`, expected a limitMs of 0 or more", v));
}

// Every threshold reached is one notification carrying the whole goal, its
// thresholds included: a long list makes a check's answer grow with its
// square (twenty thousand thresholds, gigabytes).
void check_thresholds(const lib::Args& args, const std::string& key, const std::optional<std::vector<int32_t>>& v) {
  if (v && v->size() > kMaxThresholds)
    throw args.invalid(key, fmt::format("invalid length {}, expected a notifyAt of at most {} thresholds", v->size(),
                                        kMaxThresholds));
}

}  // namespace

GoalCreateInput read_goal_create_input(const lib::Args& args, const std::string& key) {
  auto in = read_record<GoalCreateInput>(args, key);
  check_limit(args, key, in.limit_ms);
  check_thresholds(args, key, in.notify_at);
  if (in.time_window_start) check_window_second(args, key, "timeWindowStart", *in.time_window_start);
  if (in.time_window_end) check_window_second(args, key, "timeWindowEnd", *in.time_window_end);
  return in;
}

GoalUpdateInput read_goal_update_input(const lib::Args& args, const std::string& key) {
  auto in = read_record<GoalUpdateInput>(args, key);
  if (in.limit_ms) check_limit(args, key, *in.limit_ms);
  check_thresholds(args, key, in.notify_at);
  if (in.time_window_start.kind == WindowEdit::Kind::Set)
    check_window_second(args, key, "timeWindowStart", in.time_window_start.value);
  if (in.time_window_end.kind == WindowEdit::Kind::Set)
    check_window_second(args, key, "timeWindowEnd", in.time_window_end.value);
  // A display name without its sub-target would name a domain no longer counted.
  if (in.sub_target.kind == TextEdit::Kind::Clear && in.sub_target_display_name.kind == TextEdit::Kind::Keep)
    in.sub_target_display_name.kind = TextEdit::Kind::Clear;
  return in;
}

}  // namespace tamrix::commands::goals::validators
