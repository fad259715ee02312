#pragma once
// A bounded first-in first-out queue between threads, with the two ends
// apart: any number of senders (copies share the queue), one receiver. The
// slots are allocated once, so offering an item allocates nothing beyond it.
//
// The queue closes for the receiver when the last sender is gone and it is
// empty; it closes for the senders when the receiver is gone.
//
// A receiver that only passes the items on to another queue relays them
// (Receiver::relay_to): while it holds none and none waits here, an item
// offered goes straight into the other queue, where the relay would have put
// it, without waking the relaying thread. Order and room stay as they were.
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
    // Under this lock: the relay cannot take an item meanwhile.
    if (relay_ && count_ == 0 && !in_hand_ && relay_->offer(item, false)) return true;
    if (wait) not_full_.wait(lock, [&] { return count_ < slots_.size() || !receiver_alive_; });
    if (!receiver_alive_ || count_ == slots_.size()) return false;
    slots_[(head_ + count_) % slots_.size()].emplace(std::move(item));
    ++count_;
    lock.unlock();
    not_empty_.notify_one();
    return true;
  }

  std::optional<T> take() { return take(false); }

  void relay_to(const std::shared_ptr<ChannelState>& to) {
    set_relay(to);
    while (auto item = take(true)) {
      to->offer(*item, true);  // refused by a closed queue: dropped
      std::lock_guard lock(mutex_);
      in_hand_ = false;
    }
    set_relay(nullptr);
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
  void set_relay(std::shared_ptr<ChannelState> to) {
    std::lock_guard lock(mutex_);
    relay_ = std::move(to);
  }
  std::optional<T> take(bool relaying) {
    std::unique_lock lock(mutex_);
    not_empty_.wait(lock, [&] { return count_ > 0 || senders_ == 0; });
    if (count_ == 0) return std::nullopt;
    std::optional<T> item = std::move(slots_[head_]);
    slots_[head_].reset();
    head_ = (head_ + 1) % slots_.size();
    --count_;
    in_hand_ = relaying;
    lock.unlock();
    not_full_.notify_one();
    return item;
  }

  mutable std::mutex mutex_;
  std::condition_variable not_empty_, not_full_;
  std::vector<std::optional<T>> slots_;
  size_t head_ = 0, count_ = 0, senders_ = 0;
  bool receiver_alive_ = true;
  std::shared_ptr<ChannelState> relay_;  // where items go on, while relayed
  bool in_hand_ = false;  // the relay holds an item on its way to relay_
};

template <typename T>
class Receiver;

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
  friend class Receiver<T>;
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
  // Passes every item on to `to`, waiting while it is full, until this queue
  // closes; an item its closed queue refuses is dropped.
  void relay_to(Sender<T>& to) { state_->relay_to(to.state_); }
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
