#include "app_setup/run.h"

#include <glib.h>
#include <pthread.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string_view>

#include "app_setup/events.h"
#include "app_setup/setup.h"
#include "app_setup/single_copy.h"
#include "app_setup/tray.h"
#include "database/pool.h"
#include "lib/app_state.h"
#include "lib/context.h"
#include "lib/dispatcher.h"
#include "platform/paths.h"
#include "platform/platform.h"
#include "shell/host.h"
#include "shell/windows.h"
#include "support/log.h"
#include "support/utf8.h"

namespace tamrix::app_setup {
namespace {

// What the handlers share once the loop runs. run() never returns, so the
// one in its frame lives until the process ends, as the detached capture
// threads over its state need.
struct Running {
  bool hidden = false;
  std::unique_ptr<DataFolderClaim> claim;
  SetupResult setup;
  std::unique_ptr<platform::Platform> platform;
};

struct ContextJob {
  const lib::AssetTable* page;
  lib::AppContext context;
};

// The context is one large value built from constants; it gets a thread with
// a generous stack of its own.
lib::AppContext build_context_on_big_stack(const lib::AssetTable& page) {
  ContextJob job{&page, {}};
  pthread_attr_t attr;
  pthread_attr_init(&attr);
  pthread_attr_setstacksize(&attr, 8 * 1024 * 1024);
  pthread_t thread;
  const int failed = pthread_create(
      &thread, &attr,
      [](void* data) -> void* {
        auto* j = static_cast<ContextJob*>(data);
        j->context = lib::generated_context(*j->page);
        return nullptr;
      },
      &job);
  pthread_attr_destroy(&attr);
  if (failed) fatal("unable to create thread with 8MiB stack", std::strerror(failed));
  pthread_join(thread, nullptr);
  return std::move(job.context);
}

std::string_view field_text(const GLogField& field) {
  if (!field.value) return {};
  const auto* text = static_cast<const char*>(field.value);
  return field.length < 0 ? std::string_view(text) : std::string_view(text, static_cast<size_t>(field.length));
}

GLogWriterOutput write_library_record(GLogLevelFlags flags, const GLogField* fields, gsize count, gpointer) {
  std::string_view domain = "glib";
  std::string_view message;
  for (gsize i = 0; i < count; ++i) {
    const std::string_view key = fields[i].key;
    if (key == "GLIB_DOMAIN" && !field_text(fields[i]).empty()) domain = field_text(fields[i]);
    else if (key == "MESSAGE") message = field_text(fields[i]);
  }
  const log::Level level = flags & (G_LOG_LEVEL_ERROR | G_LOG_LEVEL_CRITICAL) ? log::Level::Error
                           : flags & G_LOG_LEVEL_WARNING                     ? log::Level::Warn
                           : flags & (G_LOG_LEVEL_MESSAGE | G_LOG_LEVEL_INFO) ? log::Level::Info
                                                                              : log::Level::Debug;
  if (log::enabled(domain, level)) log::write(domain, level, message);
  return G_LOG_WRITER_HANDLED;
}

}  // namespace

void route_library_logs() {
  // GLib refuses (fatally) a second writer.
  static std::once_flag once;
  std::call_once(once, [] { g_log_set_writer_func(write_library_record, nullptr, nullptr); });
}

bool scan_hidden(const std::vector<std::string>& args) {
  for (const auto& a : args)
    if (a == "--hidden") return true;
  return false;
}

void write_fatal_line(const std::string& message, const std::string& error) {
  if (error.empty()) std::fprintf(stderr, "%s\n", message.c_str());
  else std::fprintf(stderr, "%s: %s\n", message.c_str(), error.c_str());
  std::fflush(stderr);
}

void fatal(const std::string& message, const std::string& error) {
  write_fatal_line(message, error);
  std::abort();
}

namespace {

constexpr const char* kCannotStart = "Tamrix cannot start";

bool asks_toggle(const std::vector<std::string>& args) {
  return std::find(args.begin(), args.end(), "--toggle") != args.end();
}

// What a page loaded early is told when it calls before the state exists, or
// while a failed start shows its message.
constexpr const char* kNotStarted = "Tamrix has not started: its data is not open yet";

}  // namespace

const char* usage_text() {
  return "Usage: tamrix [--hidden | --toggle]\n"
         "  --hidden   start without showing the window (how launch at login starts it)\n"
         "  --toggle   show or hide the window of the copy that runs; with none running,\n"
         "             start one with its window shown\n"
         "  --help     show this text\n"
         "  --version  show the version\n";
}

CommandLine read_command_line(const std::vector<std::string>& args) {
  CommandLine line;
  for (size_t i = 1; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--help" || a == "-h") line.action = CommandLine::Action::Help;
    else if (a == "--version" || a == "-V") {
      if (line.action != CommandLine::Action::Help) line.action = CommandLine::Action::Version;
    }
    // WebKit's driver starts the program with this; the environment decides.
    else if (a == "--hidden" || a == "--toggle" || a == "--automation") continue;
    else if (line.unknown.empty()) line.unknown = a;
  }
  return line;
}

void refuse_start(shell::Host& host, const std::string& reason) {
  std::fprintf(stderr, "%s\n", reason.c_str());
  std::fflush(nullptr);
  host.show_error(kCannotStart, "Tamrix cannot use its data folder", reason + "\n\nTamrix will now quit.");
  std::fflush(nullptr);
  std::_Exit(1);
}

void run(const std::vector<std::string>& args, shell::Host& host, const lib::AssetTable& page,
         const PlatformFactory& make_platform) {
  // Answered before any file, display or bus is touched.
  const CommandLine line = read_command_line(args);
  if (!line.unknown.empty()) {
    std::fprintf(stderr, "tamrix: unknown option \"%s\"\n%s", support::quote_prefix(line.unknown, 40).c_str(),
                 usage_text());
    std::fflush(nullptr);
    std::_Exit(2);
  }
  if (line.action != CommandLine::Action::Start) {
    if (line.action == CommandLine::Action::Help) std::fputs(usage_text(), stdout);
    else std::printf("Tamrix %s\n", TAMRIX_VERSION);
    std::fflush(nullptr);
    std::_Exit(0);
  }
  if (!log::init_from_env()) fatal("failed to set global default subscriber");
  route_library_logs();
  log::info("tamrix_lib", "Starting Tamrix...");
  Running running;
  // Before any file of the folder is opened: a second copy would record
  // the same time again.
  {
    const auto data_dir = platform::app_data_dir();
    if (!data_dir) fatal("Failed to get app data dir");
    std::error_code ec;
    std::filesystem::create_directories(*data_dir, ec);
    if (ec) {
      write_fatal_line("Failed to create app data dir", ec.message());
      host.show_error(kCannotStart, "Tamrix cannot create its data folder",
                      data_dir->string() + "\n\n" + ec.message() +
                          "\n\nMake sure you may write to its parent folder, then start Tamrix again.");
      std::abort();
    }
    // A key bound to --toggle shows or hides the running copy's window, and
    // with none running starts one with its window shown: what the key's
    // user wants to see either way.
    const bool toggle = asks_toggle(args);
    auto start = claim_data_folder(*data_dir, toggle ? Ask::Toggle : Ask::Show);
    if (start.shown_running_copy) {
      if (toggle) log::info("tamrix_lib", "Tamrix is already running: its window was shown or hidden");
      else log::info("tamrix_lib", "Tamrix is already running: its window was shown");
      std::fflush(nullptr);
      std::_Exit(0);
    }
    if (!start.claim) refuse_start(host, start.refusal);
    running.claim = std::move(start.claim);
  }
  running.hidden = scan_hidden(args) && !asks_toggle(args);
  if (running.hidden) log::info("tamrix_lib", "Tamrix launched with --hidden flag (login item)");

  host.add_plugin(shell::Plugin::Opener);
  host.add_plugin(shell::Plugin::Notification);
  host.add_plugin(shell::Plugin::GlobalShortcut);
  host.add_plugin(shell::Plugin::Os);
  host.add_plugin(shell::Plugin::Dialog);
  host.add_plugin(shell::Plugin::Autostart, {{"--hidden"}});

  host.on_setup([hidden = running.hidden, &host, &running](shell::Shell& shell) {
    running.claim->serve([&shell] { shell.run_on_main([&shell] { shell::show_main_window(shell); }); },
                         [&shell] { shell.run_on_main([&shell] { toggle_main_shortcut_handler(shell, true); }); });
    return setup_app(shell, running.platform.get(), hidden, running.setup,
                                [&host](const StartFailureText& text) {
                                  host.show_error(text.title, text.heading, text.body);
                                });
  });
  host.on_window_event([&running](shell::Shell& shell, std::string_view label, const shell::WindowEvent& event) {
    const bool prevent = handle_window_event(shell, label, event, running.setup.capture.caches.current_app);
    if (label == shell::kMainWindow) follow_main_window(running.setup.state.get(), event);
    if (label == shell::kMainWindow && running.setup.main_listener_attached)
      main_window_listener(shell, event);
    return prevent;
  });
  host.on_command([&running](shell::Shell& shell, lib::CommandCall call) {
    if (!running.setup.state) {
      if (!lib::command_table().find(call.name)) return false;
      call.reply(lib::Reply::fail(kNotStarted));
      return true;
    }
    return lib::dispatch(lib::command_table(), std::move(call), shell, running.setup.state.get(),
                         running.platform.get());
  });
  // Every task command takes a pooled connection; more at once would only wait.
  host.limit_tasks(database::kMaxConnections);
  if (!running.hidden) host.load_main_early();

  const lib::AppContext context = build_context_on_big_stack(page);
  if (auto failed = host.build(context)) {
    // Nothing has started: no trace of this start stays in the folder.
    write_fatal_line("Tamrix cannot start", *failed);
    running.claim->abandon();
    std::fflush(nullptr);
    std::_Exit(1);
  }
  // Only now: the shell has made, on this thread, the toolkit's and the bus's
  // types that the platform's threads use too. Two threads making a type
  // while one is inside a class init deadlock.
  if (make_platform) running.platform = make_platform();

  const int code = host.run([&running](shell::Shell& shell, const shell::RunEvent& event) {
    return handle_run_event(shell, running.setup.state.get(), event);
  });
  if (running.platform) running.platform->release_desktop();
  if (auto failed = host.start_failure()) fatal(*failed);
  running.claim.reset();  // its socket goes while the lock still holds
  std::fflush(nullptr);
  std::_Exit(code);
}

}  // namespace tamrix::app_setup
