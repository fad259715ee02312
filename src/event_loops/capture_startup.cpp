#include "event_loops/capture_startup.h"

#include <atomic>
#include <memory>
#include <system_error>

#include "event_loops/app_observer.h"
#include "event_loops/capture_end.h"
#include "event_loops/focus_events.h"
#include "event_loops/focus_observer_thread.h"
#include "event_loops/polling_loop.h"
#include "lib/app_state.h"
#include "platform/permissions.h"
#include "services/activity_tracker/sessions.h"
#include "services/input_monitor/input_monitor.h"
#include "support/log.h"

namespace tamrix::event_loops {
namespace {

void start_input_monitor(AppState& state, platform::Platform& platform) {
  auto monitor = state.input_monitor.write();
  // The state is built before the desktop layer is known; the monitor over
  // its input source takes the place of the unattached one.
  *monitor = std::make_unique<services::input_monitor::PlatformInputMonitor>(&platform);
  if (auto error = (*monitor)->start())
    log::warn("tamrix_lib::event_loops::polling", "Failed to start input monitor: {}", *error);
}

}  // namespace

void sleep_for(std::chrono::milliseconds duration) {
  // sleep_for already resumes after a signal for the time that remains.
  std::this_thread::sleep_for(duration);
}

void start_auto_start_thread(shell::Shell& shell, platform::Platform& platform, AppState* state, CaptureLinks& links) {
  std::thread([&shell, &platform, state, &links] { run_auto_start(shell, platform, state, links); }).detach();
}

void run_auto_start(shell::Shell& shell, platform::Platform& platform, AppState* state, CaptureLinks& links,
                    const Sleep& sleep) {
  sleep(std::chrono::seconds(2));
  log::info("tamrix_lib", "Auto-starting tracker and checking permissions...");
  const bool granted = platform::check_accessibility(&platform, false);
  log::info("tamrix_lib", "Accessibility permission: {}", granted);
  // Asked to end meanwhile: nothing starts.
  if (!state || *state->shutdown_flag) return;
  try {
    {
      // The application in front gets its session from the observer's first
      // event, as if it had just been focused (with its project or tab).
      state->sessions->start(services::activity_tracker::get_running_apps(platform));
      log::info("tamrix_lib", "Activity tracker started");
    }
    start_capture_threads(shell, platform, state, links);
  } catch (const std::system_error&) {
    log::error("tamrix_lib", "failed to spawn thread");
  } catch (const std::exception& e) {
    log::error("tamrix_lib", "{}", e.what());
  }
}

bool start_capture_threads(shell::Shell& shell, platform::Platform& platform, AppState* state, CaptureLinks& links) {
  if (links.started.exchange(true)) return false;
  for (auto& thread : launch_capture_threads(
           {shell, platform, state, links.slot, links.caches, {}, nullptr,
            state ? state->sessions->input_baselines() : nullptr}))
    thread.detach();
  return true;
}

namespace {

void launch_in_order(const CaptureWiring& w, std::vector<std::thread>& threads) {
  const auto stop = w.state ? w.state->shutdown_flag : nullptr;
  if (w.state) start_input_monitor(*w.state, w.platform);

  auto [first_sender, first_receiver] = make_channel<FocusEvent>(kQueueCapacity);
  w.slot.fill(std::move(first_sender));
  auto observer = std::make_shared<AppObserver>(w.platform, w.caches, w.slot, true);
  threads.emplace_back([&platform = w.platform, observer] { run_app_observer_thread(platform, *observer); });
  auto [second_sender, second_receiver] = make_channel<FocusEvent>(kQueueCapacity);
  threads.emplace_back([from = std::move(first_receiver), to = std::move(second_sender)]() mutable {
    run_forwarding_thread(std::move(from), std::move(to));
  });

  auto baselines = w.baselines ? w.baselines : std::make_shared<InputBaselines>();
  threads.emplace_back([receiver = std::move(second_receiver), observer = FocusObserver(w.shell, w.state, baselines, w.handled_events),
                        stop]() mutable { run_focus_observer_thread(std::move(receiver), std::move(observer), stop); });
  if (w.state) {
    auto loop = std::make_shared<PollingLoop>(w.shell, w.platform, *w.state, baselines, w.caches.current_app);
    Sleep sleep = w.sleep;
    if (!sleep) sleep = [state = w.state](std::chrono::milliseconds d) { state->polling_wake->wait_for(d); };
    threads.emplace_back([loop, stop, sleep] { run_polling_loop(*loop, stop, sleep); });
  }
}

}  // namespace

std::vector<std::thread> launch_capture_threads(const CaptureWiring& w) {
  std::vector<std::thread> threads;
  threads.reserve(4);
  try {
    launch_in_order(w, threads);
  } catch (...) {
    // The threads already started keep running; a joinable std::thread
    // destroyed during unwinding would end the process instead.
    for (auto& thread : threads) thread.detach();
    throw;
  }
  return threads;
}

}  // namespace tamrix::event_loops
