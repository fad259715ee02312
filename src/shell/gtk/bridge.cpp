// The bridge between a page and the core: the script injected at document
// start, the script-message channel that carries commands and replies, the
// shell's own plug-in commands, events to listeners and the navigation rule.
#include <malloc.h>

#include <atomic>
#include <charconv>
#include <regex>

#include <fmt/format.h>

#include "lib/assets.h"
#include "lib/dispatcher.h"
#include "lib/dispatcher_slices.h"
#include "shell/gtk/impl.h"
#include "support/json.h"
#include "support/log.h"
#include "support/utf8.h"

namespace tamrix::shell::gtk {
namespace {

constexpr const char* kChannel = "tamrix";
// Replies longer than this are fetched by the page instead (View::fetched_replies),
// in pieces of at most kReplyPieceBytes on their own channel.
constexpr size_t kFetchedReplyBytes = 128 * 1024;
constexpr const char* kPieceChannel = "tamrixReplyPiece";
// Each piece holds the main loop while WebKit makes it, and the way to the
// page as long as it takes to cross it (about 30 ms a megabyte here): light
// replies wait behind one piece at most, so pieces stay small.
constexpr size_t kReplyPieceBytes = 256 * 1024;

// window.__tamrixShell: invoke, listen, convertFileSrc. Events arrive through
// __tamrixShellDeliver with the payload as JSON text, never as script source.
constexpr const char* kBridgeScript = R"JS((() => {
  'use strict';
  if (window.__tamrixShell) return;
  const channel = window.webkit && window.webkit.messageHandlers && window.webkit.messageHandlers.tamrix;
  if (!channel) return;
  const post = channel.postMessage.bind(channel);
  // Every frame of the view reaches the channel; only this script, in the
  // top page, knows the view's key that the shell asks each call to carry.
  const key = '@CALL_KEY@';
  // Taken now, before any page script could replace them.
  const parse = JSON.parse.bind(JSON);
  const stringify = JSON.stringify.bind(JSON);
  const handlers = new Map();
  let nextId = 1;
  const pieces = window.webkit.messageHandlers.tamrixReplyPiece;
  const askPiece = pieces ? pieces.postMessage.bind(pieces) : () => Promise.reject('no piece channel');
  const encoder = new TextEncoder();
  const encode = encoder.encode.bind(encoder);
  const decoder = new TextDecoder();
  const decode = decoder.decode.bind(decoder);
  const now = performance.now.bind(performance);
  const defineMember = Object.defineProperty;
  const keysOf = Object.keys;
  const text = (error) => (error instanceof Error ? error.message : error);
  // A turn of the event loop, without the clamp that nested timers get.
  const turns = new MessageChannel();
  const waiting = [];
  turns.port1.onmessage = () => waiting.shift()();
  const nextTurn = () => new Promise((resolve) => { waiting.push(resolve); turns.port2.postMessage(0); });
  // A large reply is named by "#<token> <bytes> <pieces> <plan>" and asked
  // for piece by piece on a channel of its own. Handing it over whole in the
  // message would hold every other reply to this page behind it; parsing it
  // whole would hold this thread for seconds. The plan cuts it into slices
  // of whole elements and members; each is parsed in its own turn.
  //
  // Two pieces are on their way at once, so one crosses while the next is
  // cut. One large reply at a time is asked for and parsed, so the texts
  // and values half made stay few.
  async function fetched(token, count) {
    const parts = new Array(count);
    let next = 0;
    const lane = async () => {
      while (next < count) {
        const k = next++;
        parts[k] = await askPiece(token + ' ' + k);
      }
    };
    await Promise.all([lane(), lane()]);
    return parts;
  }
  let largeTurn = Promise.resolve();
  function oneLargeAtATime(work) {
    const done = largeTurn.then(work);
    largeTurn = done.then(() => {}, () => {});
    return done;
  }
  // The pieces stay apart: joined into one text, and that encoded again, a
  // reply of tens of megabytes held this thread for a second at a stretch.
  // The plan counts bytes: where the pieces hold as many characters as bytes
  // (all ASCII) they are offsets into the pieces' texts; otherwise each piece
  // is encoded in a turn of its own and its slices are decoded from it. Every
  // piece starts at a character, so a slice over two decodes in two parts.
  async function rebuilt(parts, size, plan) {
    let chars = 0;
    for (const part of parts) chars += part.length;
    const ascii = chars === size;
    let since = now();
    const pause = async () => {
      if (now() - since > 4) { await nextTurn(); since = now(); }
    };
    const pieces = ascii ? parts : [];
    if (!ascii) {
      for (let k = 0; k < parts.length; k++) {
        await pause();
        pieces.push(encode(parts[k]));
        parts[k] = null;
      }
    }
    const starts = [];
    let bytes = 0;
    for (const piece of pieces) {
      starts.push(bytes);
      bytes += piece.length;
    }
    if (bytes !== size) throw 'The reply could not be read: ' + bytes + ' bytes of ' + size;
    const cut = ascii ? (piece, a, b) => piece.slice(a, b) : (piece, a, b) => decode(piece.subarray(a, b));
    let k = 0;
    const slice = async (a, b) => {
      await pause();
      while (k > 0 && starts[k] > a) k--;
      while (k + 1 < pieces.length && starts[k + 1] <= a) k++;
      let out = '';
      for (let j = k; j < pieces.length && starts[j] < b; j++)
        out += cut(pieces[j], Math.max(a, starts[j]) - starts[j], Math.min(b, starts[j] + pieces[j].length) - starts[j]);
      return out;
    };
    const build = async (node) => {
      if (node[0] === 0) return parse(await slice(node[1], node[2]));
      if (node[0] === 1) {
        const out = [];
        for (const part of node[1]) {
          if (part[0] !== 3) out.push(await build(part));
          else for (const element of parse('[' + (await slice(part[1], part[2])) + ']')) out.push(element);
        }
        return out;
      }
      const out = {};
      // Defined, not assigned: a member named __proto__ is a member, as in one parse.
      const put = (key, value) => defineMember(out, key, { value, writable: true, enumerable: true, configurable: true });
      for (const part of node[1]) {
        if (part[0] === 5) { put(parse(await slice(part[1], part[2])), await build(part[3])); continue; }
        const members = parse('{' + (await slice(part[1], part[2])) + '}');
        for (const key of keysOf(members)) put(key, members[key]);
      }
      return out;
    };
    return build(plan);
  }
  function received(reply) {
    if (reply.charCodeAt(0) !== 35) return parse(reply);
    const [head, size, count] = reply.split(' ', 3);
    const planAt = head.length + size.length + count.length + 3;
    return oneLargeAtATime(() => fetched(head.slice(1), Number(count)).then(
      (parts) => rebuilt(parts, Number(size), parse(reply.slice(planAt))), (error) => { throw 'The reply could not be read: ' + text(error); }));
  }
  // Calls travel as JSON text both ways: the reply is the core's own text,
  // parsed here, so it keeps its key order and no structured value has to be
  // built in the shell's process.
  function invoke(command, args) {
    try {
      const message = stringify({ command: String(command), args: args === undefined || args === null ? {} : args });
      return post(key + message).then(received, (error) => { throw text(error); });
    } catch (error) {
      return Promise.reject(text(error));
    }
  }
  function listen(event, handler) {
    if (typeof handler !== 'function') return Promise.reject('listen needs a handler function');
    const name = String(event);
    const id = nextId++;
    handlers.set(id, handler);
    return invoke('plugin:event|listen', { event: name, handler: id }).then(
      () => () => {
        if (!handlers.delete(id)) return;
        invoke('plugin:event|unlisten', { event: name, eventId: id })
          .catch((error) => console.warn('The shell kept a listener the page let go:', error));
      },
      (error) => { handlers.delete(id); throw error; });
  }
  function deliver(event, ids, payload) {
    for (const id of parse(ids)) {
      const handler = handlers.get(id);
      if (!handler) continue;
      try { handler({ event, id, payload: parse(payload) }); } catch (error) { console.error(error); }
    }
  }
  function convertFileSrc(path) {
    const p = String(path);
    return 'tamrix-asset://localhost' + (p.startsWith('/') ? '' : '/') + p.split('/').map(encodeURIComponent).join('/');
  }
  Object.defineProperty(window, '__tamrixShellDeliver', { value: deliver });
  Object.defineProperty(window, '__tamrixShell', { value: Object.freeze({ invoke, listen, convertFileSrc }), enumerable: true });
})();)JS";

// Presses on a marked element move (or, double-clicked, maximize) the window;
// links meant for a new window open in the system browser instead.
constexpr const char* kPageScript = R"JS((() => {
  'use strict';
  const shell = window.__tamrixShell;
  if (!shell) return;
  const DRAG = 'data-tamrix-drag-region';
  document.addEventListener('mousedown', (event) => {
    if (event.button !== 0 || !(event.target instanceof Element) || !event.target.hasAttribute(DRAG)) return;
    event.preventDefault();
    const command = event.detail === 2 ? 'plugin:window|internal_toggle_maximize' : 'plugin:window|start_dragging';
    shell.invoke(command).catch((error) => console.warn('The window did not move:', error));
  });
  document.addEventListener('click', (event) => {
    if (event.defaultPrevented || event.button !== 0) return;
    const link = event.target instanceof Element ? event.target.closest('a') : null;
    if (!link || link.target !== '_blank') return;
    const href = link.href;
    if (!/^(https?:\/\/|mailto:|tel:)/.test(href)) return;
    event.preventDefault();
    shell.invoke('plugin:shell|open', { path: href })
      .catch((error) => console.warn('The link did not open in the browser:', error));
  });
})();)JS";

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
    read = lib::read_call_message(keyed ? text.substr(view->call_key.size()) : text);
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
  std::string bridge = kBridgeScript;
  bridge.replace(bridge.find("@CALL_KEY@"), std::string_view("@CALL_KEY@").size(), view.call_key);
  for (const char* source : {bridge.c_str(), kPageScript}) {
    WebKitUserScript* script = webkit_user_script_new(source, WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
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

bool GtkShell::Impl::own_page(View& view) { return own_uri(context, webkit_web_view_get_uri(view.web)); }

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
