#include "reply_shape.h"

#include <algorithm>

namespace tamrix::fuzz {
namespace {

bool ends_with(const std::string& s, std::string_view tail) {
  return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

std::optional<std::string> check(const lib::RecordShapes& shapes, std::string type, const Json& v,
                                 const std::string& at) {
  auto fault = [&](const std::string& what) { return std::optional<std::string>(at + ": " + what + ", declared " + type); };
  if (ends_with(type, " | null")) {
    if (v.is_null()) return std::nullopt;
    type.resize(type.size() - 7);
  }
  if (type == "unknown") return std::nullopt;
  if (type == "null") return v.is_null() ? std::nullopt : fault("not null");
  if (type == "string") return v.is_string() ? std::nullopt : fault("not a string");
  if (type == "number") return v.is_number() ? std::nullopt : fault("not a number");
  if (type == "boolean") return v.is_boolean() ? std::nullopt : fault("not a boolean");
  if (ends_with(type, "[]")) {
    if (!v.is_array()) return fault("not a list");
    std::string item = type.substr(0, type.size() - 2);
    if (item.front() == '(') item = item.substr(1, item.size() - 2);
    for (size_t i = 0; i < v.size(); ++i)
      if (auto f = check(shapes, item, v[i], at + "[" + std::to_string(i) + "]")) return f;
    return std::nullopt;
  }
  if (type.starts_with("Record<string, ")) {
    if (!v.is_object()) return fault("not an object");
    const std::string item = type.substr(15, type.size() - 16);
    for (const auto& [k, x] : v.items())
      if (auto f = check(shapes, item, x, at + "." + k)) return f;
    return std::nullopt;
  }
  if (const auto alias = shapes.aliases.find(type); alias != shapes.aliases.end()) {
    if (!v.is_string()) return fault("not a string");
    return alias->second.find("'" + v.get<std::string>() + "'") == std::string::npos ? fault("not one of its texts")
                                                                                      : std::nullopt;
  }
  const auto record = shapes.records.find(type);
  if (record == shapes.records.end()) return fault("a type the contract does not name");
  if (!v.is_object()) return fault("not an object");
  for (const auto& item : v.items()) {
    const std::string& k = item.key();
    const bool named = std::any_of(record->second.begin(), record->second.end(),
                                   [&](const lib::FieldShape& f) { return f.key == k; });
    if (!named) return fault("key " + k + " is not in the record");
  }
  for (const auto& f : record->second) {
    const auto it = v.find(f.key);
    if (it == v.end()) {
      if (!((f.optional || f.list) && f.omit)) return fault("key " + f.key + " is missing");
      continue;
    }
    if (it->is_null()) {
      if (!(f.optional && !f.omit)) return fault("key " + f.key + " is null");
      continue;
    }
    if (auto inner = check(shapes, f.type, *it, at + "." + f.key)) return inner;
  }
  return std::nullopt;
}

}  // namespace

std::optional<std::string> reply_shape_fault(const lib::RecordShapes& shapes, const std::string& type,
                                             const Json& value) {
  return check(shapes, type, value, "reply");
}

}  // namespace tamrix::fuzz
