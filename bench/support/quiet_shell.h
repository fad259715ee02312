#pragma once
// A shell for benchmarks: runs tasks and main-thread work at once on the
// calling thread, answers every window question with nothing, and only
// counts the events sent to the pages.
#include <map>
#include <mutex>
#include <string>

#include "shell/shell.h"

namespace tamrix::bench {

class QuietShell final : public shell::Shell {
 public:
  // Counts the events by name; sends them nowhere.
  void emit(std::string_view event, const Json&) override {
    std::lock_guard lock(mutex_);
    ++emitted_[std::string(event)];
  }
  size_t emitted(const std::string& event) const {
    std::lock_guard lock(mutex_);
    auto it = emitted_.find(event);
    return it == emitted_.end() ? 0 : it->second;
  }
  void run_on_main(std::function<void()> work) override { work(); }
  void run_on_main_after(std::chrono::milliseconds, std::function<void()> work) override { work(); }
  void spawn_task(std::function<void()> work) override { work(); }
  void exit(int) override {}
  void apply(shell::WindowIntent, std::function<void(shell::Outcome)> done) override {
    if (done) done(std::nullopt);
  }
  std::optional<bool> is_window_visible(std::string_view) override { return std::nullopt; }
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

 private:
  mutable std::mutex mutex_;
  std::map<std::string, size_t> emitted_;
};

}  // namespace tamrix::bench
