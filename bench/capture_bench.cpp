// Capture's hot paths, on a private copy of the heavy year (a year of rows
// is what makes the report upkeep's writes cost; an empty file hides it):
//   focus_event_to_rows: an application switch from the first queue, through
//     the forwarding and focus observer threads, until its rows are committed;
//   switch_statements_alone: the same statements as one such switch writes,
//     in one transaction on a capture connection of the same file, its floor;
//   idle_polling_pass:   one polling pass with nothing changed.
//   input_batch_to_rows: one polling pass's key and click counts recorded;
//   reader_under_foreign_lock: a reader command (argument 0: the application
//     in front, 1: the recent events) while another program holds the write
//     lock and switches keep coming every 5 ms.
// Each prints its min_us/median_us/max_us besides the mean of the iterations. The
// argument 0 runs on the schema as it is, 1 without what the reports keep at
// write time (the summary and goal-row indexes, the per-day input count and
// session sum triggers), the write cost they add.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>
#include <vector>

#include "event_loops/app_observer.h"
#include "event_loops/focus_events.h"
#include "event_loops/focus_observer_thread.h"
#include "event_loops/polling_loop.h"
#include <SQLiteCpp/Database.h>

#include "compare.h"
#include "heavy_year.h"
#include "lib/app_state.h"
#include "platform/platform.h"
#include "quiet_shell.h"
#include "services/activity_tracker/sessions.h"
#include "shell/shell.h"

namespace {

using namespace tamrix;
using bench::QuietShell;

// A desktop that answers everything and shows nothing.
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
  explicit Workspace(bool without_report_upkeep = false) {
    std::string pattern = (std::filesystem::temp_directory_path() / "tamrix-bench-XXXXXX").string();
    if (!mkdtemp(pattern.data())) std::abort();
    dir = pattern;
    bench::heavy_year_copy({}, dir);
    state = AppState::create(dir);
    if (without_report_upkeep)
      state->get_connection()->execute(
          "DROP INDEX idx_sessions_summary; DROP TRIGGER daily_input_counts_insert; "
          "DROP TRIGGER daily_input_counts_delete; DROP TRIGGER daily_input_counts_update_old; "
          "DROP TRIGGER daily_input_counts_update_new; DROP INDEX idx_sessions_bundle_rows; "
          "DROP TRIGGER daily_session_sums_insert; DROP TRIGGER daily_session_sums_delete; "
          "DROP TRIGGER daily_session_sums_update_old; DROP TRIGGER daily_session_sums_update_new; "
          "DROP TRIGGER daily_session_sums_update_row;");
    *state->input_monitor.write() = std::make_unique<services::input_monitor::PlatformInputMonitor>(&platform);
    state->sessions->start(services::activity_tracker::get_running_apps(platform), event_loops::front_app_for_tracker(platform));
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

void report_samples(benchmark::State& st, std::vector<double> samples) {
  if (samples.empty()) return;
  std::sort(samples.begin(), samples.end());
  st.counters["min_us"] = samples.front();
  st.counters["median_us"] = samples[samples.size() / 2];
  st.counters["max_us"] = samples.back();
}

void focus_event_to_rows(benchmark::State& st) {
  Workspace w(st.range(0) != 0);
  auto [first_sender, first_receiver] = event_loops::make_channel<event_loops::FocusEvent>(event_loops::kQueueCapacity);
  auto [second_sender, second_receiver] =
      event_loops::make_channel<event_loops::FocusEvent>(event_loops::kQueueCapacity);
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
    e.bundle_id = sent % 2 ? "com.apple.TextEdit" : "com.apple.Terminal";
    e.app_name = sent % 2 ? "TextEdit" : "Terminal";
    e.window_title = "window " + std::to_string(sent);
    const auto start = std::chrono::steady_clock::now();
    first_sender.try_send(std::move(e));
    ++sent;
    while (handled->load() < sent) std::this_thread::yield();
    const std::chrono::duration<double, std::micro> took = std::chrono::steady_clock::now() - start;
    samples.push_back(took.count());
    st.SetIterationTime(took.count() / 1e6);
  }
  report_samples(st, std::move(samples));
  { auto drop = std::move(first_sender); }
  forwarding.join();
  focus.join();
}
BENCHMARK(focus_event_to_rows)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(2000)->Arg(0)->Arg(1);

void switch_statements_alone(benchmark::State& st) {
  Workspace w(st.range(0) != 0);
  auto& sessions = *w.state->sessions;
  std::vector<double> samples;
  uint64_t sent = 0;
  for (auto _ : st) {
    // The switch's change, kept but not written: only the write is timed.
    std::vector<database::Change> change;
    {
      database::ChangeQueue::WriteOnce held(sessions.changes());
      sessions.switch_to({sent % 2 ? "TextEdit" : "Terminal", sent % 2 ? "com.apple.TextEdit" : "com.apple.Terminal", 0,
                          "window " + std::to_string(sent), {}},
                         0);
      change = sessions.changes().take_waiting();
    }
    ++sent;
    const auto start = std::chrono::steady_clock::now();
    for (const auto& c : change)
      if (!database::write_change_now(*w.state->capture_pool, c, database::kChangeLockWaitMs)) st.SkipWithError("not written");
    const std::chrono::duration<double, std::micro> took = std::chrono::steady_clock::now() - start;
    samples.push_back(took.count());
    st.SetIterationTime(took.count() / 1e6);
  }
  report_samples(st, std::move(samples));
}
BENCHMARK(switch_statements_alone)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(2000)->Arg(0)->Arg(1);

void input_batch_to_rows(benchmark::State& st) {
  Workspace w(st.range(0) != 0);
  std::vector<double> samples;
  for (auto _ : st) {
    const auto start = std::chrono::steady_clock::now();
    w.state->sessions->record_input({}, 12, 3, 0);
    w.state->sessions->write_changes(true);
    const std::chrono::duration<double, std::micro> took = std::chrono::steady_clock::now() - start;
    samples.push_back(took.count());
    st.SetIterationTime(took.count() / 1e6);
  }
  report_samples(st, std::move(samples));
}
BENCHMARK(input_batch_to_rows)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(3000)->Arg(0)->Arg(1);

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
  report_samples(st, std::move(samples));
}
BENCHMARK(idle_polling_pass)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(3000);

void reader_under_foreign_lock(benchmark::State& st) {
  Workspace w;
  SQLite::Database other((w.dir / "activity.db").string(), SQLite::OPEN_READWRITE);
  other.exec("BEGIN IMMEDIATE");
  std::atomic<bool> stop{false};
  std::thread switches([&] {
    for (int i = 0; !stop; ++i) {
      w.state->sessions->switch_to({i % 2 ? "TextEdit" : "Terminal", i % 2 ? "com.apple.TextEdit" : "com.apple.Terminal",
                                    0, {}, {}},
                                   0);
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  });
  const char* command = st.range(0) == 0 ? "tracker_get_current_app" : "tracker_get_recent_events";
  std::vector<double> samples;
  for (auto _ : st) {
    const auto start = std::chrono::steady_clock::now();
    const auto reply = bench::call_command(*w.state, command, Json{{"limit", 20}});
    const std::chrono::duration<double, std::micro> took = std::chrono::steady_clock::now() - start;
    if (!reply.is_ok()) st.SkipWithError(reply.error().c_str());
    samples.push_back(took.count());
    st.SetIterationTime(took.count() / 1e6);
  }
  stop = true;
  switches.join();
  other.exec("ROLLBACK");
  report_samples(st, std::move(samples));
}
BENCHMARK(reader_under_foreign_lock)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(500)->Arg(0)->Arg(1);

}  // namespace

BENCHMARK_MAIN();
