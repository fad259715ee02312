// The bridge between a page and the core: the script injected at document
// start, the script-message channel that carries commands and replies, the
// shell's own plug-in commands, events to listeners and the navigation rule.
#include <malloc.h>

#include <algorithm>
#include <atomic>
#include <charconv>
#include <regex>

#include <fmt/format.h>

#include "lib/assets.h"
#include "lib/dispatcher.h"
#include "lib/dispatcher_slices.h"
#include "shell/gtk/impl.h"
#include "shell/gtk/scripts/scripts.h"
#include "support/json.h"
#include "support/log.h"
#include "support/utf8.h"

namespace tamrix::shell::gtk {
namespace {

constexpr const char* kChannel = "tamrix";
// Replies up to this size go in the message's own reply and are parsed in
// one go, as fast as one string can cross: 2 MB in about 15 ms. Longer ones
// are fetched by the page instead (View::fetched_replies), in pieces of at
// most kReplyPieceBytes on their own channel, and parsed a slice at a time:
// a light call answered meanwhile waits behind every whole reply handed over
// before it, so those stay small enough that a few of them keep it under
// 50 ms, and a year's reports cannot hold it for seconds.
constexpr size_t kFetchedReplyBytes = 2 * 1024 * 1024;
constexpr const char* kPieceChannel = "tamrixReplyPiece";
// Each piece holds the main loop while WebKit makes it, and the way to the
// page as long as it takes to cross it (about 7 ms a megabyte here, parse
// included): light replies wait behind one piece at most, so pieces stay small.
constexpr size_t kReplyPieceBytes = 256 * 1024;

// The reply of one page call. Owned by whoever answers; answered and freed on
// the main thread exactly once.
//
// A JSCValue belongs to the context that made it, and the page's reply takes
// only values of the message's own context: one built anywhere else corrupts
// JavaScriptCore's heap after a few hundred replies. So the reply is a string
// made in the message's context, which is kept alive until the answer.
struct PendingReply {
  PendingReply(WebKitScriptMessageReply* r, JSCContext* c, GtkShell::Impl& i, const View& v)
      : reply(webkit_script_message_reply_ref(r)),
        context(JSC_CONTEXT(g_object_ref(c))),
        impl(i),
        view(v.label),
        page_ends(v.page_ends) {}
  PendingReply(const PendingReply&) = delete;
  PendingReply& operator=(const PendingReply&) = delete;
  ~PendingReply() {
    webkit_script_message_reply_unref(reply);
    g_object_unref(context);
  }

  WebKitScriptMessageReply* reply;
  JSCContext* context;
  GtkShell::Impl& impl;
  std::string view;  // label of the asking window
  unsigned page_ends;  // of the asking window when it asked

  // The reply as the page receives it: JSON text, or the error text; a
  // large one with the plan of the slices the page parses it in.
  struct Text {
    bool ok;
    std::string text;
    std::string plan;
  };
  static Text text_of(lib::Reply r) {
    if (!r.is_ok()) return Text{false, r.error(), {}};
    Text t{true, r.take_text(), {}};
    if (t.text.size() > kFetchedReplyBytes) t.plan = lib::reply_slice_plan(t.text);
    return t;
  }

  void answer(Text t) {
    View* asking = impl.find(view);
    // The page that asked is gone with its process; WebKit drops the reply.
    if (asking && asking->page_ends != page_ends) return;
    if (asking && !t.plan.empty()) {
      char* token = g_uuid_string_random();
      const size_t size = t.text.size();
      impl.keep_fetched_reply(*asking, token, std::move(t.text));
      t.text = fmt::format("#{} {} {} {}", token, size, lib::FetchedReplies::piece_count(size, kReplyPieceBytes), t.plan);
      g_free(token);
    }
    if (t.ok) {
      GBytes* bytes = g_bytes_new_static(t.text.data(), t.text.size());
      JSCValue* value = jsc_value_new_string_from_bytes(context, bytes);
      g_bytes_unref(bytes);
      webkit_script_message_reply_return_value(reply, value);
      g_object_unref(value);
    } else {
      webkit_script_message_reply_return_error_message(reply, t.text.c_str());
    }
  }
  void answer(lib::Reply r) { answer(text_of(std::move(r))); }
};

// Sends a reply from any thread, in order with the events; later sends are
// dropped. The text is made on the answering thread, so a large reply keeps
// the main thread free.
std::function<void(lib::Reply)> reply_sender(GtkShell::Impl& impl, std::unique_ptr<PendingReply> pending) {
  auto slot = std::make_shared<std::atomic<PendingReply*>>(pending.release());
  return [&impl, slot](lib::Reply reply) {
    PendingReply* owned = slot->exchange(nullptr);
    if (!owned) return;
    auto answer = [owned, text = PendingReply::text_of(std::move(reply))]() mutable {
      std::unique_ptr<PendingReply> p(owned);
      p->answer(std::move(text));
    };
    // Behind the events the command sent before it, even on the main thread;
    // a command answered at once on the main thread, with none waiting,
    // answers without another turn of the main loop.
    if (impl.pages_idle()) answer();
    else impl.to_pages(std::move(answer));
  };
}

// The injected script writes a call without arguments as
// {"command":"<name>","args":{}}. With a plain ASCII name that text is read
// as it stands, without the JSON reader, which was a good part of a light
// call's own cost in the shell; any other text goes to the reader.
std::variant<lib::CallMessage, std::string> read_call(std::string_view text) {
  constexpr std::string_view head = R"({"command":")", tail = R"(","args":{}})";
  if (text.size() > head.size() + tail.size() && text.starts_with(head) && text.ends_with(tail)) {
    const std::string_view name = text.substr(head.size(), text.size() - head.size() - tail.size());
    const auto plain = [](char c) { return c >= 0x20 && c < 0x7f && c != '"' && c != '\\'; };
    if (std::all_of(name.begin(), name.end(), plain)) return lib::CallMessage{std::string(name), Json::object()};
  }
  return lib::read_call_message(text);
}

bool own_uri(const lib::AppContext& context, const char* uri) {
  if (!uri) return false;
  GUri* parsed = g_uri_parse(uri, G_URI_FLAGS_NONE, nullptr);
  if (!parsed) return false;
  const char* scheme = g_uri_get_scheme(parsed);
  const char* host = g_uri_get_host(parsed);
  const bool own = scheme && host && context.page_scheme == scheme && context.page_host == host;
  g_uri_unref(parsed);
  return own;
}

// The shell's own plug-in commands, already allowed for this window.
lib::Reply plugin_command(GtkShell::Impl& impl, View& view, const std::string& name, const Json& args_json) {
  lib::Args args(name, args_json);
  try {
    if (name == "plugin:event|listen") {
      const auto event = args.required<std::string>("event");
      const auto id = args.required<int64_t>("handler");
      view.listeners[event].insert(id);
      view.keeps_early_events = false;
      for (auto it = view.early_events.begin(); it != view.early_events.end();) {
        if (it->first != event) {
          ++it;
          continue;
        }
        impl.deliver(view, it->first, it->second);
        it = view.early_events.erase(it);
      }
      return lib::Reply::ok(id);
    }
    if (name == "plugin:event|unlisten") {
      const auto event = args.required<std::string>("event");
      const auto id = args.required<int64_t>("eventId");
      if (auto it = view.listeners.find(event); it != view.listeners.end()) {
        it->second.erase(id);
        if (it->second.empty()) view.listeners.erase(it);
      }
      return lib::Reply::ok(nullptr);
    }
    if (name == "plugin:window|start_dragging") {
      if (view.press_button == 0) return lib::Reply::fail("no pointer press to drag with");
      gtk_window_begin_move_drag(view.window, static_cast<gint>(view.press_button), view.press_x, view.press_y,
                                 view.press_time);
      return lib::Reply::ok(nullptr);
    }
    if (name == "plugin:window|internal_toggle_maximize") {
      if (view.resizable) {
        if (gtk_window_is_maximized(view.window)) gtk_window_unmaximize(view.window);
        else gtk_window_maximize(view.window);
      }
      return lib::Reply::ok(nullptr);
    }
    if (name == "plugin:shell|open") {
      const auto path = args.required<std::string>("path");
      static const std::regex allowed(R"(^((mailto:\w+)|(tel:\w+)|(https?://\w+)).+)");
      if (!std::regex_search(path, allowed))
        return lib::Reply::fail("Refused to open " + support::quote_prefix(path) + ": only http, https, mailto and tel addresses open");
      if (auto failed = impl.self.open_url(path)) return lib::Reply::fail(*failed);
      return lib::Reply::ok(nullptr);
    }
    if (name == "plugin:os|platform") return lib::Reply::ok("linux");
    // Written by the shell, so the page never needs WebKit's clipboard access, which reads as well as writes.
    if (name == "plugin:clipboard|write_text") {
      const auto given = args.document("text");
      if (!given) return lib::Reply::fail("command plugin:clipboard|write_text missing required key text");
      const std::string& text = *given;
      if (text.size() > static_cast<size_t>(G_MAXINT)) return lib::Reply::fail("The text is too large for the clipboard");
      gtk_clipboard_set_text(gtk_clipboard_get(GDK_SELECTION_CLIPBOARD), text.data(), static_cast<gint>(text.size()));
      return lib::Reply::ok(nullptr);
    }
  } catch (const lib::BindError& e) {
    return lib::Reply::fail(e.what());
  }
  return lib::Reply::fail(lib::refusal_text(name));
}

gboolean on_message(WebKitUserContentManager*, JSCValue* value, WebKitScriptMessageReply* reply, gpointer data) {
  auto* view = static_cast<View*>(data);
  auto* impl = static_cast<GtkShell::Impl*>(g_object_get_data(G_OBJECT(view->window), "tamrix-shell"));
  auto pending = std::make_unique<PendingReply>(reply, jsc_value_get_context(value), *impl, *view);

  std::variant<lib::CallMessage, std::string> read = std::string("a command call needs a command name");
  bool keyed = false;
  if (jsc_value_is_string(value)) {
    char* raw = jsc_value_to_string(value);
    std::string_view text = raw ? raw : "";
    keyed = text.starts_with(view->call_key);
    read = read_call(keyed ? text.substr(view->call_key.size()) : text);
    g_free(raw);
  }
  if (auto* refused = std::get_if<std::string>(&read)) {
    pending->answer(lib::Reply::fail(*refused));
    return TRUE;
  }
  auto& [name, args] = std::get<lib::CallMessage>(read);

  // A call without the key came from another frame of the view.
  if (!keyed || !impl->own_page(*view)) {
    if (!keyed) log::warn("tamrix_lib::shell", "Refused {} from a frame inside the page", support::quote_prefix(name));
    pending->answer(lib::Reply::fail(lib::refusal_text(name)));
    return TRUE;
  }
  if (name.rfind("plugin:", 0) == 0) {
    if (!lib::plugin_command_allowed(impl->context, name, view->label, true))
      pending->answer(lib::Reply::fail(lib::refusal_text(name)));
    else
      pending->answer(plugin_command(*impl, *view, name, args));
    return TRUE;
  }
  auto send = reply_sender(*impl, std::move(pending));
  const bool handled =
      impl->command && impl->command(impl->self, lib::CommandCall{name, std::move(args), view->label, send});
  if (!handled) send(lib::Reply::fail(lib::not_found_text(name)));
  return TRUE;
}

// "<token> <index>" from the page: that piece of a reply this page was
// given, else "reply not found".
gboolean on_reply_piece(WebKitUserContentManager*, JSCValue* value, WebKitScriptMessageReply* reply, gpointer data) {
  auto* view = static_cast<View*>(data);
  auto* impl = static_cast<GtkShell::Impl*>(g_object_get_data(G_OBJECT(view->window), "tamrix-shell"));
  std::string asked;
  if (jsc_value_is_string(value)) {
    char* raw = jsc_value_to_string(value);
    asked = raw ? raw : "";
    g_free(raw);
  }
  const size_t space = std::min(asked.find(' '), asked.size());
  const char* digits = asked.c_str() + std::min(space + 1, asked.size());
  const char* end = asked.c_str() + asked.size();
  size_t index = 0;
  const auto read = std::from_chars(digits, end, index);
  std::optional<std::string> piece;
  if (digits != end && read.ec == std::errc() && read.ptr == end && impl->own_page(*view))
    piece = view->fetched_replies.take_piece(std::string_view(asked).substr(0, space), index, kReplyPieceBytes,
                                             GtkShell::Impl::reply_clock_ms());
  if (!piece) {
    webkit_script_message_reply_return_error_message(reply, "reply not found");
    return TRUE;
  }
  GBytes* bytes = g_bytes_new_static(piece->data(), piece->size());
  JSCValue* text = jsc_value_new_string_from_bytes(jsc_value_get_context(value), bytes);
  g_bytes_unref(bytes);
  webkit_script_message_reply_return_value(reply, text);
  g_object_unref(text);
  return TRUE;
}

gboolean on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                          gpointer data) {
  auto* view = static_cast<View*>(data);
  auto* impl = static_cast<GtkShell::Impl*>(g_object_get_data(G_OBJECT(view->window), "tamrix-shell"));
  if (type == WEBKIT_POLICY_DECISION_TYPE_RESPONSE) return FALSE;
  if (type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION) {
    webkit_policy_decision_ignore(decision);
    return TRUE;
  }
  auto* action = webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
  const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
  const std::string_view u = uri ? uri : "";
  if (own_uri(impl->context, uri) || u == "about:blank" || u == "about:srcdoc") return FALSE;
  log::warn("tamrix_lib::shell", "Refused navigation away from the program's page");
  webkit_policy_decision_ignore(decision);
  return TRUE;
}

void on_load_changed(WebKitWebView*, WebKitLoadEvent event, gpointer data) {
  auto* view = static_cast<View*>(data);
  if (event == WEBKIT_LOAD_COMMITTED) {
    view->listeners.clear();
    view->fetched_replies.clear();
    if (!view->keeps_early_events) view->early_events.clear();
  }
  if (event == WEBKIT_LOAD_FINISHED) log::debug("tamrix_lib::shell", "Page loaded in window {}", view->label);
}

}  // namespace

void GtkShell::Impl::install_bridge(View& view) {
  webkit_user_content_manager_register_script_message_handler_with_reply(view.content, kChannel, nullptr);
  g_signal_connect(view.content, "script-message-with-reply-received::tamrix", G_CALLBACK(on_message), &view);
  webkit_user_content_manager_register_script_message_handler_with_reply(view.content, kPieceChannel, nullptr);
  g_signal_connect(view.content, "script-message-with-reply-received::tamrixReplyPiece", G_CALLBACK(on_reply_piece),
                   &view);
  // Base64 of random bytes: it stands in the script's quotes as it is.
  view.call_key = lib::make_nonce();
  std::string bridge(bridge_script());
  bridge.replace(bridge.find("@CALL_KEY@"), std::string_view("@CALL_KEY@").size(), view.call_key);
  for (const std::string& source : {bridge, std::string(page_script())}) {
    WebKitUserScript* script = webkit_user_script_new(source.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                                      WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
    webkit_user_content_manager_add_script(view.content, script);
    webkit_user_script_unref(script);
  }
}

void GtkShell::Impl::connect_navigation(View& view) {
  g_signal_connect(view.web, "decide-policy", G_CALLBACK(on_decide_policy), &view);
  g_signal_connect(view.web, "load-changed", G_CALLBACK(on_load_changed), &view);
}

namespace {

gboolean sweep_fetched_replies(gpointer data) {
  auto* impl = static_cast<GtkShell::Impl*>(data);
  bool left = false, dropped = false;
  for (auto& [label, view] : impl->views) {
    const size_t kept = view->fetched_replies.bytes();
    left = view->fetched_replies.drop_stale(GtkShell::Impl::reply_clock_ms()) || left;
    dropped = dropped || view->fetched_replies.bytes() < kept;
  }
  // Freed replies of many megabytes stay with the allocator otherwise.
  if (dropped) malloc_trim(0);
  if (left) return G_SOURCE_CONTINUE;
  impl->reply_sweep = 0;
  return G_SOURCE_REMOVE;
}

}  // namespace

void GtkShell::Impl::keep_fetched_reply(View& view, std::string token, std::string text) {
  view.fetched_replies.put(std::move(token), std::move(text), reply_clock_ms());
  if (!reply_sweep) reply_sweep = g_timeout_add_seconds(5, sweep_fetched_replies, this);
}

bool GtkShell::Impl::own_page(View& view) {
  const char* uri = webkit_web_view_get_uri(view.web);
  if (!uri) return false;
  // Each call is checked against the view's address as it is now; only a
  // changed address is parsed again.
  if (view.checked_uri != uri) {
    view.checked_uri = uri;
    view.checked_uri_own = own_uri(context, uri);
  }
  return view.checked_uri_own;
}

void GtkShell::Impl::deliver(View& view, const std::string& event, const std::string& payload_json) {
  auto it = view.listeners.find(event);
  if (it == view.listeners.end() || it->second.empty()) {
    constexpr size_t kEarlyEvents = 64;
    if (view.keeps_early_events && view.early_events.size() < kEarlyEvents)
      view.early_events.emplace_back(event, payload_json);
    return;
  }
  Json ids = Json::array();
  for (auto id : it->second) ids.push_back(id);
  GVariantBuilder builder;
  g_variant_builder_init(&builder, G_VARIANT_TYPE("a{sv}"));
  g_variant_builder_add(&builder, "{sv}", "event", g_variant_new_string(event.c_str()));
  g_variant_builder_add(&builder, "{sv}", "ids", g_variant_new_string(ids.dump().c_str()));
  g_variant_builder_add(&builder, "{sv}", "payload", g_variant_new_string(payload_json.c_str()));
  webkit_web_view_call_async_javascript_function(view.web, "window.__tamrixShellDeliver(event, ids, payload);", -1,
                                                 g_variant_builder_end(&builder), nullptr, nullptr, nullptr, nullptr,
                                                 nullptr);
}

}  // namespace tamrix::shell::gtk
