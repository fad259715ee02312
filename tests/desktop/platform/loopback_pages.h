#pragma once
// Small HTML pages served on 127.0.0.1 (also reached as localhost), or on
// another loopback address, on a port the system picks, until destroyed:
// each request gets the page whose title `title_of` gives for its path.
#include <atomic>
#include <functional>
#include <string>
#include <thread>

namespace tamrix::testkit {

class LoopbackPages {
 public:
  // `address`: one of 127.0.0.0/8, which needs no setting up on Linux.
  explicit LoopbackPages(std::function<std::string(const std::string& path)> title_of,
                         const char* address = "127.0.0.1");
  ~LoopbackPages();
  LoopbackPages(const LoopbackPages&) = delete;
  LoopbackPages& operator=(const LoopbackPages&) = delete;
  int port() const { return port_; }

 private:
  void serve();

  std::function<std::string(const std::string&)> title_of_;
  int socket_ = -1;
  int port_ = 0;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

}  // namespace tamrix::testkit
