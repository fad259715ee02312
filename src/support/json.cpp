#include "support/json.h"

#include <fmt/format.h>

#include <limits>
#include <set>
#include <vector>

#include "support/utf8.h"

namespace tamrix::support {
namespace {

// Builds the document itself so that a repeated key can be refused, which
// the library's own parser silently overwrites.
class StrictBuilder : public nlohmann::json_sax<Json> {
 public:
  Json root;
  std::string error;

  bool null() override { return put(Json(nullptr)); }
  bool boolean(bool v) override { return put(Json(v)); }
  bool number_integer(number_integer_t v) override { return put(Json(v)); }
  bool number_unsigned(number_unsigned_t v) override { return put(Json(v)); }
  bool number_float(number_float_t v, const string_t&) override { return put(Json(v)); }
  bool string(string_t& v) override { return put(Json(v)); }
  bool binary(binary_t&) override { return fail("binary values are not JSON"); }

  bool start_object(std::size_t) override { return open(Json::object()); }
  bool key(string_t& k) override {
    auto& top = stack_.back();
    if (!top.keys.insert(k).second) return fail(fmt::format("duplicate key `{}`", k));
    top.pending_key = k;
    return true;
  }
  bool end_object() override {
    stack_.pop_back();
    return true;
  }
  bool start_array(std::size_t) override { return open(Json::array()); }
  bool end_array() override {
    stack_.pop_back();
    return true;
  }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& ex) override {
    std::string what = ex.what();
    if (const auto close = what.find("] "); what.rfind("[json.exception", 0) == 0 && close != std::string::npos)
      what = what.substr(close + 2);
    return fail(what);
  }

 private:
  struct Frame {
    Json* node;
    std::set<std::string> keys;
    std::string pending_key;
  };
  std::vector<Frame> stack_;
  bool started_ = false;

  // Copying or writing a document recurses once per level: a deeper one
  // would end the program on its stack.
  bool too_deep() {
    if (stack_.size() < kMaxJsonDepth) return false;
    fail(fmt::format("nesting deeper than {} levels", kMaxJsonDepth));
    return true;
  }

  bool fail(std::string message) {
    if (error.empty()) error = std::move(message);
    return false;
  }
  Json* place(Json value) {
    if (stack_.empty()) {
      root = std::move(value);
      started_ = true;
      return &root;
    }
    Json& parent = *stack_.back().node;
    if (parent.is_array()) {
      parent.push_back(std::move(value));
      return &parent.back();
    }
    auto& slot = parent[stack_.back().pending_key];
    slot = std::move(value);
    return &slot;
  }
  bool put(Json value) { return place(std::move(value)) != nullptr; }
  // An object or array takes its place, then receives what follows until it ends.
  bool open(Json container) {
    if (too_deep()) return false;
    Json* slot = place(std::move(container));
    if (!slot) return false;
    stack_.push_back({slot, {}, {}});
    return true;
  }
};

}  // namespace

std::string to_json_text(const Json& value) {
  return value.dump(-1, ' ', false, Json::error_handler_t::replace);
}

std::string to_pretty_json_text(const Json& value, int indent) {
  return value.dump(indent, ' ', false, Json::error_handler_t::replace);
}

ParseResult parse_strict(std::string_view text) {
  const std::string input = sanitize_utf8(text);
  StrictBuilder builder;
  const bool ok = Json::sax_parse(input, &builder, nlohmann::detail::input_format_t::json, true);
  if (!ok || !builder.error.empty()) {
    return {std::nullopt, builder.error.empty() ? std::string("invalid JSON") : builder.error};
  }
  return {std::move(builder.root), {}};
}

std::optional<int64_t> as_i64(const Json& v) {
  if (v.is_number_unsigned()) {
    const auto u = v.get<uint64_t>();
    if (u > static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) return std::nullopt;
    return static_cast<int64_t>(u);
  }
  if (v.is_number_integer()) return v.get<int64_t>();
  return std::nullopt;
}

std::optional<int32_t> as_i32(const Json& v) {
  const auto x = as_i64(v);
  if (!x || *x < std::numeric_limits<int32_t>::min() || *x > std::numeric_limits<int32_t>::max()) return std::nullopt;
  return static_cast<int32_t>(*x);
}

std::optional<uint32_t> as_u32(const Json& v) {
  const auto x = as_i64(v);
  if (!x || *x < 0 || *x > std::numeric_limits<uint32_t>::max()) return std::nullopt;
  return static_cast<uint32_t>(*x);
}

std::optional<uint64_t> as_u64(const Json& v) {
  if (v.is_number_unsigned()) return v.get<uint64_t>();
  if (v.is_number_integer() && v.get<int64_t>() >= 0) return static_cast<uint64_t>(v.get<int64_t>());
  return std::nullopt;
}

std::string describe_value(const Json& v) {
  switch (v.type()) {
    case Json::value_t::null: return "null";
    case Json::value_t::boolean: return fmt::format("boolean `{}`", v.get<bool>() ? "true" : "false");
    case Json::value_t::number_integer: return fmt::format("integer `{}`", v.get<int64_t>());
    case Json::value_t::number_unsigned: return fmt::format("integer `{}`", v.get<uint64_t>());
    case Json::value_t::number_float: return fmt::format("floating point `{}`", v.dump());
    case Json::value_t::string: return fmt::format("string {}", to_json_text(quote_prefix(v.get_ref<const std::string&>())));
    case Json::value_t::array: return "sequence";
    case Json::value_t::object: return "map";
    default: return "value";
  }
}

}  // namespace tamrix::support
