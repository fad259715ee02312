#pragma once
// One HTTP GET over libcurl: TLS peer and host verification on, a total
// time-out, http and https only, redirects not followed.
#include <chrono>
#include <optional>
#include <string>

namespace tamrix::lib {

struct HttpResponse {
  long status = 0;
  std::string body;
};

struct HttpResult {
  std::optional<HttpResponse> response;
  std::string error;            // set when there is no response
  bool client_failed = false;   // the client itself could not be created
};

HttpResult http_get(const std::string& url, std::chrono::milliseconds timeout);

// "404 Not Found"; the code alone when it has no standard phrase.
std::string status_text(long status);

}  // namespace tamrix::lib
