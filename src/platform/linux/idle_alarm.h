#pragma once
// The X server's own alarms on its idle counter (the SYNC extension's
// IDLETIME): one when the time without input reaches a threshold, one when
// input ends it. Its thread sleeps until one of them goes off, so nobody
// has to ask the idle time every few seconds.
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

namespace tamrix::platform::linux {

class XDisplay;

class IdleAlarm {
 public:
  // Nothing when the server offers no idle counter (or no X server answers).
  static std::unique_ptr<IdleAlarm> open(const char* display_name);
  ~IdleAlarm();
  IdleAlarm(const IdleAlarm&) = delete;
  IdleAlarm& operator=(const IdleAlarm&) = delete;

  // From now on `changed` runs on the alarm's thread whenever the idle time
  // reaches `threshold_ms` and whenever input ends such an idle time.
  void watch(int64_t threshold_ms, std::function<void()> changed);

 private:
  struct Server;
  IdleAlarm(std::unique_ptr<XDisplay> x, std::unique_ptr<Server> server, int stop_read, int stop_write);
  void run();
  void set_alarms(int64_t threshold_ms);  // mutex held

  std::unique_ptr<XDisplay> x_;
  std::unique_ptr<Server> server_;
  int stop_read_, stop_write_;
  std::mutex mutex_;
  std::function<void()> changed_;
  std::thread thread_;
};

}  // namespace tamrix::platform::linux
