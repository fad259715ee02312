#include "loopback_pages.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace tamrix::testkit {

LoopbackPages::LoopbackPages(std::function<std::string(const std::string&)> title_of, const char* loopback)
    : title_of_(std::move(title_of)) {
  socket_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  if (inet_pton(AF_INET, loopback, &address.sin_addr) != 1 || (ntohl(address.sin_addr.s_addr) >> 24) != 127) return;
  socklen_t size = sizeof(address);
  if (bind(socket_, reinterpret_cast<sockaddr*>(&address), size) != 0 || listen(socket_, 16) != 0) return;
  getsockname(socket_, reinterpret_cast<sockaddr*>(&address), &size);
  port_ = ntohs(address.sin_port);
  thread_ = std::thread([this] { serve(); });
}

LoopbackPages::~LoopbackPages() {
  stop_ = true;
  if (thread_.joinable()) thread_.join();
  close(socket_);
}

void LoopbackPages::serve() {
  while (!stop_) {
    pollfd fd{socket_, POLLIN, 0};
    if (poll(&fd, 1, 100) <= 0) continue;
    const int client = accept4(socket_, nullptr, nullptr, SOCK_CLOEXEC);
    if (client < 0) continue;
    char request[4096] = {};
    [[maybe_unused]] auto got = recv(client, request, sizeof(request) - 1, 0);
    // "GET /path HTTP/1.1"
    const std::string line(request);
    const auto from = line.find(' ') == std::string::npos ? line.size() : line.find(' ') + 1;
    const std::string path = line.substr(from, line.find(' ', from) - from);
    const std::string title = title_of_(path);
    const std::string body = "<html><head><title>" + title + "</title></head><body><h1>" + title + "</h1></body></html>";
    const std::string reply = "HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nConnection: close\r\nContent-Length: " +
                              std::to_string(body.size()) + "\r\n\r\n" + body;
    [[maybe_unused]] auto sent = send(client, reply.data(), reply.size(), MSG_NOSIGNAL);
    close(client);
  }
}

}  // namespace tamrix::testkit
