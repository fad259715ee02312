#pragma once
// An AppState over a temporary folder, with a FakeShell, for command tests.
#include <filesystem>
#include <functional>
#include <memory>

#include "lib/app_state.h"
#include "lib/dispatcher.h"
#include "support/fake_platform.h"
#include "support/fake_shell.h"
#include "support/temp_dir.h"

namespace tamrix::testkit {

struct TestApp {
  TempDir dir;
  FakeShell shell;
  FakePlatform platform;  // handed to every command as ctx.platform
  std::unique_ptr<AppState> state;

  // `before_start` prepares the folder before the state opens it.
  explicit TestApp(database::PoolConfig config = {},
                   const std::function<void(const std::filesystem::path&)>& before_start = {});

  // Calls a command through the real dispatcher and returns its one reply.
  lib::Reply call(const std::string& name, Json args = Json::object());

  // Runs `keep` with capture's change queue, then writes what it kept.
  template <typename Keep>
  void written(Keep&& keep) {
    state->sessions->arrange([&](auto parts) { keep(parts.changes); });
  }
};

}  // namespace tamrix::testkit
