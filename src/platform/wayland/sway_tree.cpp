#include "platform/wayland/sway_tree.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace tamrix::platform::wayland {
namespace {

constexpr char kMagic[] = {'i', '3', '-', 'i', 'p', 'c'};
constexpr uint32_t kGetTree = 4;
constexpr int kWaitMs = 500;
// A tree of a few hundred windows is well below this.
constexpr uint32_t kMaxReply = 16u << 20;

std::string text_of(const Json& node, const char* key) {
  const auto it = node.find(key);
  return it != node.end() && it->is_string() ? it->get<std::string>() : std::string();
}

double number_of(const Json& node, const char* key) {
  const auto it = node.find(key);
  return it != node.end() && it->is_number() ? it->get<double>() : 0;
}

void collect(const Json& node, std::vector<SwayView>& out, int depth) {
  if (!node.is_object() || depth > 64) return;
  const auto pid = node.find("pid");
  if (pid != node.end() && pid->is_number_integer()) {
    SwayView view;
    view.pid = pid->get<int64_t>();
    view.app_id = text_of(node, "app_id");
    view.xwayland = text_of(node, "shell") == "xwayland";
    if (const auto window = node.find("window"); window != node.end() && window->is_number_unsigned())
      view.x_window = window->get<uint32_t>();
    if (const auto props = node.find("window_properties"); props != node.end() && props->is_object()) {
      view.x_class = text_of(*props, "class");
      view.x_instance = text_of(*props, "instance");
    }
    view.title = text_of(node, "name");
    const auto focused = node.find("focused");
    view.focused = focused != node.end() && focused->is_boolean() && focused->get<bool>();
    const auto rect = node.find("rect");
    const auto inner = node.find("window_rect");
    if (rect != node.end() && rect->is_object()) {
      view.frame = {number_of(*rect, "x"), number_of(*rect, "y"), number_of(*rect, "width"), number_of(*rect, "height")};
      if (inner != node.end() && inner->is_object() && number_of(*inner, "width") > 0)
        view.frame = {view.frame.x + number_of(*inner, "x"), view.frame.y + number_of(*inner, "y"),
                      number_of(*inner, "width"), number_of(*inner, "height")};
    }
    out.push_back(std::move(view));
  }
  for (const char* key : {"nodes", "floating_nodes"}) {
    const auto children = node.find(key);
    if (children == node.end() || !children->is_array()) continue;
    for (const auto& child : *children) collect(child, out, depth + 1);
  }
}

bool write_all(int fd, const char* data, size_t size) {
  while (size > 0) {
    const ssize_t n = send(fd, data, size, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    data += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

bool read_all(int fd, char* data, size_t size) {
  while (size > 0) {
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, kWaitMs) <= 0) return false;
    const ssize_t n = read(fd, data, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    data += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

std::optional<std::string> ask(const char* socket_path, uint32_t type) {
  sockaddr_un address{};
  if (std::strlen(socket_path) >= sizeof(address.sun_path)) return std::nullopt;
  address.sun_family = AF_UNIX;
  std::strcpy(address.sun_path, socket_path);
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return std::nullopt;
  std::optional<std::string> answer;
  char header[sizeof(kMagic) + 8];
  std::memcpy(header, kMagic, sizeof(kMagic));
  const uint32_t empty = 0;
  std::memcpy(header + sizeof(kMagic), &empty, 4);
  std::memcpy(header + sizeof(kMagic) + 4, &type, 4);
  if (connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0 &&
      write_all(fd, header, sizeof(header)) && read_all(fd, header, sizeof(header)) &&
      std::memcmp(header, kMagic, sizeof(kMagic)) == 0) {
    uint32_t length = 0;
    std::memcpy(&length, header + sizeof(kMagic), 4);
    std::string body(length <= kMaxReply ? length : 0, '\0');
    if (length <= kMaxReply && read_all(fd, body.data(), body.size())) answer = std::move(body);
  }
  close(fd);
  return answer;
}

}  // namespace

std::vector<SwayView> views_of_tree(const Json& tree) {
  std::vector<SwayView> out;
  collect(tree, out, 0);
  return out;
}

std::optional<std::vector<SwayView>> sway_views() {
  const char* socket_path = std::getenv("SWAYSOCK");
  if (!socket_path || !*socket_path) return std::nullopt;
  const auto answer = ask(socket_path, kGetTree);
  if (!answer) return std::nullopt;
  const Json tree = Json::parse(*answer, nullptr, false);
  if (tree.is_discarded()) return std::nullopt;
  return views_of_tree(tree);
}

const std::string& toplevel_app_id(const SwayView& view) { return view.xwayland ? view.x_class : view.app_id; }

}  // namespace tamrix::platform::wayland
