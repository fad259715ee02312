#include "support/test_state.h"

#include <stdexcept>

namespace tamrix::testkit {

TestApp::TestApp(database::PoolConfig config, const std::function<void(const std::filesystem::path&)>& before_start) {
  if (before_start) before_start(dir.path());
  state = AppState::create(dir.path(), config);
  // As with the window open: the polling loop passes every second.
  state->window_shown = true;
}

lib::Reply TestApp::call(const std::string& name, Json args) {
  std::optional<lib::Reply> reply;
  int replies = 0;
  const bool handled = lib::dispatch(lib::command_table(),
                                     lib::CommandCall{name, std::move(args), "main",
                                                      [&](lib::Reply r) {
                                                        ++replies;
                                                        reply = std::move(r);
                                                      }},
                                     shell, state.get(), &platform);
  shell.drain();
  if (!handled) return lib::Reply::fail(lib::not_found_text(name));
  if (replies != 1) throw std::logic_error(name + " replied " + std::to_string(replies) + " times");
  return *reply;
}

}  // namespace tamrix::testkit
