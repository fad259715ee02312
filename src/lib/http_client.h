#pragma once
// One HTTP GET over libcurl: TLS peer and host verification on, a total
// time-out, a cap on the body, http and https only, redirects not followed.
#include <chrono>
#include <cstddef>
#include <optional>
#include <string>

namespace tamrix::lib {

struct HttpResponse {
  long status = 0;
  std::string body;
  // Set when the body went past the caller's cap; the rest was not read and
  // `body` is incomplete.
  std::optional<std::string> body_error;
};

struct HttpResult {
  std::optional<HttpResponse> response;
  std::string error;            // set when there is no response
  bool client_failed = false;   // the client itself could not be created
};

// Stops reading at `max_body` bytes: a server cannot make the program hold a
// body of any size.
HttpResult http_get(const std::string& url, std::chrono::milliseconds timeout, size_t max_body);

// "404 Not Found"; the code alone when it has no standard phrase.
std::string status_text(long status);

}  // namespace tamrix::lib
