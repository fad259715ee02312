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

}  // namespace
}  // namespace tamrix::platform
