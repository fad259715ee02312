#pragma once
// A TCP socket bound to 127.0.0.1 on a port the system picks, closed with the
// object. While nothing listens on it, a connection to it is refused at once.
#include <string>

namespace tamrix::testkit {

class LoopbackSocket {
 public:
  LoopbackSocket();
  ~LoopbackSocket();
  LoopbackSocket(const LoopbackSocket&) = delete;
  LoopbackSocket& operator=(const LoopbackSocket&) = delete;
  int fd() const { return fd_; }
  // "http://127.0.0.1:<port>"
  std::string address() const;

 private:
  int fd_ = -1;
  int port_ = 0;
};

}  // namespace tamrix::testkit
