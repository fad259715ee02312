#pragma once
// A record's pretty JSON text (two blanks per level, ": " after keys, "[]"
// and "{}" for empty ones) written straight onto a text, with no JSON tree
// on the way: byte for byte what to_pretty_json_text(to_json(value)) gives
// at the same depth, or with Layout::Compact what to_json_text(to_json(value))
// gives. For replies of hundreds of megabytes the tree costs more than the
// rows it came from.
//
// The target is a text sink: PlainText appends as it is; QuotedText appends
// the same bytes as the inside of a JSON string, so that a document can be
// written straight into the reply that carries it as one string.
#include <algorithm>
#include <string>
#include <string_view>

#include "support/record.h"

namespace tamrix::support {

struct PlainText {
  std::string& out;
  void put(std::string_view text) { out.append(text); }
  void put(char c) { out.push_back(c); }
};

// Escapes as to_json_text does for valid UTF-8: the quote, the backslash and
// control characters; everything else as it is.
struct QuotedText {
  std::string& out;
  void put(std::string_view text);
  void put(char c) { put(std::string_view(&c, 1)); }
};

// A string's JSON text (quotes included), as to_json_text gives it.
void write_json_string(std::string& out, std::string_view text);

enum class Layout { Pretty, Compact };

template <class Sink>
class PrettyWriter {
 public:
  explicit PrettyWriter(Sink& sink, Layout layout = Layout::Pretty) : sink_(sink), compact_(layout == Layout::Compact) {}

  // `value` as it stands `depth` levels in.
  template <class T>
  void write(const T& value, unsigned depth) {
    if constexpr (is_record<T>::value) {
      write_record(value, depth);
    } else if constexpr (is_optional<T>::value) {
      if (value) write(*value, depth);
      else sink_.put("null");
    } else if constexpr (is_list<T>::value) {
      write_list(value, depth);
    } else if constexpr (std::is_same_v<T, std::string> && std::is_same_v<Sink, PlainText>) {
      write_json_string(sink_.out, value);
    } else if constexpr (std::is_same_v<T, std::string>) {
      scratch_.clear();
      write_json_string(scratch_, value);
      sink_.put(scratch_);
    } else if constexpr (std::is_same_v<T, bool>) {
      sink_.put(value ? "true" : "false");
    } else if constexpr (std::is_integral_v<T>) {
      const fmt::format_int digits(value);
      sink_.put(std::string_view(digits.data(), digits.size()));
    } else {
      scratch_.clear();
      nlohmann::detail::serializer<Json> writer(nlohmann::detail::output_adapter<char>(scratch_), ' ',
                                                Json::error_handler_t::replace);
      writer.dump(Codec<T>::write(value), !compact_, false, compact_ ? 0 : 2, compact_ ? 0 : depth * 2);
      sink_.put(scratch_);
    }
  }

 private:
  void indent(unsigned depth) {
    if (compact_) return;
    static constexpr std::string_view kBlanks = "                                                                ";
    for (size_t left = depth * 2; left > 0;) {
      const size_t n = std::min(left, kBlanks.size());
      sink_.put(kBlanks.substr(0, n));
      left -= n;
    }
  }

  template <class T>
  void write_list(const std::vector<T>& items, unsigned depth) {
    if (items.empty()) {
      sink_.put("[]");
      return;
    }
    sink_.put(compact_ ? "[" : "[\n");
    for (size_t i = 0; i < items.size(); ++i) {
      if (i > 0) sink_.put(compact_ ? "," : ",\n");
      indent(depth + 1);
      write(items[i], depth + 1);
    }
    close(depth, ']');
  }

  template <class T>
  void write_record(const T& value, unsigned depth) {
    bool first = true;
    std::apply([&](const auto&... f) { (write_field(value, f, depth, first), ...); }, Record<T>::fields);
    if (first) {
      sink_.put("{}");
      return;
    }
    close(depth, '}');
  }

  void close(unsigned depth, char bracket) {
    if (!compact_) {
      sink_.put('\n');
      indent(depth);
    }
    sink_.put(bracket);
  }

  template <class T, class M>
  void write_field(const T& value, const Field<T, M>& f, unsigned depth, bool& first) {
    const M& member = value.*(f.member);
    if constexpr (is_optional<M>::value) {
      if (!member && f.absent == Absent::Omit) return;
    }
    if constexpr (is_list<M>::value) {
      if (member.empty() && f.absent == Absent::Omit) return;
    }
    if (compact_) sink_.put(first ? '{' : ',');
    else sink_.put(first ? "{\n" : ",\n");
    first = false;
    indent(depth + 1);
    sink_.put('"');
    sink_.put(f.key);  // keys are plain names of our own
    sink_.put(compact_ ? "\":" : "\": ");
    write(member, depth + 1);
  }

  Sink& sink_;
  const bool compact_;
  std::string scratch_;
};

// to_json_text(to_json(value)), with no tree on the way.
template <class T>
std::string compact_json_text(const T& value) {
  std::string out;
  PlainText sink{out};
  PrettyWriter<PlainText>(sink, Layout::Compact).write(value, 0);
  return out;
}

}  // namespace tamrix::support
