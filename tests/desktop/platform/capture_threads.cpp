// gtest first: Xlib defines None, Bool and Status as macros.
#include <gtest/gtest.h>

#include "capture_threads.h"

#include "event_loops/capture_startup.h"
#include "lib/app_state.h"
#include "services/activity_tracker/sessions.h"

namespace tamrix::testkit {

void CaptureThreads::start(TestApp& app, platform::linux::LinuxPlatform& platform) {
  {
    app.state->sessions->start(services::activity_tracker::get_running_apps(platform));
  }
  threads = event_loops::launch_capture_threads(
      {app.shell, platform, app.state.get(), *slot, caches,
       [](std::chrono::milliseconds d) { std::this_thread::sleep_for(d / 10); }});
}

void CaptureThreads::stop(TestApp& app, platform::linux::LinuxPlatform& platform) {
  if (threads.empty()) return;
  platform.shut_down();
  threads[0].join();  // the app observer
  slot.reset();       // closes the first queue: forwarding, then the focus observer end
  threads[1].join();
  threads[2].join();
  *app.state->shutdown_flag = true;
  if (threads.size() > 3) threads[3].join();
  threads.clear();
}

}  // namespace tamrix::testkit
