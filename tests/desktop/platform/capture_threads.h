#pragma once
// The program's capture threads over a real LinuxPlatform, started as the
// auto-start thread starts them (the tracker first) with the polling loop's
// passes sped up tenfold, and stopped in order.
#include <memory>
#include <thread>
#include <vector>

#include "event_loops/app_observer.h"
#include "event_loops/focus_events.h"
#include "platform/linux/linux_platform.h"
#include "support/test_state.h"

namespace tamrix::testkit {

struct CaptureThreads {
  void start(TestApp& app, platform::linux::LinuxPlatform& platform);
  // Nothing when never started.
  void stop(TestApp& app, platform::linux::LinuxPlatform& platform);

  event_loops::ObserverCaches caches;
  std::unique_ptr<event_loops::ObserverSenderSlot> slot = std::make_unique<event_loops::ObserverSenderSlot>();
  std::vector<std::thread> threads;
};

}  // namespace tamrix::testkit
