#pragma once
// Fixed texts: an enumeration each of whose values has one text, the one the
// database stores and the page receives. Declared once, beside the enumeration:
//
//   enum class GoalPeriod { Daily, Weekly };
//   TAMRIX_TEXTS(GoalPeriod, "GoalPeriod", {GoalPeriod::Daily, "daily"}, {GoalPeriod::Weekly, "weekly"});
//
// A record member of the type is then written as its text and read only from
// one of them (read_json<GoalPeriod>("monthly") -> "unknown variant `monthly`,
// expected `daily` or `weekly`"); the page's contract names it as the union
// 'daily' | 'weekly', and a row's TEXT column reads as it (database/record_rows.h).
#include <fmt/format.h>

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include "support/record.h"

namespace tamrix::support {

template <class E, size_t N>
struct TextTable {
  std::string_view name;  // the union's name on the page
  std::pair<E, std::string_view> values[N];
};

template <class E, size_t N>
constexpr TextTable<E, N> text_table(std::string_view name, const std::pair<E, std::string_view> (&values)[N]) {
  TextTable<E, N> table{name, {}};
  for (size_t i = 0; i < N; ++i) table.values[i] = values[i];
  return table;
}

// Found by argument-dependent lookup: TAMRIX_TEXTS defines it in the
// enumeration's own namespace.
template <class E>
concept FixedText = std::is_enum_v<E> && requires(E e) { fixed_texts(e); };

template <FixedText E>
constexpr auto texts_of() {
  return fixed_texts(E{});
}

template <FixedText E>
constexpr std::string_view text_of(E value) {
  for (const auto& [v, text] : texts_of<E>().values)
    if (v == value) return text;
  return {};
}

template <FixedText E>
constexpr std::optional<E> from_text(std::string_view text) {
  for (const auto& [v, t] : texts_of<E>().values)
    if (t == text) return v;
  return std::nullopt;
}

// "unknown variant `x`, expected `a` or `b`" (one of `a`, `b`, `c` for more).
std::string unknown_variant_text(std::string_view text, const std::string_view* values, size_t count);

template <FixedText E>
std::string unknown_variant_text(std::string_view text) {
  constexpr auto table = texts_of<E>();
  std::string_view values[std::size(table.values)];
  for (size_t i = 0; i < std::size(table.values); ++i) values[i] = table.values[i].second;
  return unknown_variant_text(text, values, std::size(values));
}

template <FixedText E>
struct Codec<E> {
  static Json write(E value) { return std::string(text_of(value)); }
  static std::optional<std::string> read(const Json& j, E& out) {
    if (!j.is_string()) return type_error_text(j, "a string");
    const auto& text = j.get_ref<const std::string&>();
    const auto value = from_text<E>(text);
    if (!value) return unknown_variant_text<E>(text);
    out = *value;
    return std::nullopt;
  }
};

}  // namespace tamrix::support

// Formatted as its text.
template <tamrix::support::FixedText E>
struct fmt::formatter<E> : fmt::formatter<std::string_view> {
  auto format(E value, fmt::format_context& ctx) const {
    return fmt::formatter<std::string_view>::format(tamrix::support::text_of(value), ctx);
  }
};

#define TAMRIX_TEXTS(Enum, Name, ...)                                                         \
  constexpr auto fixed_texts(Enum) {                                                          \
    return ::tamrix::support::text_table<Enum>(Name, {__VA_ARGS__});                          \
  }                                                                                           \
  static_assert(true)
