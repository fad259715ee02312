#pragma once
// Key presses exactly as the X server delivered them, repeats of a held key
// included, from its RECORD extension: the server copies each key press it
// processes to a connection of ours, read on a thread of its own. Raw
// events carry no repeats, so this is the only exact count on X. Modifier
// keys do not count, and which key it was is dropped as soon as that is
// known.
#include <X11/Xlib.h>
#include <X11/extensions/record.h>

#include <atomic>
#include <bitset>
#include <functional>
#include <memory>
#include <thread>

namespace tamrix::platform::linux {

class XDisplay;

// The keys the server treats as modifiers (Shift, Control, Alt, …).
std::bitset<256> modifier_keys(Display* d);

class KeyRecord {
 public:
  // Nothing when no X server answers, it has no RECORD, or it refuses to
  // record; otherwise recording has begun when this returns, and `pressed`
  // runs on the record's thread once per press.
  static std::unique_ptr<KeyRecord> open(const char* display_name, std::function<void()> pressed);
  ~KeyRecord();
  KeyRecord(const KeyRecord&) = delete;
  KeyRecord& operator=(const KeyRecord&) = delete;

  // False once the connection is lost: presses are no longer counted here.
  bool live() const { return live_.load(); }

 private:
  KeyRecord(std::unique_ptr<XDisplay> control, std::unique_ptr<XDisplay> data, std::function<void()> pressed);
  static void on_data(XPointer self, XRecordInterceptData* data);
  bool enable();
  void run();

  std::unique_ptr<XDisplay> control_, data_;  // the data connection is the server's until the record ends
  XRecordContext context_ = 0;
  std::function<void()> pressed_;
  std::bitset<256> modifiers_;
  bool started_ = false, ended_ = false;
  int stop_[2] = {-1, -1};
  std::atomic<bool> live_{true};
  std::thread thread_;
};

}  // namespace tamrix::platform::linux
