#pragma once
// Records declared once, as a table of their fields, from which both the JSON
// writer (keys in declared order) and the strict reader follow.
//
//   struct Span {
//     int64_t start_time = 0;
//     std::optional<int64_t> end;
//
//     static constexpr std::string_view record_name = "Span";
//     TAMRIX_FIELDS(Span, start_time, end | omit);
//   };
//   to_json(Span{5, {}})          -> {"startTime":5}
//   read_json<Span>({"end":1}, s) -> "missing field `startTime`"
//
// TAMRIX_FIELDS lists the members in key order, each under its own name in
// camelCase. After a member, `| omit` leaves the key out while it is absent
// (Absent::Omit), `| or_default` lets a missing key keep the initial value,
// `| key("macOS")` writes it under a key of its own, and `| not_stored`
// marks a member no database column holds (database/record_rows.h reads the
// others from a row by their names). Spelled out, the
// same table is std::tuple{field("startTime", &Span::start_time),
// field("end", &Span::end, Absent::Omit)}, the form a Record specialisation
// carries (defaulted(...) for `| or_default`).
//
// Absent::Omit on a list member leaves the key out while the list is empty.
//
// Reading: a missing key is an error unless the member is optional or an
// omitted list (then empty) or declared `defaulted` (then it keeps its
// initial value); null reads
// as an empty optional; keys the record does not name are ignored. Every
// failure is one reason text in the dispatcher's own words.
#include <fmt/format.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <vector>

#include "support/json.h"
#include "support/macro_each.h"

namespace tamrix::support {

// "invalid type: string \"x\", expected i64"
std::string type_error_text(const Json& v, std::string_view expected);
// An integer that does not fit is an invalid value, anything else a wrong type.
std::string integer_error_text(const Json& v, std::string_view expected);
std::string missing_field_text(std::string_view key);

// Thrown by read_json_or_throw with the reason text.
struct RecordError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// How an empty optional member is written (Omit: also an empty list).
enum class Absent { Null, Omit };

template <class T, class M>
struct Field {
  std::string_view key;
  M T::*member;
  Absent absent = Absent::Null;
  bool defaulted = false;  // a missing key keeps the member's initial value
  bool stored = true;      // a column of the record's table holds it
};

template <class T, class M>
constexpr Field<T, M> field(std::string_view key, M T::*member, Absent absent = Absent::Null) {
  return {key, member, absent, false, true};
}

template <class T, class M>
constexpr Field<T, M> defaulted(std::string_view key, M T::*member, Absent absent = Absent::Null) {
  return {key, member, absent, true, true};
}

// An entry of TAMRIX_RECORD: a member with the options written after it.
template <class T, class M>
struct MemberEntry {
  M T::*member;
  Absent absent = Absent::Null;
  bool defaulted = false;
  std::string_view key;  // empty: the member's own name in camelCase
  bool stored = true;
};

struct OmitOption {};
struct OrDefaultOption {};
struct NotStoredOption {};
struct KeyOption {
  std::string_view key;
};
inline constexpr OmitOption omit{};
inline constexpr OrDefaultOption or_default{};
inline constexpr NotStoredOption not_stored{};
constexpr KeyOption key(std::string_view k) { return {k}; }

template <class T, class M>
constexpr MemberEntry<T, M> operator|(MemberEntry<T, M> e, OmitOption) {
  e.absent = Absent::Omit;
  return e;
}
template <class T, class M>
constexpr MemberEntry<T, M> operator|(MemberEntry<T, M> e, OrDefaultOption) {
  e.defaulted = true;
  return e;
}
template <class T, class M>
constexpr MemberEntry<T, M> operator|(MemberEntry<T, M> e, NotStoredOption) {
  e.stored = false;
  return e;
}
template <class T, class M>
constexpr MemberEntry<T, M> operator|(MemberEntry<T, M> e, KeyOption k) {
  e.key = k.key;
  return e;
}
template <class T, class M, class Option>
requires requires(MemberEntry<T, M> e, Option option) { e | option; }
constexpr MemberEntry<T, M> operator|(M T::*member, Option option) {
  return MemberEntry<T, M>{member, Absent::Null, false, {}, true} | option;
}

// The text of a member's entry as the macro quotes it ("sub_app | omit").
template <size_t N>
struct EntryText {
  char text[N]{};
  constexpr EntryText(const char (&s)[N]) {
    for (size_t i = 0; i < N; ++i) text[i] = s[i];
  }
};

// The member's name, the entry's leading word, in camelCase: "sub_app" -> "subApp".
template <EntryText Entry>
struct CamelKey {
  struct Text {
    std::array<char, sizeof(Entry.text)> chars{};
    size_t size = 0;
  };
  static constexpr Text text = [] {
    Text out;
    bool upper = false;
    for (const char c : Entry.text) {
      if (c == '_') {
        upper = true;
        continue;
      }
      if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))) break;
      out.chars[out.size++] = upper && c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
      upper = false;
    }
    return out;
  }();
  static constexpr std::string_view value{text.chars.data(), text.size};
};

template <EntryText Entry, class T, class M>
constexpr Field<T, M> entry_field(M T::*member) {
  return {CamelKey<Entry>::value, member, Absent::Null, false, true};
}
template <EntryText Entry, class T, class M>
constexpr Field<T, M> entry_field(MemberEntry<T, M> e) {
  return {e.key.empty() ? CamelKey<Entry>::value : e.key, e.member, e.absent, e.defaulted, e.stored};
}

// A record names itself in `record_name` (the reader's "struct <name>") and
// lists `fields`; with `reads_sequence = true` the reader also takes the
// values as a list in key order. A type that cannot carry its own table gets
// a specialisation of Record with `name` and `fields` instead.
template <class T>
struct Record;

template <class T>
requires requires { T::fields; }
struct Record<T> {
  static constexpr std::string_view name = T::record_name;
  static constexpr const auto& fields = T::fields;
  static constexpr bool reads_sequence = [] {
    if constexpr (requires { T::reads_sequence; }) return T::reads_sequence;
    return false;
  }();
};

template <class T, class = void>
struct is_record : std::false_type {};
template <class T>
struct is_record<T, std::void_t<decltype(Record<T>::fields)>> : std::true_type {};

template <class T>
struct is_optional : std::false_type {};
template <class T>
struct is_optional<std::optional<T>> : std::true_type {};

template <class T>
struct is_list : std::false_type {};
template <class T>
struct is_list<std::vector<T>> : std::true_type {};

// How one kind of member is written and read. `read` answers an error text
// or nothing.
template <class M, class = void>
struct Codec;

template <>
struct Codec<bool> {
  static Json write(bool v) { return v; }
  static std::optional<std::string> read(const Json& j, bool& out) {
    if (!j.is_boolean()) return type_error_text(j, "a boolean");
    out = j.get<bool>();
    return std::nullopt;
  }
};

template <class I>
struct Codec<I, std::enable_if_t<std::is_integral_v<I> && !std::is_same_v<I, bool>>> {
  static constexpr std::string_view expected() {
    if constexpr (std::is_same_v<I, int32_t>) return "i32";
    else if constexpr (std::is_same_v<I, int64_t>) return "i64";
    else if constexpr (std::is_same_v<I, uint32_t>) return "u32";
    else if constexpr (std::is_same_v<I, uint64_t>) return "u64";
    else static_assert(sizeof(I) == 0, "use a fixed-width integer member");
  }
  static Json write(I v) { return v; }
  static std::optional<std::string> read(const Json& j, I& out) {
    std::optional<I> x;
    if constexpr (std::is_same_v<I, int32_t>) x = as_i32(j);
    else if constexpr (std::is_same_v<I, int64_t>) x = as_i64(j);
    else if constexpr (std::is_same_v<I, uint32_t>) x = as_u32(j);
    else x = as_u64(j);
    if (!x) return integer_error_text(j, expected());
    out = *x;
    return std::nullopt;
  }
};

template <>
struct Codec<double> {
  // Not-a-number and infinities have no JSON form: written as null.
  static Json write(double v) { return std::isfinite(v) ? Json(v) : Json(nullptr); }
  static std::optional<std::string> read(const Json& j, double& out) {
    if (!j.is_number()) return type_error_text(j, "f64");
    out = j.get<double>();
    return std::nullopt;
  }
};

// A 32-bit float is written as its own shortest text (33.333336, not the
// digits of the wider double it widens to).
template <>
struct Codec<float> {
  static Json write(float v);
  static std::optional<std::string> read(const Json& j, float& out) {
    if (!j.is_number()) return type_error_text(j, "f32");
    out = j.get<float>();
    return std::nullopt;
  }
};

template <>
struct Codec<std::string> {
  static Json write(const std::string& v) { return v; }
  static std::optional<std::string> read(const Json& j, std::string& out) {
    if (!j.is_string()) return type_error_text(j, "a string");
    out = j.get<std::string>();
    return std::nullopt;
  }
};

template <>
struct Codec<Json> {
  static Json write(const Json& v) { return v; }
  static std::optional<std::string> read(const Json& j, Json& out) {
    out = j;
    return std::nullopt;
  }
};

template <class M>
struct Codec<std::optional<M>> {
  static Json write(const std::optional<M>& v) { return v ? Codec<M>::write(*v) : Json(nullptr); }
  static std::optional<std::string> read(const Json& j, std::optional<M>& out) {
    if (j.is_null()) {
      out.reset();
      return std::nullopt;
    }
    M value{};
    if (auto err = Codec<M>::read(j, value)) return err;
    out = std::move(value);
    return std::nullopt;
  }
};

template <class M>
struct Codec<std::vector<M>> {
  static Json write(const std::vector<M>& v) {
    Json list = Json::array();
    auto& items = list.get_ref<Json::array_t&>();
    items.reserve(v.size());
    for (const auto& item : v) items.push_back(Codec<M>::write(item));
    return list;
  }
  static std::optional<std::string> read(const Json& j, std::vector<M>& out) {
    if (!j.is_array()) return type_error_text(j, "a sequence");
    std::vector<M> items;
    items.reserve(j.size());
    for (const auto& item : j) {
      M value{};
      if (auto err = Codec<M>::read(item, value)) return err;
      items.push_back(std::move(value));
    }
    out = std::move(items);
    return std::nullopt;
  }
};

// Written in key order; read from any object.
template <class M>
struct Codec<std::map<std::string, M>> {
  static Json write(const std::map<std::string, M>& v) {
    Json object = Json::object();
    for (const auto& [k, item] : v) object[k] = Codec<M>::write(item);
    return object;
  }
  static std::optional<std::string> read(const Json& j, std::map<std::string, M>& out) {
    if (!j.is_object()) return type_error_text(j, "a map");
    std::map<std::string, M> items;
    for (const auto& [k, item] : j.items()) {
      M value{};
      if (auto err = Codec<M>::read(item, value)) return err;
      items.emplace(k, std::move(value));
    }
    out = std::move(items);
    return std::nullopt;
  }
};

template <class T>
struct Codec<T, std::enable_if_t<is_record<T>::value>> {
  // Keys are appended without the search for an earlier one that object[]
  // makes: a record's keys are distinct by declaration.
  static Json write(const T& value) {
    Json object = Json::object();
    auto& members = object.get_ref<Json::object_t&>();
    members.reserve(std::tuple_size_v<std::decay_t<decltype(Record<T>::fields)>>);
    std::apply([&](const auto&... f) { (write_field(members, value, f), ...); }, Record<T>::fields);
    return object;
  }

  static std::optional<std::string> read(const Json& j, T& out) {
    if constexpr (reads_sequence()) {
      if (j.is_array()) return read_sequence(j, out);
    }
    if (!j.is_object()) return type_error_text(j, fmt::format("struct {}", Record<T>::name));
    T value{};
    std::optional<std::string> error;
    std::apply([&](const auto&... f) { ((error = error ? error : read_field(j, value, f)), ...); },
               Record<T>::fields);
    if (error) return error;
    out = std::move(value);
    return std::nullopt;
  }

 private:
  // A record may also be read from the list of its values in key order.
  static constexpr bool reads_sequence() {
    if constexpr (requires { Record<T>::reads_sequence; }) return Record<T>::reads_sequence;
    return false;
  }

  static std::optional<std::string> read_sequence(const Json& j, T& out) {
    constexpr size_t n = std::tuple_size_v<std::decay_t<decltype(Record<T>::fields)>>;
    if (j.size() != n)
      return fmt::format("invalid length {}, expected struct {} with {} elements", j.size(), Record<T>::name, n);
    Json object = Json::object();
    size_t i = 0;
    std::apply([&](const auto&... f) { ((object[std::string(f.key)] = j[i++]), ...); }, Record<T>::fields);
    return read(object, out);
  }

  template <class M>
  static void write_field(Json::object_t& members, const T& value, const Field<T, M>& f) {
    const M& member = value.*(f.member);
    if constexpr (is_optional<M>::value) {
      if (!member && f.absent == Absent::Omit) return;
    }
    if constexpr (is_list<M>::value) {
      if (member.empty() && f.absent == Absent::Omit) return;
    }
    members.emplace_back(std::string(f.key), Codec<M>::write(member));
  }

  template <class M>
  static std::optional<std::string> read_field(const Json& j, T& value, const Field<T, M>& f) {
    auto it = j.find(std::string(f.key));
    if (it == j.end()) {
      if constexpr (is_optional<M>::value) return std::nullopt;
      if constexpr (is_list<M>::value) {
        if (f.absent == Absent::Omit) return std::nullopt;
      }
      if (f.defaulted) return std::nullopt;
      return missing_field_text(f.key);
    }
    return Codec<M>::read(*it, value.*(f.member));
  }
};

template <class T>
Json to_json(const T& value) {
  return Codec<T>::write(value);
}

// Fills `out` and answers nothing, or answers the reason and leaves `out`.
template <class T>
std::optional<std::string> read_json(const Json& j, T& out) {
  return Codec<T>::read(j, out);
}

template <class T>
T read_json_or_throw(const Json& j) {
  T out{};
  if (auto err = Codec<T>::read(j, out)) throw RecordError(*err);
  return out;
}

}  // namespace tamrix::support

// Tables are written inside the records, all over tamrix: their words need no
// namespace there.
namespace tamrix {
using support::Absent;
using support::defaulted;
using support::field;
using support::key;
using support::not_stored;
using support::omit;
using support::or_default;
}  // namespace tamrix

#define TAMRIX_RECORD_ENTRY(Type, entry) ::tamrix::support::entry_field<#entry>(&Type::entry)

// The `fields` table of a record, written inside it.
#define TAMRIX_FIELDS(Type, ...) \
  static constexpr auto fields = std::tuple { TAMRIX_EACH(TAMRIX_RECORD_ENTRY, Type, __VA_ARGS__) }
