#pragma once
// A scripted Shell: records what the core asks of it, runs tasks inline or
// queued, and answers window questions from a small in-memory model.
#include <deque>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "shell/shell.h"

namespace tamrix::testkit {

class FakeShell : public shell::Shell {
 public:
  struct Notification {
    std::string title, body, sound;
  };
  struct Emitted {
    std::string event;
    Json payload;
  };
  struct SavePanel {
    std::string default_name;
    std::vector<shell::FileFilter> filters;
  };
  struct Window {
    shell::WindowSpec spec;
    bool visible = false;
    bool focused = false;
    bool always_on_top = false;
    bool maximized = false;
  };

  // Tasks run at once on the calling thread unless queue_tasks is set.
  bool queue_tasks = false;

  void emit(std::string_view event, const Json& payload) override;
  void run_on_main(std::function<void()> work) override;
  // Runs at once (or queued with queue_tasks); the delay is recorded, not waited.
  void run_on_main_after(std::chrono::milliseconds delay, std::function<void()> work) override;
  void spawn_task(std::function<void()> work) override;
  void exit(int code) override;

  // Records the intent and carries it out on the window model as main-loop
  // work (queued with queue_tasks).
  void apply(shell::WindowIntent intent, std::function<void(shell::Outcome)> done) override;
  // Fails the test when asked off the main thread outside main-loop work:
  // that caller would wait for the window system.
  std::optional<bool> is_window_visible(std::string_view label) override;

  shell::Outcome install_tray(shell::TraySpec spec) override;
  void set_tray_title(std::string_view title) override;
  // Scripting: a window as the program would have made it, or the user's
  // hiding or showing it.
  void add_window(const std::string& label, bool visible);
  void set_visible(std::string_view label, bool visible);
  shell::Outcome register_shortcut(const shell::Shortcut& shortcut, std::function<void(bool)> on_key) override;
  shell::Outcome notify(std::string_view title, std::string_view body, std::string_view sound) override;
  shell::Outcome open_url(std::string_view url) override;
  shell::Outcome set_launch_at_login(bool enabled) override;
  std::optional<bool> launch_at_login_enabled() override;
  void save_panel(std::string_view default_name, std::vector<shell::FileFilter> filters, PathCallback done) override;
  void open_panel(std::string_view title, std::vector<std::filesystem::path> start_folders,
                  std::vector<shell::FileFilter> filters, PathCallback done) override;
  std::optional<std::filesystem::path> resource_dir() override;

  // Runs queued tasks and main-thread work until none is left.
  void drain();

  // Inspection (thread-safe copies).
  std::vector<Emitted> emitted() const;
  std::vector<std::string> emitted_names() const;
  std::vector<std::string> tray_titles() const;
  std::vector<Notification> notifications() const;
  std::vector<SavePanel> save_panels() const;
  std::vector<std::string> calls() const;  // "install_tray main", "after 100ms", …
  std::vector<shell::WindowIntent> intents() const;
  // The intents as lines: "show limit-overlay maximized", "show pomodoro-overlay
  // over 10,20 300x200", "show main regular hold 100ms", "hide main accessory",
  // "close pomodoro-overlay".
  std::vector<std::string> intent_lines() const;
  std::optional<Window> window(std::string_view label) const;
  bool has_window(std::string_view label) const { return window(label).has_value(); }
  std::optional<int> exit_code() const;
  std::optional<shell::TraySpec> tray() const;
  std::optional<shell::Shortcut> shortcut() const;
  // Delivers a press (or release) of the registered shortcut.
  void press_shortcut(bool pressed = true);

  // Scripting.
  std::optional<std::filesystem::path> resources;
  std::optional<std::filesystem::path> next_panel_path;
  // The save panel never closes: its callback is dropped uncalled.
  bool drop_save_panel = false;
  shell::Outcome notify_result;
  // Intents named here ("show main", "hide limit-overlay", "close …") fail
  // with this text and change nothing.
  std::map<std::string, std::string, std::less<>> failing;
  shell::Outcome tray_result;
  shell::Outcome launch_at_login_result;
  shell::Outcome shortcut_result;
  shell::ActivationPolicy policy = shell::ActivationPolicy::Regular;

 private:
  void record(std::string call);
  // `shown`: a Show found or built its window.
  shell::Outcome carry_out(const shell::WindowIntent& intent, bool& shown);
  std::thread::id main_thread_ = std::this_thread::get_id();
  mutable std::recursive_mutex mutex_;
  std::vector<Emitted> emitted_;
  std::vector<std::string> tray_titles_;
  std::vector<Notification> notifications_;
  std::vector<SavePanel> save_panels_;
  std::vector<std::string> calls_;
  std::vector<shell::WindowIntent> intents_;
  std::map<std::string, Window, std::less<>> windows_;
  std::deque<std::function<void()>> queue_;
  std::optional<int> exit_code_;
  bool autostart_ = false;
  std::optional<shell::TraySpec> tray_;
  std::optional<shell::Shortcut> shortcut_;
  std::function<void(bool)> on_shortcut_;
};

}  // namespace tamrix::testkit
