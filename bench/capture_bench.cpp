// Capture's two hot paths, on a temporary database:
//   focus_event_to_rows: an application switch from the first queue, through
//     the forwarding and focus observer threads, until its rows are committed;
//   idle_polling_pass:   one polling pass with nothing changed.
// Each prints its median (median_us) besides the mean of the iterations.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>
#include <vector>

#include "event_loops/focus_events.h"
#include "event_loops/focus_observer_thread.h"
#include "event_loops/polling_loop.h"
#include "lib/app_state.h"
#include "platform/platform.h"
#include "services/activity_tracker/sessions.h"
#include "shell/shell.h"

namespace {

using namespace tamrix;

// A desktop and a shell that answer everything and show nothing.
class QuietShell final : public shell::Shell {
 public:
  void emit(std::string_view, const Json&) override {}
  void run_on_main(std::function<void()> work) override { work(); }
  void run_on_main_after(std::chrono::milliseconds, std::function<void()> work) override { work(); }
  void spawn_task(std::function<void()> work) override { work(); }
  void exit(int) override {}
  bool has_window(std::string_view) override { return false; }
  shell::Outcome create_window(const shell::WindowSpec&) override { return {}; }
  shell::Outcome show_window(std::string_view) override { return {}; }
  shell::Outcome hide_window(std::string_view) override { return {}; }
  shell::Outcome close_window(std::string_view) override { return {}; }
  shell::Outcome focus_window(std::string_view) override { return {}; }
  shell::Outcome unminimize_window(std::string_view) override { return {}; }
  shell::Outcome maximize_window(std::string_view) override { return {}; }
  std::optional<bool> is_window_visible(std::string_view) override { return false; }
  shell::Outcome set_window_geometry(std::string_view, const shell::Rect&) override { return {}; }
  shell::Outcome set_always_on_top(std::string_view, bool) override { return {}; }
  shell::Outcome set_activation_policy(shell::ActivationPolicy) override { return {}; }
  std::optional<shell::Rect> monitor_of(std::string_view) override { return {}; }
  shell::Outcome install_tray(shell::TraySpec) override { return {}; }
  void set_tray_title(std::string_view) override {}
  shell::Outcome register_shortcut(const shell::Shortcut&, std::function<void(bool)>) override { return {}; }
  shell::Outcome notify(std::string_view, std::string_view, std::string_view) override { return {}; }
  shell::Outcome open_url(std::string_view) override { return {}; }
  shell::Outcome set_launch_at_login(bool) override { return {}; }
  std::optional<bool> launch_at_login_enabled() override { return false; }
  void save_panel(std::string_view, std::vector<shell::FileFilter>, PathCallback) override {}
  void open_panel(std::string_view, std::vector<std::filesystem::path>, std::vector<shell::FileFilter>,
                  PathCallback) override {}
  std::optional<std::filesystem::path> resource_dir() override { return {}; }
};

class QuietPlatform final : public platform::Platform {
 public:
  std::optional<platform::Application> front_application() override {
    return platform::Application{"Terminal", "com.apple.Terminal", 1, {}};
  }
  std::vector<platform::Application> running_applications() override { return {}; }
  std::optional<platform::Application> topmost_foreign_application() override { return {}; }
  std::optional<std::string> focused_window_title(int64_t) override { return "zsh"; }
  std::optional<std::string> browser_address(int64_t, const std::string&) override { return {}; }
  std::optional<platform::WindowLayout> focused_window_layout(int64_t) override { return {}; }
  void watch_application(int64_t, bool) override {}
  bool wait_for_changes(const std::function<void(const platform::Change&)>&, std::chrono::milliseconds) override {
    return false;
  }
  bool start_input() override { return true; }
  void stop_input() override {}
  platform::InputTotals input_totals() override { return {}; }
  int64_t idle_ms() override { return 0; }
  bool permitted() override { return true; }
  std::optional<std::vector<unsigned char>> application_icon_png(const std::string&) override { return {}; }
  std::optional<platform::BundleInfo> read_application_bundle(const std::filesystem::path&) override { return {}; }
  bool activate_application(const std::string&) override { return false; }
};

struct Workspace {
  Workspace() {
    std::string pattern = (std::filesystem::temp_directory_path() / "tamrix-bench-XXXXXX").string();
    if (!mkdtemp(pattern.data())) std::abort();
    dir = pattern;
    state = AppState::create(dir);
    *state->input_monitor.write() = std::make_unique<services::input_monitor::PlatformInputMonitor>(&platform);
    auto tracker = state->activity_tracker.write();
    services::activity_tracker::start_activity_tracker(*tracker, *state->pool, &platform);
  }
  ~Workspace() {
    state.reset();
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
  std::filesystem::path dir;
  QuietShell shell;
  QuietPlatform platform;
  std::unique_ptr<AppState> state;
};

double median_us(std::vector<double> samples) {
  if (samples.empty()) return 0;
  std::nth_element(samples.begin(), samples.begin() + samples.size() / 2, samples.end());
  return samples[samples.size() / 2];
}

void focus_event_to_rows(benchmark::State& st) {
  Workspace w;
  auto [first_sender, first_receiver] = event_loops::make_channel<event_loops::FocusEvent>(event_loops::kQueueCapacity);
  auto [second_sender, second_receiver] =
      event_loops::make_channel<event_loops::ForwardedFocusEvent>(event_loops::kQueueCapacity);
  auto handled = std::make_shared<std::atomic<uint64_t>>(0);
  std::thread forwarding([from = std::move(first_receiver), to = std::move(second_sender)]() mutable {
    event_loops::run_forwarding_thread(std::move(from), std::move(to));
  });
  std::thread focus([receiver = std::move(second_receiver),
                     observer = event_loops::FocusObserver(w.shell, w.state.get(),
                                                           std::make_shared<event_loops::InputBaselines>(), handled)]() mutable {
    event_loops::run_focus_observer_thread(std::move(receiver), std::move(observer), nullptr);
  });

  std::vector<double> samples;
  uint64_t sent = 0;
  for (auto _ : st) {
    event_loops::FocusEvent e;
    e.bundleId = sent % 2 ? "com.apple.TextEdit" : "com.apple.Terminal";
    e.appName = sent % 2 ? "TextEdit" : "Terminal";
    e.windowTitle = "window " + std::to_string(sent);
    const auto start = std::chrono::steady_clock::now();
    first_sender.try_send(std::move(e));
    ++sent;
    while (handled->load() < sent) std::this_thread::yield();
    const std::chrono::duration<double, std::micro> took = std::chrono::steady_clock::now() - start;
    samples.push_back(took.count());
    st.SetIterationTime(took.count() / 1e6);
  }
  st.counters["median_us"] = median_us(samples);
  { auto drop = std::move(first_sender); }
  forwarding.join();
  focus.join();
}
BENCHMARK(focus_event_to_rows)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(2000);

void idle_polling_pass(benchmark::State& st) {
  Workspace w;
  event_loops::CurrentAppCache cache;
  event_loops::PollingLoop loop(w.shell, w.platform, *w.state, std::make_shared<event_loops::InputBaselines>(), cache);
  std::vector<double> samples;
  for (auto _ : st) {
    const auto start = std::chrono::steady_clock::now();
    loop.run_pass(nullptr, nullptr);
    const std::chrono::duration<double, std::micro> took = std::chrono::steady_clock::now() - start;
    samples.push_back(took.count());
    st.SetIterationTime(took.count() / 1e6);
  }
  st.counters["median_us"] = median_us(samples);
}
BENCHMARK(idle_polling_pass)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(3000);

}  // namespace

BENCHMARK_MAIN();
