#pragma once
// A scripted Shell: records what the core asks of it, runs tasks inline or
// queued, and answers window questions from a small in-memory model.
#include <deque>
#include <map>
#include <mutex>
#include <string>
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

  bool has_window(std::string_view label) override;
  shell::Outcome create_window(const shell::WindowSpec& spec) override;
  shell::Outcome show_window(std::string_view label) override;
  shell::Outcome hide_window(std::string_view label) override;
  shell::Outcome close_window(std::string_view label) override;
  shell::Outcome focus_window(std::string_view label) override;
  shell::Outcome unminimize_window(std::string_view label) override;
  shell::Outcome maximize_window(std::string_view label) override;
  std::optional<bool> is_window_visible(std::string_view label) override;
  shell::Outcome set_window_geometry(std::string_view label, const shell::Rect& rect) override;
  shell::Outcome set_always_on_top(std::string_view label, bool on) override;
  shell::Outcome set_activation_policy(shell::ActivationPolicy policy) override;
  std::optional<shell::Rect> monitor_of(std::string_view label) override;

  shell::Outcome install_tray(shell::TraySpec spec) override;
  void set_tray_title(std::string_view title) override;
  // Scripting: a window as the setup would have made it.
  shell::Outcome add_window(const std::string& label, bool visible);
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
  std::vector<std::string> calls() const;  // "show_window main", …
  std::optional<Window> window(std::string_view label) const;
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
  // Window operations named here ("show_window main", …) fail with this text.
  std::map<std::string, std::string, std::less<>> failing;
  shell::Outcome tray_result;
  shell::Outcome launch_at_login_result;
  shell::Outcome shortcut_result;
  shell::Rect monitor{0, 0, 1920, 1080};
  shell::ActivationPolicy policy = shell::ActivationPolicy::Regular;

 private:
  void record(std::string call);
  shell::Outcome failure(const std::string& op, std::string_view label);
  mutable std::recursive_mutex mutex_;
  std::vector<Emitted> emitted_;
  std::vector<std::string> tray_titles_;
  std::vector<Notification> notifications_;
  std::vector<SavePanel> save_panels_;
  std::vector<std::string> calls_;
  std::map<std::string, Window, std::less<>> windows_;
  std::deque<std::function<void()>> queue_;
  std::optional<int> exit_code_;
  bool autostart_ = false;
  std::optional<shell::TraySpec> tray_;
  std::optional<shell::Shortcut> shortcut_;
  std::function<void(bool)> on_shortcut_;
};

}  // namespace tamrix::testkit
