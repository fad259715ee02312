#pragma once
// Key presses as the user sees them, from a keyboard's raw downs and ups:
// each key that goes down counts once, except modifier keys (Shift, Control,
// Alt, …), and a held key counts again for every repeat the server makes of
// it. The server repeats only the key pressed last, once `delay` after its
// press and then every `interval`, until it is released; a modifier pressed
// meanwhile does not stop it. Times are the server's own (ServerTime): the
// moment an event is read lags its press by however long it queued, and
// that lag counted repeats the server never made.
//
//   delay 500 ms, interval 50 ms, "a" held 1000 ms → 1 + 11 presses
//   Control down, "s" down and up five times, Control up → 5 presses
#include <cstdint>
#include <optional>

namespace tamrix::platform {

struct KeyRepeat {
  bool enabled = true;  // the server repeats held keys at all
  int64_t delay_ms = 660;
  int64_t interval_ms = 40;
};

// The server's millisecond clock, which wraps every 49.7 days, as one that
// runs on, and between events an estimate of it from a local clock. The
// estimate starts from when the last event was read, so it lags the server
// by that event's time in the queue and never runs ahead of it.
class ServerTime {
 public:
  // The event's stamp on the running clock; `local_ms` is when it was read.
  int64_t stamp(uint32_t server_ms, int64_t local_ms);
  // The server's time by now, at most; absent before the first stamp.
  std::optional<int64_t> now(int64_t local_ms) const;

 private:
  std::optional<int64_t> last_;  // on the running clock
  uint32_t last_raw_ = 0;
  int64_t last_local_ = 0;
};

class KeyPressCounter {
 public:
  // Each answers the presses it adds. Times are milliseconds of one clock.
  // `repeats`: the server repeats this key (its per-key setting).
  uint64_t press(int key, bool modifier, bool repeats, int64_t at_ms);
  uint64_t release(int key, int64_t at_ms);
  // The repeats of the held key up to `at_ms`.
  uint64_t advance(int64_t at_ms);
  // New settings apply from `at_ms`; what was repeated before stays counted.
  uint64_t set_repeat(const KeyRepeat& repeat, int64_t at_ms);
  // Nothing is held any more (the connection was lost).
  void forget() { held_.reset(); }
  // A key is held whose repeats `advance` still has to count.
  bool holding() const { return held_.has_value(); }

 private:
  struct Held {
    int key;
    int64_t since_ms;  // press, or the last change of the settings
    uint64_t counted;  // repeats counted since `since_ms`
  };
  uint64_t repeats_until(int64_t at_ms) const;

  KeyRepeat repeat_;
  std::optional<Held> held_;  // the key the server repeats
};

}  // namespace tamrix::platform
