#pragma once
// Waiting in tests for something another thread or process makes true.
#include <chrono>
#include <functional>

namespace tamrix::testkit {

// Polls `done` every 5 ms until it holds or `timeout` passes; answers
// whether it held.
bool eventually(const std::function<bool()>& done, std::chrono::milliseconds timeout = std::chrono::seconds(5));

}  // namespace tamrix::testkit
