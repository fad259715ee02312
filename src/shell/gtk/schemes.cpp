// The two protocols of the web context: the page protocol serving the
// embedded page with its security policy, and the asset protocol serving
// local files of the icon cache. Also the automation hook for WebDriver.
#include <libsoup/soup.h>

#include <algorithm>

#include "lib/asset_scope.h"
#include "platform/paths.h"
#include "shell/gtk/impl.h"
#include "support/file_read.h"
#include "support/log.h"

namespace tamrix::shell::gtk {
namespace {

std::string request_path(WebKitURISchemeRequest* request) {
  const char* path = webkit_uri_scheme_request_get_path(request);
  if (!path) return {};
  char* unescaped = g_uri_unescape_string(path, nullptr);
  std::string out = unescaped ? unescaped : "";
  g_free(unescaped);
  return out;
}

std::string request_host(WebKitURISchemeRequest* request) {
  GUri* uri = g_uri_parse(webkit_uri_scheme_request_get_uri(request), G_URI_FLAGS_NONE, nullptr);
  if (!uri) return {};
  std::string host = g_uri_get_host(uri) ? g_uri_get_host(uri) : "";
  g_uri_unref(uri);
  return host;
}

void fail(WebKitURISchemeRequest* request, const std::string& text) {
  GError* error = g_error_new_literal(G_IO_ERROR, G_IO_ERROR_NOT_FOUND, text.c_str());
  webkit_uri_scheme_request_finish_error(request, error);
  g_error_free(error);
}

void finish(WebKitURISchemeRequest* request, std::string body, const std::string& mime,
            const std::optional<std::string>& policy) {
  const auto size = static_cast<gint64>(body.size());
  auto* owned = new std::string(std::move(body));
  GBytes* bytes = g_bytes_new_with_free_func(owned->data(), owned->size(),
                                             [](gpointer p) { delete static_cast<std::string*>(p); }, owned);
  GInputStream* stream = g_memory_input_stream_new_from_bytes(bytes);
  g_bytes_unref(bytes);
  WebKitURISchemeResponse* response = webkit_uri_scheme_response_new(stream, size);
  g_object_unref(stream);
  webkit_uri_scheme_response_set_content_type(response, mime.c_str());
  webkit_uri_scheme_response_set_status(response, 200, nullptr);
  SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  if (policy) soup_message_headers_append(headers, "Content-Security-Policy", policy->c_str());
  soup_message_headers_append(headers, "Cache-Control", "no-store");
  webkit_uri_scheme_response_set_http_headers(response, headers);
  webkit_uri_scheme_request_finish_with_response(request, response);
  g_object_unref(response);
}

void serve_page(WebKitURISchemeRequest* request, gpointer data) {
  auto* impl = static_cast<GtkShell::Impl*>(data);
  if (request_host(request) != impl->context.page_host) {
    fail(request, "asset not found: " + request_path(request));
    return;
  }
  auto answer = lib::serve_page(*impl->context.assets, impl->context.policy, request_path(request), lib::make_nonce());
  if (auto* error = std::get_if<std::string>(&answer)) {
    fail(request, *error);
    return;
  }
  auto& page = std::get<lib::PageResponse>(answer);
  finish(request, std::move(page.body), page.mime, page.policy);
}

void serve_asset(WebKitURISchemeRequest* request, gpointer data) {
  auto* impl = static_cast<GtkShell::Impl*>(data);
  const std::string path = request_path(request);
  const auto data_dir = platform::app_data_dir();
  const auto file = data_dir ? lib::resolve_asset_path(path, *data_dir / impl->context.asset_scope) : std::nullopt;
  if (!file) {
    fail(request, "asset not allowed: " + path);
    return;
  }
  std::string body;
  if (support::read_whole_file(*file, body)) {
    fail(request, "asset not readable: " + path);
    return;
  }
  finish(request, body, lib::mime_type_for(file->string()), std::nullopt);
}

// WebDriver drives the existing main view instead of opening a new one.
WebKitWebView* on_automation_view(WebKitAutomationSession*, gpointer data) {
  auto* impl = static_cast<GtkShell::Impl*>(data);
  View* main = impl->find(impl->context.main_window.label);
  return main ? main->web : nullptr;
}

void on_automation_started(WebKitWebContext*, WebKitAutomationSession* session, gpointer data) {
  auto* impl = static_cast<GtkShell::Impl*>(data);
  WebKitApplicationInfo* info = webkit_application_info_new();
  webkit_application_info_set_name(info, impl->context.identity.product_name.c_str());
  webkit_automation_session_set_application_info(session, info);
  webkit_application_info_unref(info);
  g_signal_connect(session, "create-web-view", G_CALLBACK(on_automation_view), impl);
}

}  // namespace

void GtkShell::Impl::register_schemes() {
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(web_context);
  for (const auto& scheme : {context.page_scheme, context.asset_scheme}) {
    webkit_security_manager_register_uri_scheme_as_secure(security, scheme.c_str());
    webkit_security_manager_register_uri_scheme_as_cors_enabled(security, scheme.c_str());
  }
  webkit_web_context_register_uri_scheme(web_context, context.page_scheme.c_str(), serve_page, this, nullptr);
  webkit_web_context_register_uri_scheme(web_context, context.asset_scheme.c_str(), serve_asset, this, nullptr);
  if (automation) {
    webkit_web_context_set_automation_allowed(web_context, TRUE);
    g_signal_connect(web_context, "automation-started", G_CALLBACK(on_automation_started), this);
    log::info("tamrix_lib::shell", "Automation allowed (TAMRIX_AUTOMATION=1)");
  }
}

}  // namespace tamrix::shell::gtk
