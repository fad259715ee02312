#include "lib/http_client.h"

#define CURL_DISABLE_TYPECHECK
#include <curl/curl.h>
#include <dlfcn.h>

#include <cstring>
#include <map>
#include <mutex>

namespace tamrix::lib {
namespace {

// libcurl and the TLS and directory libraries below it took about 10 ms to
// load and bind at every start, before the window's page process could
// start; the first request loads them instead, on the thread that asks.
struct Curl {
  decltype(&curl_global_init) global_init;
  decltype(&curl_easy_init) easy_init;
  decltype(&curl_easy_setopt) easy_setopt;
  decltype(&curl_easy_perform) easy_perform;
  decltype(&curl_easy_getinfo) easy_getinfo;
  decltype(&curl_easy_strerror) easy_strerror;
  decltype(&curl_easy_cleanup) easy_cleanup;
};

template <typename F>
bool bind(void* library, const char* name, F& out) {
  out = reinterpret_cast<F>(dlsym(library, name));
  return out != nullptr;
}

// The library, loaded and initialised once; null with `error` set when it cannot be.
const Curl* curl_library(std::string& error) {
  static Curl curl{};
  static std::string failure;
  static std::once_flag once;
  std::call_once(once, [] {
    void* library = dlopen("libcurl.so.4", RTLD_NOW | RTLD_LOCAL);
    if (!library) {
      const char* why = dlerror();
      failure = std::string("cannot load the HTTP library: ") + (why ? why : "libcurl.so.4");
      return;
    }
    if (!bind(library, "curl_global_init", curl.global_init) || !bind(library, "curl_easy_init", curl.easy_init) ||
        !bind(library, "curl_easy_setopt", curl.easy_setopt) || !bind(library, "curl_easy_perform", curl.easy_perform) ||
        !bind(library, "curl_easy_getinfo", curl.easy_getinfo) ||
        !bind(library, "curl_easy_strerror", curl.easy_strerror) || !bind(library, "curl_easy_cleanup", curl.easy_cleanup)) {
      failure = "the HTTP library (libcurl.so.4) lacks a function the program uses";
      return;
    }
    curl.global_init(CURL_GLOBAL_DEFAULT);
  });
  error = failure;
  return failure.empty() ? &curl : nullptr;
}

struct Body {
  std::string text;
  size_t max;
  bool over = false;
};

// Answering less than it was given makes curl stop the transfer.
size_t append_body(char* data, size_t size, size_t count, void* out) {
  auto* body = static_cast<Body*>(out);
  if (body->text.size() + size * count > body->max) {
    body->over = true;
    return 0;
  }
  body->text.append(data, size * count);
  return size * count;
}

}  // namespace

HttpResult http_get(const std::string& url, std::chrono::milliseconds timeout, size_t max_body) {
  HttpResult result;
  const Curl* lib = curl_library(result.error);
  if (!lib) {
    result.client_failed = true;
    return result;
  }
  CURL* curl = lib->easy_init();
  if (!curl) {
    result.client_failed = true;
    result.error = lib->easy_strerror(CURLE_FAILED_INIT);
    return result;
  }
  char error[CURL_ERROR_SIZE] = {};
  HttpResponse response;
  Body body{{}, max_body};
  lib->easy_setopt(curl, CURLOPT_URL, url.c_str());
  lib->easy_setopt(curl, CURLOPT_HTTPGET, 1L);
  lib->easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
  lib->easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
  lib->easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
  lib->easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
  lib->easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  lib->easy_setopt(curl, CURLOPT_TIMEOUT_MS, static_cast<long>(timeout.count()));
  lib->easy_setopt(curl, CURLOPT_USERAGENT, "Tamrix/" TAMRIX_VERSION);
  lib->easy_setopt(curl, CURLOPT_ERRORBUFFER, error);
  lib->easy_setopt(curl, CURLOPT_WRITEFUNCTION, append_body);
  lib->easy_setopt(curl, CURLOPT_WRITEDATA, &body);
  // A declared length over the cap fails before the body comes.
  lib->easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(max_body));
  const CURLcode code = lib->easy_perform(curl);
  const bool too_large = code == CURLE_FILESIZE_EXCEEDED || (code == CURLE_WRITE_ERROR && body.over);
  if (code == CURLE_OK || too_large) {
    lib->easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &response.status);
    response.body = std::move(body.text);
    if (too_large) response.body_error = "the response is larger than " + std::to_string(max_body) + " bytes";
    result.response = std::move(response);
  } else {
    result.error = std::strlen(error) ? error : lib->easy_strerror(code);
  }
  lib->easy_cleanup(curl);
  return result;
}

std::string status_text(long status) {
  static const std::map<long, const char*> phrases = {
      {100, "Continue"}, {101, "Switching Protocols"}, {200, "OK"}, {201, "Created"}, {202, "Accepted"},
      {203, "Non-Authoritative Information"}, {204, "No Content"}, {205, "Reset Content"}, {206, "Partial Content"},
      {300, "Multiple Choices"}, {301, "Moved Permanently"}, {302, "Found"}, {303, "See Other"},
      {304, "Not Modified"}, {307, "Temporary Redirect"}, {308, "Permanent Redirect"}, {400, "Bad Request"},
      {401, "Unauthorized"}, {402, "Payment Required"}, {403, "Forbidden"}, {404, "Not Found"},
      {405, "Method Not Allowed"}, {406, "Not Acceptable"}, {407, "Proxy Authentication Required"},
      {408, "Request Timeout"}, {409, "Conflict"}, {410, "Gone"}, {411, "Length Required"},
      {412, "Precondition Failed"}, {413, "Payload Too Large"}, {414, "URI Too Long"},
      {415, "Unsupported Media Type"}, {416, "Range Not Satisfiable"}, {417, "Expectation Failed"},
      {418, "I'm a teapot"}, {421, "Misdirected Request"}, {422, "Unprocessable Entity"}, {425, "Too Early"},
      {426, "Upgrade Required"}, {428, "Precondition Required"}, {429, "Too Many Requests"},
      {431, "Request Header Fields Too Large"}, {451, "Unavailable For Legal Reasons"},
      {500, "Internal Server Error"}, {501, "Not Implemented"}, {502, "Bad Gateway"}, {503, "Service Unavailable"},
      {504, "Gateway Timeout"}, {505, "HTTP Version Not Supported"}, {511, "Network Authentication Required"},
  };
  auto it = phrases.find(status);
  return it == phrases.end() ? std::to_string(status) : std::to_string(status) + " " + it->second;
}

}  // namespace tamrix::lib
