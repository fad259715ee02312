#pragma once
// What a command promises the page: the arguments it reads and the value it
// answers, declared beside its handler. The page's types and command table,
// and the tests' tables of commands, are all made from these declarations.
//
//   TAMRIX_COMMAND(goals_get, std::optional<Goal>, lib::required<int64_t>("id"))
//
// declares "goals_get": it reads the number `id` and answers a Goal or null.
#include <cstdint>
#include <initializer_list>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <vector>

#include "support/fixed_text.h"
#include "support/json.h"
#include "support/record.h"

namespace tamrix::lib {

// One key of a record as the page sees it.
struct FieldShape {
  std::string key;
  std::string type;  // the value's type, null aside
  bool optional = false;  // the member may be empty
  bool list = false;
  bool omit = false;  // an empty member is left out
  bool defaulted = false;  // the reader lets it be missing
};

// The records a value names, collected as its type is written.
struct RecordShapes {
  std::map<std::string, std::vector<FieldShape>> records;
  std::map<std::string, std::string> aliases;  // name -> its type
};

// A text of a few fixed values, named on the page: 'met' | 'missed'.
std::string text_union(RecordShapes& shapes, std::string name, std::initializer_list<std::string_view> values);
std::string text_union(RecordShapes& shapes, std::string name, const std::vector<std::string_view>& values);

// Writes the page's type of a value, adding the records it names.
using TypeOf = std::string (*)(RecordShapes&);

// How one kind of member reads on the page; a type outside these (an enum
// written as text, an edit) specialises it beside its codec.
template <class T, class = void>
struct PageType;

// A member that is not optional yet reads null (an edit that clears).
template <class T>
struct ReadsNull : std::false_type {};

template <class T>
std::string page_type(RecordShapes& shapes) {
  return PageType<T>::write(shapes);
}

template <>
struct PageType<bool> {
  static std::string write(RecordShapes&) { return "boolean"; }
};
template <class T>
struct PageType<T, std::enable_if_t<std::is_arithmetic_v<T> && !std::is_same_v<T, bool>>> {
  static std::string write(RecordShapes&) { return "number"; }
};
template <>
struct PageType<std::string> {
  static std::string write(RecordShapes&) { return "string"; }
};
template <>
struct PageType<Json> {
  static std::string write(RecordShapes&) { return "unknown"; }
};
// A command that answers nothing answers null.
template <>
struct PageType<void> {
  static std::string write(RecordShapes&) { return "null"; }
};
template <support::FixedText E>
struct PageType<E> {
  static std::string write(RecordShapes& s) {
    constexpr auto table = support::texts_of<E>();
    std::vector<std::string_view> values;
    for (const auto& [_, text] : table.values) values.push_back(text);
    return text_union(s, std::string(table.name), values);
  }
};
template <class T>
struct PageType<std::optional<T>> {
  static std::string write(RecordShapes& s) { return page_type<T>(s) + " | null"; }
};
template <class T>
struct PageType<std::vector<T>> {
  static std::string write(RecordShapes& s) {
    const std::string item = page_type<T>(s);
    return item.find(' ') == std::string::npos ? item + "[]" : "(" + item + ")[]";
  }
};
template <class T>
struct PageType<std::map<std::string, T>> {
  static std::string write(RecordShapes& s) { return "Record<string, " + page_type<T>(s) + ">"; }
};

template <class T>
struct PageType<T, std::enable_if_t<support::is_record<T>::value>> {
  static std::string write(RecordShapes& s) {
    const std::string name(support::Record<T>::name);
    if (!s.records.contains(name)) {
      auto& fields = s.records[name];  // placed first: a record may name itself
      std::vector<FieldShape> out;
      std::apply([&](const auto&... f) { (out.push_back(shape(s, f)), ...); }, support::Record<T>::fields);
      fields = std::move(out);
    }
    return name;
  }

 private:
  template <class M>
  struct Inner {
    using type = M;
  };
  template <class M>
  struct Inner<std::optional<M>> {
    using type = M;
  };

  template <class M>
  static FieldShape shape(RecordShapes& s, const support::Field<T, M>& f) {
    FieldShape out;
    out.key = std::string(f.key);
    out.type = page_type<typename Inner<M>::type>(s);
    out.optional = support::is_optional<M>::value || ReadsNull<M>::value;
    out.list = support::is_list<M>::value;
    out.omit = f.absent == support::Absent::Omit;
    out.defaulted = f.defaulted;
    return out;
  }
};

// One argument a handler reads with args.required / args.optional.
struct ArgShape {
  std::string_view key;
  bool required;
  TypeOf type;
};

// A method of the page's `window.tamrix` that sends the command, "goals.get",
// with its parameters in order: the declared arguments when none are named.
struct PageMethod {
  std::string_view method;
  std::vector<std::string_view> params;
};

template <class T>
ArgShape required(std::string_view key) {
  return {key, true, &page_type<T>};
}
template <class T>
ArgShape optional(std::string_view key) {
  return {key, false, &page_type<T>};
}

}  // namespace tamrix::lib
