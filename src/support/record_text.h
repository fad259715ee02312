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
#include <array>
#include <charconv>
#include <string>
#include <string_view>

#include "support/record.h"

namespace tamrix::support {

// A string's JSON text (quotes included), as to_json_text gives it.
void write_json_string(std::string& out, std::string_view text);

// A sink takes any text with put, and with put_plain text that holds no byte
// a JSON string escapes (digits, blanks, brackets, our own key names), which
// both sinks take as it is. kQuote and kNewline are the two structural bytes
// that differ between them, as each writes them.
struct PlainText {
  std::string& out;
  static constexpr std::string_view kQuote = "\"";
  static constexpr std::string_view kNewline = "\n";
  void put(std::string_view text) { out.append(text); }
  void put(char c) { out.push_back(c); }
  void put_plain(std::string_view text) { out.append(text); }
  void put_string(std::string_view text) { write_json_string(out, text); }
};

// Escapes as to_json_text does for valid UTF-8: the quote, the backslash and
// control characters; everything else as it is.
struct QuotedText {
  std::string& out;
  static constexpr std::string_view kQuote = "\\\"";
  static constexpr std::string_view kNewline = "\\n";
  void put(std::string_view text);
  void put(char c) { put(std::string_view(&c, 1)); }
  void put_plain(std::string_view text) { out.append(text); }
  // PlainText's put_string text, escaped as put escapes it, in one pass.
  void put_string(std::string_view text);
};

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
      else sink_.put_plain("null");
    } else if constexpr (is_list<T>::value) {
      write_list(value, depth);
    } else if constexpr (std::is_same_v<T, std::string>) {
      sink_.put_string(value);
    } else if constexpr (std::is_same_v<T, bool>) {
      sink_.put_plain(value ? "true" : "false");
    } else if constexpr (std::is_integral_v<T>) {
      char digits[24];
      const auto written = std::to_chars(digits, digits + sizeof digits, value);
      sink_.put_plain(std::string_view(digits, static_cast<size_t>(written.ptr - digits)));
    } else {
      scratch_.clear();
      nlohmann::detail::serializer<Json> writer(nlohmann::detail::output_adapter<char>(scratch_), ' ',
                                                Json::error_handler_t::replace);
      writer.dump(Codec<T>::write(value), !compact_, false, compact_ ? 0 : 2, compact_ ? 0 : depth * 2);
      sink_.put(scratch_);
    }
  }

 private:
  // The line break and the blanks of `depth` levels, in one piece where it fits.
  void new_line(unsigned depth) {
    if (compact_) return;
    constexpr std::string_view kBreak(kLineBreak.data(), kLineBreak.size());
    const size_t blanks = size_t{depth} * 2;
    if (blanks + Sink::kNewline.size() <= kBreak.size()) {
      sink_.put_plain(kBreak.substr(0, Sink::kNewline.size() + blanks));
      return;
    }
    sink_.put_plain(Sink::kNewline);
    for (size_t left = blanks; left > 0;) {
      const size_t n = std::min(left, kBreak.size() - Sink::kNewline.size());
      sink_.put_plain(kBreak.substr(Sink::kNewline.size(), n));
      left -= n;
    }
  }
  static constexpr std::array<char, Sink::kNewline.size() + 64> kLineBreak = [] {
    std::array<char, Sink::kNewline.size() + 64> text{};
    std::fill(text.begin(), text.end(), ' ');
    std::copy(Sink::kNewline.begin(), Sink::kNewline.end(), text.begin());
    return text;
  }();

  template <class T>
  void write_list(const std::vector<T>& items, unsigned depth) {
    if (items.empty()) {
      sink_.put_plain("[]");
      return;
    }
    sink_.put_plain("[");
    for (size_t i = 0; i < items.size(); ++i) {
      if (i > 0) sink_.put_plain(",");
      new_line(depth + 1);
      write(items[i], depth + 1);
    }
    close(depth, "]");
  }

  template <class T>
  void write_record(const T& value, unsigned depth) {
    bool first = true;
    std::apply([&](const auto&... f) { (write_field(value, f, depth, first), ...); }, Record<T>::fields);
    if (first) {
      sink_.put_plain("{}");
      return;
    }
    close(depth, "}");
  }

  void close(unsigned depth, std::string_view bracket) {
    new_line(depth);
    sink_.put_plain(bracket);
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
    sink_.put_plain(first ? "{" : ",");
    first = false;
    new_line(depth + 1);
    sink_.put_plain(Sink::kQuote);
    sink_.put_plain(f.key);  // keys are plain names of our own
    sink_.put_plain(Sink::kQuote);
    sink_.put_plain(compact_ ? ":" : ": ");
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
