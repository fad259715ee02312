#pragma once
// The arguments of one generated call: plausible values for the keys a
// command reads, then mutated; and the call in its two forms, the message
// text the page's channel carries and the value the dispatcher takes.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "command_keys.h"
#include "support/json.h"

namespace tamrix::fuzz {

// The case's choices, read in order; past the end every read is zero, so any
// byte string is a case.
class ByteSource {
 public:
  ByteSource(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  uint8_t byte() { return pos_ < size_ ? data_[pos_++] : 0; }
  uint64_t u64();
  // 0 … n-1 (0 for n == 0).
  size_t below(size_t n);
  bool chance(unsigned percent) { return below(100) < percent; }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t pos_ = 0;
};

// Rows the database holds, for arguments that name one.
struct KnownRows {
  std::vector<int64_t> goal_ids;
  std::vector<int64_t> pomodoro_ids;
};

// Values for `keys` (every required one, about half of the optional ones),
// then up to three mutations. Some payloads stay placeholders until one of
// the two forms below puts them in place.
Json generate_args(const std::vector<KeySpec>& keys, ByteSource& b, const KnownRows& known);

// The page's message for the call, its payloads in their text form (raw
// bytes, lone surrogate escapes, nesting far past any stack), now and then
// damaged: a key given twice, the text cut short, not an object.
std::string message_text(const std::string& command, const Json& args, ByteSource& b);

// The payloads put into the value itself, for a call straight to the
// dispatcher: the program's own code, so the nesting stays at a depth code
// could build.
void place_in_value(Json& args);

}  // namespace tamrix::fuzz
