// Types into a KWin session as its own keyboard would, through KWin's fake
// input protocol (the virtual keyboard protocol that wtype uses is not
// offered there). Each argument is a step:
//   text:<characters>   lower-case letters, digits, space, "-", "/", "." and "\n"
//   <combination>       keys held together, e.g. alt+tab, ctrl+shift+o
#include <linux/input-event-codes.h>
#include <wayland-client.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "fake-input-client-protocol.h"

namespace {

org_kde_kwin_fake_input* g_input = nullptr;

void on_global(void*, wl_registry* registry, uint32_t name, const char* interface, uint32_t version) {
  if (std::strcmp(interface, org_kde_kwin_fake_input_interface.name) == 0 && version >= 4)
    g_input = static_cast<org_kde_kwin_fake_input*>(wl_registry_bind(registry, name, &org_kde_kwin_fake_input_interface, 4));
}
void on_global_remove(void*, wl_registry*, uint32_t) {}
const wl_registry_listener kRegistry{on_global, on_global_remove};

const std::map<std::string, uint32_t>& key_codes() {
  static const std::map<std::string, uint32_t> codes = [] {
    std::map<std::string, uint32_t> c{{"ctrl", KEY_LEFTCTRL}, {"shift", KEY_LEFTSHIFT}, {"alt", KEY_LEFTALT},
                                      {"super", KEY_LEFTMETA}, {"tab", KEY_TAB},       {"enter", KEY_ENTER},
                                      {"escape", KEY_ESC},     {"space", KEY_SPACE},   {"-", KEY_MINUS},
                                      {"/", KEY_SLASH},        {".", KEY_DOT},         {"0", KEY_0}};
    const char* rows[] = {"qwertyuiop", "asdfghjkl", "zxcvbnm"};
    const uint32_t starts[] = {KEY_Q, KEY_A, KEY_Z};
    for (int r = 0; r < 3; ++r)
      for (size_t i = 0; rows[r][i]; ++i) c[std::string(1, rows[r][i])] = starts[r] + static_cast<uint32_t>(i);
    for (int d = 1; d <= 9; ++d) c[std::to_string(d)] = KEY_1 + static_cast<uint32_t>(d - 1);
    return c;
  }();
  return codes;
}

void key(uint32_t code, bool down) {
  org_kde_kwin_fake_input_keyboard_key(g_input, code, down ? WL_KEYBOARD_KEY_STATE_PRESSED : WL_KEYBOARD_KEY_STATE_RELEASED);
}

bool code_of(const std::string& name, uint32_t& code) {
  const auto found = key_codes().find(name == "\n" ? "enter" : name == " " ? "space" : name);
  if (found == key_codes().end()) return false;
  code = found->second;
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  wl_display* display = wl_display_connect(nullptr);
  if (!display) {
    std::fprintf(stderr, "kwin_keys: no Wayland display\n");
    return 1;
  }
  wl_registry* registry = wl_display_get_registry(display);
  wl_registry_add_listener(registry, &kRegistry, nullptr);
  wl_display_roundtrip(display);
  if (!g_input) {
    std::fprintf(stderr, "kwin_keys: the compositor offers no fake input (version 4)\n");
    return 1;
  }
  org_kde_kwin_fake_input_authenticate(g_input, "Tamrix tests", "typing into the test session");
  for (int i = 1; i < argc; ++i) {
    const std::string step = argv[i];
    std::vector<uint32_t> held;
    if (step.rfind("text:", 0) == 0) {
      for (char ch : step.substr(5)) {
        uint32_t code;
        if (!code_of(std::string(1, ch), code)) {
          std::fprintf(stderr, "kwin_keys: no key for '%c'\n", ch);
          return 2;
        }
        key(code, true);
        key(code, false);
      }
      continue;
    }
    for (size_t from = 0; from <= step.size();) {
      const size_t plus = step.find('+', from);
      const std::string name = step.substr(from, plus == std::string::npos ? std::string::npos : plus - from);
      uint32_t code;
      if (!code_of(name, code)) {
        std::fprintf(stderr, "kwin_keys: no key named \"%s\"\n", name.c_str());
        return 2;
      }
      key(code, true);
      held.push_back(code);
      if (plus == std::string::npos) break;
      from = plus + 1;
    }
    for (auto k = held.rbegin(); k != held.rend(); ++k) key(*k, false);
  }
  wl_display_roundtrip(display);
  org_kde_kwin_fake_input_destroy(g_input);
  wl_registry_destroy(registry);
  wl_display_disconnect(display);
  return 0;
}
