// Key presses from raw downs and ups. Counting every raw down counted the
// modifiers (five Ctrl+S gave 10) and no repeats (a key held 2 s gave 1
// where the server delivers about 35).
#include "platform/key_presses.h"

#include <gtest/gtest.h>

#include <vector>

namespace tamrix::platform {
namespace {

struct Key {
  enum Kind { Down, Up, Tick } kind;
  int key;
  int64_t at_ms;
};

constexpr int kCtrl = 37, kShift = 50, kS = 39, kA = 38;

uint64_t presses(const std::vector<Key>& keys, KeyRepeat repeat = {true, 500, 50}) {
  KeyPressCounter counter;
  uint64_t total = counter.set_repeat(repeat, 0);
  for (const auto& k : keys) {
    const bool modifier = k.key == kCtrl || k.key == kShift;
    if (k.kind == Key::Down) total += counter.press(k.key, modifier, !modifier, k.at_ms);
    else if (k.kind == Key::Up) total += counter.release(k.key, k.at_ms);
    else total += counter.advance(k.at_ms);
  }
  return total;
}

TEST(KeyPresses, ModifiersAreNotCountedAndHeldKeysCountEachRepeat) {
  struct Case {
    const char* what;
    std::vector<Key> keys;
    uint64_t expected;
    KeyRepeat repeat = {true, 500, 50};
  };
  std::vector<Key> shortcut{{Key::Down, kCtrl, 0}};
  for (int i = 0; i < 5; ++i) {
    shortcut.push_back({Key::Down, kS, 100 + i * 100});
    shortcut.push_back({Key::Up, kS, 150 + i * 100});
  }
  shortcut.push_back({Key::Up, kCtrl, 700});
  const Case cases[] = {
      {"a lone Shift", {{Key::Down, kShift, 0}, {Key::Up, kShift, 100}}, 0},
      {"five Ctrl+S", shortcut, 5},
      {"a tap shorter than the delay", {{Key::Down, kA, 0}, {Key::Up, kA, 499}}, 1},
      {"held to the first repeat", {{Key::Down, kA, 0}, {Key::Up, kA, 500}}, 2},
      {"held 1 s at 500/50", {{Key::Down, kA, 0}, {Key::Up, kA, 1000}}, 1 + 11},
      {"held 2 s at 660/40", {{Key::Down, kA, 0}, {Key::Up, kA, 2000}}, 1 + 34, {true, 660, 40}},
      {"counted while held", {{Key::Down, kA, 0}, {Key::Tick, 0, 600}, {Key::Tick, 0, 1000}}, 1 + 11},
      {"Shift pressed meanwhile keeps it repeating",
       {{Key::Down, kA, 0}, {Key::Down, kShift, 300}, {Key::Up, kA, 1000}, {Key::Up, kShift, 1100}}, 1 + 11},
      {"a second key takes the repeat over",
       {{Key::Down, kA, 0}, {Key::Down, kS, 600}, {Key::Up, kS, 1000}, {Key::Up, kA, 2000}}, 1 + 3 + 1},
      {"repeat off", {{Key::Down, kA, 0}, {Key::Up, kA, 2000}}, 1, {false, 500, 50}},
  };
  for (const auto& c : cases) EXPECT_EQ(presses(c.keys, c.repeat), c.expected) << c.what;
}

TEST(KeyPresses, NewSettingsApplyFromWhenTheyChange) {
  KeyPressCounter counter;
  counter.set_repeat({true, 500, 50}, 0);
  uint64_t total = counter.press(kA, false, true, 0);
  total += counter.set_repeat({true, 500, 100}, 1000);  // 11 repeats by then
  total += counter.release(kA, 1500);                   // five more at the slower pace
  EXPECT_EQ(total, 1u + 11 + 5);
}

// The repeats were counted up to when each event was read: a release that
// waited 300 ms in the queue added six repeats the server never made, and the
// count while held ran ahead of the server.
TEST(KeyPresses, RepeatsCountToTheServersStampsNotToWhenEventsAreRead) {
  struct Read {
    enum Kind { Down, Up, Tick } kind;
    uint32_t server_ms;  // the event's stamp (ignored for a tick)
    int64_t local_ms;    // when it is read
  };
  struct Case {
    const char* what;
    std::vector<Read> reads;
    uint64_t expected;
  };
  constexpr uint32_t kWrap = 0xFFFFFF00u;  // 256 ms before the server's clock wraps
  const Case cases[] = {
      {"a release read late", {{Read::Down, 0, 0}, {Read::Up, 1000, 1300}}, 1 + 11},
      {"a press read late, counted while held",
       {{Read::Down, 5000, 5200}, {Read::Tick, 0, 6000}, {Read::Tick, 0, 6200}, {Read::Up, 6000, 6250}}, 1 + 11},
      {"held across the wrap of the server's clock", {{Read::Down, kWrap, 0}, {Read::Up, kWrap + 1000, 1000}}, 1 + 11},
  };
  for (const auto& c : cases) {
    KeyPressCounter counter;
    ServerTime server;
    uint64_t total = counter.set_repeat({true, 500, 50}, 0);
    uint64_t most_while_held = 0;
    for (const auto& r : c.reads) {
      if (r.kind == Read::Tick) {
        total += counter.advance(server.now(r.local_ms).value());
        most_while_held = total;
        continue;
      }
      const int64_t at = server.stamp(r.server_ms, r.local_ms);
      total += r.kind == Read::Down ? counter.press(kA, false, true, at) : counter.release(kA, at);
    }
    EXPECT_EQ(total, c.expected) << c.what;
    EXPECT_LE(most_while_held, c.expected) << c.what;
  }
  EXPECT_FALSE(ServerTime().now(0));
}

}  // namespace
}  // namespace tamrix::platform
