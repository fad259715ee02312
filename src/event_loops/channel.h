#pragma once
// A bounded first-in first-out queue between threads, with the two ends
// apart: any number of senders (copies share the queue), one receiver. The
// slots are allocated once, so offering an item allocates nothing beyond it.
//
// The queue closes for the receiver when the last sender is gone and it is
// empty; it closes for the senders when the receiver is gone.
#include <condition_variable>
#include <cstddef>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

namespace tamrix::event_loops {

template <typename T>
class ChannelState {
 public:
  explicit ChannelState(size_t capacity) : slots_(capacity) {}

  bool offer(T& item, bool wait) {
    std::unique_lock lock(mutex_);
    if (wait) not_full_.wait(lock, [&] { return count_ < slots_.size() || !receiver_alive_; });
    if (!receiver_alive_ || count_ == slots_.size()) return false;
    slots_[(head_ + count_) % slots_.size()].emplace(std::move(item));
    ++count_;
    lock.unlock();
    not_empty_.notify_one();
    return true;
  }

  std::optional<T> take() {
    std::unique_lock lock(mutex_);
    not_empty_.wait(lock, [&] { return count_ > 0 || senders_ == 0; });
    if (count_ == 0) return std::nullopt;
    std::optional<T> item = std::move(slots_[head_]);
    slots_[head_].reset();
    head_ = (head_ + 1) % slots_.size();
    --count_;
    lock.unlock();
    not_full_.notify_one();
    return item;
  }

  size_t size() const {
    std::lock_guard lock(mutex_);
    return count_;
  }

  void add_sender() {
    std::lock_guard lock(mutex_);
    ++senders_;
  }
  void drop_sender() {
    {
      std::lock_guard lock(mutex_);
      --senders_;
    }
    not_empty_.notify_all();
  }
  void drop_receiver() {
    {
      std::lock_guard lock(mutex_);
      receiver_alive_ = false;
      for (auto& s : slots_) s.reset();
      count_ = 0;
    }
    not_full_.notify_all();
  }

 private:
  mutable std::mutex mutex_;
  std::condition_variable not_empty_, not_full_;
  std::vector<std::optional<T>> slots_;
  size_t head_ = 0, count_ = 0, senders_ = 0;
  bool receiver_alive_ = true;
};

template <typename T>
class Sender {
 public:
  explicit Sender(std::shared_ptr<ChannelState<T>> state) : state_(std::move(state)) { state_->add_sender(); }
  Sender(const Sender& other) : state_(other.state_) { state_->add_sender(); }
  Sender(Sender&& other) noexcept = default;
  Sender& operator=(Sender other) {
    std::swap(state_, other.state_);
    return *this;
  }
  ~Sender() {
    if (state_) state_->drop_sender();
  }

  // Never waits: false when the queue is full or the receiver is gone.
  bool try_send(T item) { return state_->offer(item, false); }
  // Waits while the queue is full; false when the receiver is gone.
  bool send(T item) { return state_->offer(item, true); }
  size_t queued() const { return state_->size(); }

 private:
  std::shared_ptr<ChannelState<T>> state_;
};

template <typename T>
class Receiver {
 public:
  explicit Receiver(std::shared_ptr<ChannelState<T>> state) : state_(std::move(state)) {}
  Receiver(Receiver&&) noexcept = default;
  Receiver& operator=(Receiver&&) noexcept = default;
  Receiver(const Receiver&) = delete;
  ~Receiver() {
    if (state_) state_->drop_receiver();
  }

  // Waits for the next item; none once every sender is gone and it is empty.
  std::optional<T> receive() { return state_->take(); }
  size_t size() const { return state_->size(); }

 private:
  std::shared_ptr<ChannelState<T>> state_;
};

template <typename T>
std::pair<Sender<T>, Receiver<T>> make_channel(size_t capacity) {
  auto state = std::make_shared<ChannelState<T>>(capacity);
  return {Sender<T>(state), Receiver<T>(state)};
}

}  // namespace tamrix::event_loops
