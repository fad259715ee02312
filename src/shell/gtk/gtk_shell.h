#pragma once
// The desktop shell on Linux: a GtkApplication whose windows each host a
// WebKitGTK view of the embedded page. It carries every window intent out on
// the main loop (no caller waits for it), answers the page's commands through
// the bridge and delivers events to its listeners.
#include <memory>

#include "shell/host.h"
#include "shell/shell.h"

namespace tamrix::shell::gtk {

class GtkShell final : public Shell, public Host {
 public:
  // Constructed on the main thread; touches no toolkit state until build().
  GtkShell();
  ~GtkShell() override;
  GtkShell(const GtkShell&) = delete;
  GtkShell& operator=(const GtkShell&) = delete;

  // Shell
  void emit(std::string_view event, const Json& payload) override;
  void run_on_main(std::function<void()> work) override;
  void run_on_main_after(std::chrono::milliseconds delay, std::function<void()> work) override;
  void spawn_task(std::function<void()> work) override;
  void spawn_heavy_task(std::function<void()> work) override;
  void exit(int code) override;
  void apply(WindowIntent intent, std::function<void(Outcome)> done) override;
  std::optional<bool> is_window_visible(std::string_view label) override;
  Outcome install_tray(TraySpec spec) override;
  void set_tray_title(std::string_view title) override;
  Outcome register_shortcut(const Shortcut& shortcut, std::function<void(bool pressed)> on_key) override;
  Outcome notify(std::string_view title, std::string_view body, std::string_view sound) override;
  Outcome open_url(std::string_view url) override;
  Outcome set_launch_at_login(bool enabled) override;
  std::optional<bool> launch_at_login_enabled() override;
  void save_panel(std::string_view default_name, std::vector<FileFilter> filters, PathCallback done) override;
  void open_panel(std::string_view title, std::vector<std::filesystem::path> start_folders,
                  std::vector<FileFilter> filters, PathCallback done) override;
  std::optional<std::filesystem::path> resource_dir() override;

  // Host
  void add_plugin(Plugin plugin, PluginSettings settings) override;
  void on_setup(std::function<Outcome(Shell&)> hook) override;
  void on_window_event(std::function<bool(Shell&, std::string_view, const WindowEvent&)> handler) override;
  void on_command(std::function<bool(Shell&, lib::CommandCall)> dispatcher) override;
  void limit_tasks(int threads) override;
  void load_main_early() override;
  Outcome build(const lib::AppContext& context) override;
  int run(std::function<bool(Shell&, const RunEvent&)> on_run_event) override;
  Outcome start_failure() const override;
  void show_error(std::string_view title, std::string_view heading, std::string_view body) override;

  struct Impl;

 private:
  std::unique_ptr<Impl> impl_;
};

}  // namespace tamrix::shell::gtk
