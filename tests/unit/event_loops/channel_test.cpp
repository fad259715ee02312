#include "event_loops/channel.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "event_loops/focus_events.h"

namespace tamrix::event_loops {
namespace {

FocusEvent numbered(int i) {
  FocusEvent e;
  e.window_title = std::to_string(i);
  return e;
}

template <typename Pred>
void wait_until(Pred pred) {
  for (int i = 0; i < 20000 && !pred(); ++i) std::this_thread::sleep_for(std::chrono::microseconds(100));
  ASSERT_TRUE(pred());
}

TEST(ObserverQueues, StalledConsumerKeeps2001EventsInOrderAndDropsTheRest) {
  auto [first_in, first_out] = make_channel<FocusEvent>(kQueueCapacity);
  auto [second_in, second_out] = make_channel<FocusEvent>(kQueueCapacity);
  std::thread forwarding([from = std::move(first_out), to = std::move(second_in)]() mutable {
    run_forwarding_thread(std::move(from), std::move(to));
  });
  // 1000 fill the second queue and one waits in the forwarding thread.
  for (int i = 0; i < 1001; ++i) {
    ASSERT_TRUE(first_in.try_send(numbered(i)));
    wait_until([&] { return first_in.queued() == 0; });
  }
  for (int i = 1001; i < 2001; ++i) ASSERT_TRUE(first_in.try_send(numbered(i)));
  EXPECT_FALSE(first_in.try_send(numbered(-1)));  // full: dropped, never waited for
  // Taking one lets the held event in and frees one place in the first queue.
  auto taken = second_out.receive();
  EXPECT_EQ(taken->window_title, "0");
  wait_until([&] { return first_in.queued() == 999; });
  EXPECT_TRUE(first_in.try_send(numbered(2001)));
  for (int i = 1; i <= 2001; ++i) ASSERT_EQ(second_out.receive()->window_title, std::to_string(i));
  { auto close = std::move(first_in); }
  forwarding.join();
  EXPECT_EQ(second_out.receive(), std::nullopt);
}

TEST(ObserverQueues, ClosedSecondQueueIsDrainedAndDiscarded) {
  auto [first_in, first_out] = make_channel<FocusEvent>(kQueueCapacity);
  std::optional<Receiver<FocusEvent>> second_out;
  auto channel = make_channel<FocusEvent>(kQueueCapacity);
  second_out.emplace(std::move(channel.second));
  std::thread forwarding([from = std::move(first_out), to = std::move(channel.first)]() mutable {
    run_forwarding_thread(std::move(from), std::move(to));
  });
  second_out.reset();  // the focus observer thread has ended
  for (int i = 0; i < 3000; ++i) {
    first_in.try_send(numbered(i));
    if (first_in.queued() > 500) wait_until([&] { return first_in.queued() == 0; });
  }
  wait_until([&] { return first_in.queued() == 0; });
  { auto close = std::move(first_in); }
  forwarding.join();
}

// An event may pass the forwarding thread while it holds none: one sent
// while it still carried the one before must not overtake it. Several
// observers send at once, each its own numbered events.
TEST(ObserverQueues, EventsThatPassTheForwardingThreadKeepTheirOrder) {
  // Small queues fill and empty often, and the forwarding thread waits with one.
  auto [first_in, first_out] = make_channel<FocusEvent>(4);
  auto [second_in, second_out] = make_channel<FocusEvent>(4);
  std::thread forwarding([from = std::move(first_out), to = std::move(second_in)]() mutable {
    run_forwarding_thread(std::move(from), std::move(to));
  });
  constexpr int kObservers = 4, kEvents = 20'000;
  std::vector<std::thread> observers;
  for (int o = 0; o < kObservers; ++o)
    observers.emplace_back([o, in = first_in]() mutable {
      for (int i = 0; i < kEvents; ++i) {
        FocusEvent e;
        e.pid = static_cast<uint32_t>(o);
        e.at_ms = i;
        while (!in.try_send(e)) std::this_thread::yield();
      }
    });
  { auto close = std::move(first_in); }
  std::vector<int64_t> next(kObservers, 0);
  size_t received = 0;
  while (auto e = second_out.receive()) {
    ASSERT_EQ(e->at_ms, next[e->pid]) << "observer " << e->pid;
    ++next[e->pid];
    // Now and then a slow event: the queues fill, then drain to nothing.
    if (++received % 50 == 0)
      for (int k = 0; k < 200; ++k) std::this_thread::yield();
  }
  for (auto& t : observers) t.join();
  forwarding.join();
  EXPECT_EQ(received, static_cast<size_t>(kObservers * kEvents));
}

TEST(ObserverQueues, EmptySlotDropsAndTheFirstSenderStays) {
  ObserverSenderSlot slot;
  slot.send(numbered(0));  // nothing to send through yet
  auto [a_in, a_out] = make_channel<FocusEvent>(4);
  auto [b_in, b_out] = make_channel<FocusEvent>(4);
  EXPECT_TRUE(slot.fill(std::move(a_in)));
  EXPECT_FALSE(slot.fill(std::move(b_in)));
  slot.send(numbered(1));
  EXPECT_EQ(a_out.size(), 1u);
  EXPECT_EQ(b_out.size(), 0u);
}

// A switch stamped on one thread just before a title change sent from
// another opened its row inside the one before (1 ms of invented time).
TEST(ObserverQueues, MomentsGoForwardInTheOrderEventsAreSent) {
  ObserverSenderSlot slot;
  auto [in, out] = make_channel<FocusEvent>(8);
  ASSERT_TRUE(slot.fill(std::move(in)));
  const auto dated = [](int64_t at_ms) {
    FocusEvent e;
    e.at_ms = at_ms;
    return e;
  };
  const int64_t t = 1'700'000'000'000;
  for (int64_t at : {t, t - 1, t - 1000, t + 5, t - 3'600'000, t - 3'600'000 + 2}) slot.send(dated(at));
  std::vector<int64_t> sent;
  while (out.size() > 0) sent.push_back(out.receive()->at_ms);
  // Raced by up to a second: the earlier moment sent. An hour back: the
  // clock was set back, and its moments are kept.
  EXPECT_EQ(sent, (std::vector<int64_t>{t, t, t, t + 5, t - 3'600'000, t - 3'600'000 + 2}));
}

}  // namespace
}  // namespace tamrix::event_loops
