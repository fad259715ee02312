#pragma once
// Idle under GNOME from mutter's own watches on the session bus
// (org.gnome.Mutter.IdleMonitor): one that goes off when the time without
// input reaches the threshold, and one that goes off at the first input
// after it. Nothing asks mutter in between.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

namespace tamrix::platform::wayland {

class MutterIdleWatch {
 public:
  // Nothing without a session bus.
  static std::unique_ptr<MutterIdleWatch> open();
  ~MutterIdleWatch();
  MutterIdleWatch(const MutterIdleWatch&) = delete;
  MutterIdleWatch& operator=(const MutterIdleWatch&) = delete;

  // From now on `changed` runs on the thread of the default main context
  // whenever the idle time reaches `threshold_ms` and at the first input
  // after it; replaces the watch before. false when mutter refuses it.
  bool watch(int64_t threshold_ms, std::function<void()> changed);
  // The time since the last input, as mutter counts it; nothing when it does not answer.
  std::optional<int64_t> idle_ms() const;

  struct State;

 private:
  explicit MutterIdleWatch(std::shared_ptr<State> state) : state_(std::move(state)) {}
  std::shared_ptr<State> state_;
};

}  // namespace tamrix::platform::wayland
