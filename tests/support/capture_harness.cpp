#include "support/capture_harness.h"

#include <sqlite3.h>

#include <stdexcept>

#include "event_loops/app_observer.h"
#include "event_loops/capture_startup.h"
#include "lib/app_state.h"
#include "services/activity_tracker/sessions.h"

namespace tamrix::testkit {
namespace {

constexpr auto kWait = std::chrono::seconds(20);

std::atomic<uint64_t> committed{0};

int count_commit(void* db) {
  // A read transaction ends with no commit of its own to count.
  if (sqlite3_txn_state(static_cast<sqlite3*>(db), nullptr) == SQLITE_TXN_WRITE) ++committed;
  return 0;
}

int hook_connection(sqlite3* db, char**, const void*) {
  sqlite3_commit_hook(db, count_commit, db);
  return SQLITE_OK;
}

// Every connection opened from now on counts its commits.
const bool hooked = [] {
  sqlite3_auto_extension(reinterpret_cast<void (*)()>(hook_connection));
  return true;
}();

}  // namespace

CaptureHarness::CaptureHarness(int64_t start_ms, const std::function<void(FakePlatform&)>& desktop)
    : clock(std::make_shared<support::ManualClock>(start_ms, 10'000'000)) {
  support::set_clock(clock);
  if (desktop) desktop(app.platform);
  if (app.platform.front_application()) ++expected_;  // the observer's seed
  event_loops::CaptureWiring wiring{app.shell, app.platform, app.state.get(), *slot_, caches,
                                    [this](std::chrono::milliseconds d) { gated_sleep(d); }, handled_, baselines};
  threads_ = event_loops::launch_capture_threads(wiring);
  // The loop's first pass runs at once; wait until it sleeps.
  std::unique_lock lock(mutex_);
  if (!changed_.wait_for(lock, kWait, [&] { return passes_slept_ == 1; }))
    throw std::runtime_error("polling loop did not reach its first sleep");
}

CaptureHarness::~CaptureHarness() {
  app.platform.shut_down();
  threads_[0].join();  // the app observer
  slot_.reset();  // the last sender of the first queue: forwarding, then the focus observer end
  threads_[1].join();
  threads_[2].join();
  *app.state->shutdown_flag = true;
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  changed_.notify_all();
  if (threads_.size() > 3) threads_[3].join();
  support::set_clock(std::make_shared<support::SystemClock>());
}

uint64_t CaptureHarness::commits() {
  (void)hooked;
  return committed.load();
}

void CaptureHarness::start_tracker() {
  app.state->sessions->start(services::activity_tracker::get_running_apps(app.platform), event_loops::front_app_for_tracker(app.platform));
}

void CaptureHarness::send(event_loops::FocusEvent event) {
  // Paced like a desktop that is not faster than the forwarding thread, so
  // that no event is dropped at a full first queue.
  const auto deadline = std::chrono::steady_clock::now() + kWait;
  while (slot_->queued() >= event_loops::kQueueCapacity) {
    if (std::chrono::steady_clock::now() > deadline) throw std::runtime_error("first queue stays full");
    std::this_thread::sleep_for(std::chrono::microseconds(100));
  }
  ++expected_;
  slot_->send(std::move(event));
}

void CaptureHarness::post(platform::Change change) {
  ++expected_;
  app.platform.post(std::move(change));
}

void CaptureHarness::settle() {
  const auto deadline = std::chrono::steady_clock::now() + kWait;
  while (*handled_ < expected_) {
    if (std::chrono::steady_clock::now() > deadline) throw std::runtime_error("focus events were not handled in time");
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

void CaptureHarness::run_passes(int n) {
  std::unique_lock lock(mutex_);
  const int target = passes_slept_ + n;
  permits_ += n;
  changed_.notify_all();
  if (!changed_.wait_for(lock, kWait, [&] { return passes_slept_ >= target; }))
    throw std::runtime_error("polling passes did not finish in time");
}

void CaptureHarness::gated_sleep(std::chrono::milliseconds duration) {
  std::unique_lock lock(mutex_);
  ++passes_slept_;
  changed_.notify_all();
  changed_.wait(lock, [&] { return permits_ > 0 || stopping_; });
  if (stopping_) return;
  --permits_;
  clock->advance(duration.count());
}

event_loops::FocusEvent app_switch(std::string bundle_id, std::string name, std::optional<std::string> title,
                                   std::optional<std::string> url) {
  event_loops::FocusEvent e;
  e.kind = event_loops::FocusEventKind::AppSwitch;
  e.pid = 100;
  e.bundle_id = std::move(bundle_id);
  e.app_name = std::move(name);
  e.window_title = std::move(title);
  e.url = std::move(url);
  return e;
}

event_loops::FocusEvent title_change(std::string bundle_id, std::string name, std::optional<std::string> title,
                                     std::optional<std::string> url) {
  auto e = app_switch(std::move(bundle_id), std::move(name), std::move(title), std::move(url));
  e.kind = event_loops::FocusEventKind::TitleChanged;
  return e;
}

platform::Change activated(std::string name, std::string bundle_id, int64_t pid) {
  return {platform::Change::Kind::AppActivated, {std::move(name), std::move(bundle_id), pid, {}}, {}};
}

}  // namespace tamrix::testkit
