#pragma once
// A value behind its own reader-writer lock. Readers share, a writer is alone;
// the lock is held exactly as long as the returned handle lives.
#include <mutex>
#include <shared_mutex>
#include <utility>

namespace tamrix::support {

template <typename T>
class Guarded {
 public:
  template <typename... A>
  explicit Guarded(A&&... args) : value_(std::forward<A>(args)...) {}

  template <typename Lock, typename V>
  class Handle {
   public:
    Handle(std::shared_mutex& m, V& v) : lock_(m), value_(&v) {}
    V& operator*() const { return *value_; }
    V* operator->() const { return value_; }

   private:
    Lock lock_;
    V* value_;
  };

  Handle<std::shared_lock<std::shared_mutex>, const T> read() const { return {mutex_, value_}; }
  Handle<std::unique_lock<std::shared_mutex>, T> write() { return {mutex_, value_}; }

  // A copy taken under the read lock.
  T snapshot() const { return *read(); }

 private:
  mutable std::shared_mutex mutex_;
  T value_;
};

}  // namespace tamrix::support
