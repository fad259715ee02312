#include "app_setup/single_copy.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <optional>

#include "support/log.h"

namespace tamrix::app_setup {
namespace {

constexpr std::string_view kTarget = "tamrix_lib::app_setup::single_copy";
constexpr int kAnswerWaitMs = 2000;
constexpr std::string_view kShow = "show\n";
constexpr std::string_view kShown = "shown\n";
constexpr std::string_view kToggle = "toggle\n";
constexpr std::string_view kToggled = "toggled\n";

std::optional<sockaddr_un> socket_address(const std::filesystem::path& folder) {
  const std::string path = (folder / "tamrix.sock").string();
  sockaddr_un address{};
  if (path.size() >= sizeof(address.sun_path)) return std::nullopt;
  address.sun_family = AF_UNIX;
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  return address;
}

bool same_user(int fd) {
  ucred peer{};
  socklen_t length = sizeof(peer);
  return getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &length) == 0 && peer.uid == getuid();
}

// Reads what the other side sends, up to its end or the wait.
std::string read_line(int fd) {
  std::string text;
  char buffer[32];
  while (text.size() < 64 && text.find('\n') == std::string::npos) {
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, kAnswerWaitMs) <= 0) break;
    const ssize_t n = read(fd, buffer, sizeof(buffer));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    text.append(buffer, static_cast<size_t>(n));
  }
  return text;
}

bool send_text(int fd, std::string_view text) {
  return send(fd, text.data(), text.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(text.size());
}

int listen_in(const std::filesystem::path& folder) {
  const auto address = socket_address(folder);
  if (!address) {
    log::warn(kTarget, "Data folder path too long for a socket: a second start cannot show this copy");
    return -1;
  }
  // Whatever is there was left by a copy that ended: the lock is ours.
  unlink(address->sun_path);
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  if (bind(fd, reinterpret_cast<const sockaddr*>(&*address), sizeof(*address)) != 0 || listen(fd, 4) != 0) {
    log::warn(kTarget, "Failed to listen for later starts: {}", std::strerror(errno));
    close(fd);
    return -1;
  }
  return fd;
}

bool ask_running_copy(const std::filesystem::path& folder, Ask ask) {
  const auto address = socket_address(folder);
  if (!address) return false;
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  const bool shown = connect(fd, reinterpret_cast<const sockaddr*>(&*address), sizeof(*address)) == 0 &&
                     same_user(fd) && send_text(fd, ask == Ask::Toggle ? kToggle : kShow) &&
                     read_line(fd) == (ask == Ask::Toggle ? kToggled : kShown);
  close(fd);
  return shown;
}

}  // namespace

DataFolderClaim::~DataFolderClaim() {
  if (server_.joinable()) {
    close(stop_[1]);  // the server sees the end of the pipe
    server_.join();
    close(stop_[0]);
  }
  if (listen_fd_ >= 0) {
    close(listen_fd_);
    if (const auto address = socket_address(folder_)) unlink(address->sun_path);
  }
  close(lock_fd_);
}

void DataFolderClaim::abandon() {
  unlink((folder_ / "tamrix.lock").c_str());
  if (listen_fd_ >= 0) {
    close(listen_fd_);
    listen_fd_ = -1;
    if (const auto address = socket_address(folder_)) unlink(address->sun_path);
  }
}

void DataFolderClaim::serve(std::function<void()> show, std::function<void()> toggle) {
  if (listen_fd_ < 0 || server_.joinable() || pipe2(stop_, O_CLOEXEC) != 0) return;
  if (!toggle) toggle = show;
  server_ = std::thread([fd = listen_fd_, stop = stop_[0], show = std::move(show), toggle = std::move(toggle)] {
    for (;;) {
      pollfd p[2] = {{fd, POLLIN, 0}, {stop, POLLIN, 0}};
      if (poll(p, 2, -1) < 0) {
        if (errno == EINTR) continue;
        return;
      }
      if (p[1].revents) return;
      const int peer = accept4(fd, nullptr, nullptr, SOCK_CLOEXEC);
      if (peer < 0) {
        if (errno == EINTR || errno == ECONNABORTED) continue;
        return;
      }
      const std::string asked = same_user(peer) ? read_line(peer) : std::string();
      if (asked == kShow) {
        log::info(kTarget, "Another start asked for this copy's window");
        show();
        send_text(peer, kShown);
      } else if (asked == kToggle) {
        log::info(kTarget, "Another start asked to show or hide this copy's window");
        toggle();
        send_text(peer, kToggled);
      }
      close(peer);
    }
  });
}

StartClaim claim_data_folder(const std::filesystem::path& folder, Ask ask) {
  StartClaim start;
  const std::string lock_path = (folder / "tamrix.lock").string();
  // Never through a link: it would make or lock a file elsewhere.
  const int fd = open(lock_path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) {
    start.refusal = "Cannot open the lock of the data folder " + lock_path + ": " + std::strerror(errno);
    return start;
  }
  if (flock(fd, LOCK_EX | LOCK_NB) == 0) {
    start.claim = std::make_unique<DataFolderClaim>(fd, listen_in(folder), folder);
    return start;
  }
  const int error = errno;
  close(fd);
  if (error != EWOULDBLOCK) {
    start.refusal = "Cannot lock the data folder " + folder.string() + ": " + std::strerror(error);
    return start;
  }
  start.shown_running_copy = ask_running_copy(folder, ask);
  if (!start.shown_running_copy)
    start.refusal = "Tamrix is already running with the data folder " + folder.string() +
                    " and did not answer; this copy records nothing and ends.";
  return start;
}

}  // namespace tamrix::app_setup
