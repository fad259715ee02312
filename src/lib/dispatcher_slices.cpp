#include "lib/dispatcher_slices.h"

#include <cstring>
#include <optional>

namespace tamrix::lib {
namespace {

// Past this depth a value stays whole: the core's replies are a few levels
// deep, and the scan must not recurse without end on a hostile text.
constexpr int kMaxDepth = 32;

struct Malformed {};

class Planner {
 public:
  Planner(std::string_view text, size_t slice_bytes) : text_(text), slice_(slice_bytes) {}

  std::string plan() {
    const size_t start = skip_space(0);
    const size_t end = skip_value(start);
    if (skip_space(end) != text_.size()) throw Malformed{};
    plan_value(start, end, 0);
    return std::move(out_);
  }

 private:
  size_t skip_space(size_t i) const {
    while (i < text_.size() && (text_[i] == ' ' || text_[i] == '\n' || text_[i] == '\r' || text_[i] == '\t')) ++i;
    return i;
  }

  // The end of the string whose opening quote is at i.
  size_t skip_string(size_t i) const {
    for (++i;;) {
      const void* quote = std::memchr(text_.data() + i, '"', text_.size() - i);
      if (!quote) throw Malformed{};
      size_t at = static_cast<const char*>(quote) - text_.data();
      size_t backslashes = 0;
      while (at - backslashes > i && text_[at - backslashes - 1] == '\\') ++backslashes;
      if (backslashes % 2 == 0) return at + 1;
      i = at + 1;
    }
  }

  // The end of the value that starts at i (after its spaces).
  size_t skip_value(size_t i) const {
    if (i >= text_.size()) throw Malformed{};
    const char c = text_[i];
    if (c == '"') return skip_string(i);
    if (c == '[' || c == '{') {
      size_t depth = 0;
      for (; i < text_.size(); ++i) {
        const char d = text_[i];
        if (d == '"') i = skip_string(i) - 1;
        else if (d == '[' || d == '{') ++depth;
        else if ((d == ']' || d == '}') && --depth == 0) return i + 1;
      }
      throw Malformed{};
    }
    const size_t start = i;
    while (i < text_.size() && !std::strchr(",]} \n\r\t", text_[i])) ++i;
    if (i == start) throw Malformed{};
    return i;
  }

  void emit(int kind, size_t a, size_t b) {
    out_ += '[';
    out_ += std::to_string(kind);
    out_ += ',';
    out_ += std::to_string(a);
    out_ += ',';
    out_ += std::to_string(b);
    out_ += ']';
  }

  // Runs of small parts go out as one slice; a part too large to join one is
  // planned on its own.
  class Runs {
   public:
    Runs(Planner& p, int kind) : p_(p), kind_(kind) {}
    // True when [a, b) joined the current run.
    bool add(size_t a, size_t b) {
      if (b - a > p_.slice_) {
        flush();
        return false;
      }
      if (start_ && b - *start_ > p_.slice_) flush();
      if (!start_) start_ = a;
      end_ = b;
      return true;
    }
    void flush() {
      if (!start_) return;
      p_.separate();
      p_.emit(kind_, *start_, end_);
      start_.reset();
    }

   private:
    Planner& p_;
    int kind_;
    std::optional<size_t> start_;
    size_t end_ = 0;
  };

  void separate() {
    if (!out_.empty() && out_.back() != '[') out_ += ',';
  }

  void plan_value(size_t a, size_t b, int depth) {
    const char c = text_[a];
    if (b - a <= slice_ || depth >= kMaxDepth || (c != '[' && c != '{')) {
      emit(0, a, b);
      return;
    }
    const bool array = c == '[';
    if (text_[b - 1] != (array ? ']' : '}')) throw Malformed{};
    out_ += array ? "[1,[" : "[2,[";
    Runs runs(*this, array ? 3 : 4);
    size_t i = skip_space(a + 1);
    if (text_[i] == (array ? ']' : '}')) i = b - 1;
    while (i < b - 1) {
      if (array) {
        const size_t end = skip_value(i);
        if (!runs.add(i, end)) {
          separate();
          plan_value(i, end, depth + 1);
        }
        i = end;
      } else {
        if (text_[i] != '"') throw Malformed{};
        const size_t key_end = skip_string(i);
        const size_t colon = skip_space(key_end);
        if (text_[colon] != ':') throw Malformed{};
        const size_t value = skip_space(colon + 1);
        const size_t end = skip_value(value);
        if (!runs.add(i, end)) {
          separate();
          out_ += "[5," + std::to_string(i) + ',' + std::to_string(key_end) + ',';
          plan_value(value, end, depth + 1);
          out_ += ']';
        }
        i = end;
      }
      i = skip_space(i);
      if (text_[i] == ',') {
        i = skip_space(i + 1);
        if (i >= b - 1) throw Malformed{};
      } else if (i != b - 1) {
        throw Malformed{};
      }
    }
    runs.flush();
    out_ += "]]";
  }

  std::string_view text_;
  size_t slice_;
  std::string out_;
};

}  // namespace

std::string reply_slice_plan(std::string_view json, size_t slice_bytes) {
  try {
    return Planner(json, slice_bytes).plan();
  } catch (const Malformed&) {
    return "[0,0," + std::to_string(json.size()) + "]";
  }
}

}  // namespace tamrix::lib
