// The program as it ships, plus two things only the bridge benchmark uses:
//   - `bench_reply` {size}: a structured reply of about `size` bytes of JSON
//     text, answered through the dispatcher's task road like any report command;
//   - a bare script-message handler `bareEcho` on the main view, the least a
//     WebKit round trip can cost: it answers at once on the main thread with a
//     string ("" for "", else the same JSON text `bench_reply` carries).
// shell_bench.mjs drives it through WebKitWebDriver.
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <csignal>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "app_setup/run.h"
#include "lib/dispatcher.h"
#include "lib/embedded_page.h"
#include "platform/linux/linux_platform.h"
#include "shell/gtk/gtk_shell.h"
#include "support/json.h"

namespace {

using namespace tamrix;

// Session-like records until the text reaches `size` bytes; built once per size.
const Json& payload(size_t size) {
  static std::mutex mutex;
  static std::map<size_t, Json> made;
  std::lock_guard lock(mutex);
  auto [it, fresh] = made.try_emplace(size, Json::array());
  if (fresh) {
    size_t bytes = 2;
    for (int64_t i = 0; bytes < size; ++i) {
      Json row = {{"id", i},
                  {"appName", "Application " + std::to_string(i % 97)},
                  {"bundleId", "org.example.app" + std::to_string(i % 97)},
                  {"sessionType", "app"},
                  {"startTime", 1760000000000 + i * 60000},
                  {"endTime", 1760000000000 + i * 60000 + 45000},
                  {"durationMs", 45000},
                  {"date", "2026-03-14"},
                  {"subApp", nullptr},
                  {"isBrowser", false}};
      bytes += support::to_json_text(row).size() + 1;
      it->second.push_back(std::move(row));
    }
  }
  return it->second;
}

const std::string& payload_text(size_t size) {
  static std::mutex mutex;
  static std::map<size_t, std::string> made;
  const Json& value = payload(size);
  std::lock_guard lock(mutex);
  auto [it, fresh] = made.try_emplace(size);
  if (fresh) it->second = support::to_json_text(value);
  return it->second;
}

const lib::CommandTable& bench_table() {
  static const lib::CommandTable table = [] {
    lib::CommandTable t;
    t.add("bench_reply", lib::RunMode::Task, [](const lib::Args& args, lib::CommandContext&) {
      // As the reports answer: text already written, so the road is timed from
      // the reply's text to the page's value, not the writing of a JSON tree.
      return lib::Reply::ok_text(std::string(payload_text(args.required<uint64_t>("size"))));
    });
    return t;
  }();
  return table;
}

gboolean on_bare_echo(WebKitUserContentManager*, JSCValue* value, WebKitScriptMessageReply* reply, gpointer) {
  char* raw = jsc_value_to_string(value);
  const std::string asked = raw ? raw : "";
  g_free(raw);
  const std::string text = asked.empty() ? std::string() : payload_text(std::stoul(asked));
  GBytes* bytes = g_bytes_new_static(text.data(), text.size());
  JSCValue* answer = jsc_value_new_string_from_bytes(jsc_value_get_context(value), bytes);
  g_bytes_unref(bytes);
  webkit_script_message_reply_return_value(reply, answer);
  g_object_unref(answer);
  return TRUE;
}

void add_bare_echo() {
  GList* windows = gtk_window_list_toplevels();
  for (GList* w = windows; w; w = w->next) {
    GtkWidget* child = GTK_IS_BIN(w->data) ? gtk_bin_get_child(GTK_BIN(w->data)) : nullptr;
    if (!child || !WEBKIT_IS_WEB_VIEW(child)) continue;
    if (g_strcmp0(gtk_window_get_title(GTK_WINDOW(w->data)), "Tamrix") != 0) continue;
    WebKitUserContentManager* content = webkit_web_view_get_user_content_manager(WEBKIT_WEB_VIEW(child));
    webkit_user_content_manager_register_script_message_handler_with_reply(content, "bareEcho", nullptr);
    g_signal_connect(content, "script-message-with-reply-received::bareEcho", G_CALLBACK(on_bare_echo), nullptr);
  }
  g_list_free(windows);
}

class BenchHost final : public shell::Host {
 public:
  explicit BenchHost(shell::gtk::GtkShell& real) : real_(real) {}
  void add_plugin(shell::Plugin plugin, shell::PluginSettings settings) override {
    real_.add_plugin(plugin, std::move(settings));
  }
  void on_setup(std::function<shell::Outcome(shell::Shell&)> hook) override {
    real_.on_setup([hook = std::move(hook)](shell::Shell& s) {
      auto outcome = hook(s);
      add_bare_echo();
      return outcome;
    });
  }
  void on_window_event(std::function<bool(shell::Shell&, std::string_view, const shell::WindowEvent&)> h) override {
    real_.on_window_event(std::move(h));
  }
  void on_command(std::function<bool(shell::Shell&, lib::CommandCall)> dispatcher) override {
    real_.on_command([dispatcher = std::move(dispatcher)](shell::Shell& s, lib::CommandCall call) {
      if (bench_table().find(call.name)) return lib::dispatch(bench_table(), std::move(call), s, nullptr);
      return dispatcher(s, std::move(call));
    });
  }
  void limit_tasks(int threads) override { real_.limit_tasks(threads); }
  shell::Outcome build(const lib::AppContext& context) override { return real_.build(context); }
  int run(std::function<bool(shell::Shell&, const shell::RunEvent&)> on_run_event) override {
    return real_.run(std::move(on_run_event));
  }
  shell::Outcome start_failure() const override { return real_.start_failure(); }
  void show_error(std::string_view title, std::string_view heading, std::string_view body) override {
    real_.show_error(title, heading, body);
  }

 private:
  shell::gtk::GtkShell& real_;
};

}  // namespace

int main(int argc, char** argv) {
  std::signal(SIGPIPE, SIG_IGN);
  static shell::gtk::GtkShell gtk;
  static BenchHost host(gtk);
  app_setup::run(std::vector<std::string>(argv, argv + argc), host, lib::embedded_page(),
           platform::linux::make_linux_platform);
}
