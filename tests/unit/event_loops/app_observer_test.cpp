#include "event_loops/app_observer.h"

#include <gtest/gtest.h>

#include <functional>
#include <thread>

#include "support/clock.h"
#include "support/eventually.h"
#include "support/fake_platform.h"

namespace tamrix::event_loops {
namespace {

using Kind = platform::Change::Kind;

platform::WindowLayout window(double x, double y, double w, double h,
                              std::optional<std::vector<platform::WindowPart>> parts = std::vector<platform::WindowPart>{}) {
  return {{x, y, w, h}, std::move(parts)};
}

platform::WindowPart part(platform::WindowPart::Role role, double x, double y, double w, double h) {
  return {role, {x, y, w, h}};
}

TEST(PageArea, StartsBelowTheLowestBarHangingFromTheTop) {
  using R = platform::WindowPart::Role;
  struct Case {
    std::string name;
    platform::WindowLayout layout;
    std::string bundle;
    ViewportBounds expected;
  };
  const Case cases[] = {
      {"toolbar", window(0, 0, 1440, 900, {{part(R::Toolbar, 0, 0, 1440, 85)}}), "com.google.Chrome", {0, 85, 1440, 815}},
      {"lowest of several", window(10, 20, 1000, 800, {{part(R::TabGroup, 10, 20, 1000, 40), part(R::Group, 10, 60, 1000, 50)}}),
       "org.mozilla.firefox", {10, 110, 1000, 710}},
      // Strict bounds: top at +150, width 200 or height 200 do not count.
      {"at the limits", window(0, 0, 800, 600, {{part(R::Toolbar, 0, 150, 800, 20), part(R::Toolbar, 0, 0, 200, 90),
                                                 part(R::Toolbar, 0, 0, 800, 200)}}),
       "com.apple.Safari", {0, 52, 800, 548}},
      {"other roles ignored", window(0, 0, 800, 600, {{part(R::Other, 0, 0, 800, 120)}}), "company.thebrowser.Browser",
       {0, 70, 800, 530}},
      // A bar ending within 10 points of the top tells nothing.
      {"too thin", window(0, 100, 800, 600, {{part(R::Toolbar, 0, 100, 800, 10)}}), "com.brave.Browser",
       {0, 185, 800, 515}},
      {"parts unreadable", window(0, 0, 800, 600, std::nullopt), "com.vivaldi.Vivaldi", {0, 80, 800, 520}},
  };
  for (const auto& c : cases) EXPECT_EQ(page_area_of(c.layout, c.bundle), c.expected) << c.name;
}

class Observer : public ::testing::Test {
 protected:
  void SetUp() override {
    support::set_clock(clock);
    auto [sender, receiver] = make_channel<FocusEvent>(kQueueCapacity);
    slot.fill(std::move(sender));
    events.emplace(std::move(receiver));
  }
  void TearDown() override { support::set_clock(std::make_shared<support::SystemClock>()); }

  size_t events_waiting() { return events->size(); }

  std::vector<FocusEvent> sent() {
    std::vector<FocusEvent> out;
    while (events->size() > 0) out.push_back(*events->receive());
    return out;
  }

  std::shared_ptr<support::ManualClock> clock = std::make_shared<support::ManualClock>(1'700'000'000'000, 5'000'000);
  testkit::FakePlatform platform;
  ObserverCaches caches;
  ObserverSenderSlot slot;
  std::optional<Receiver<FocusEvent>> events;
  AppObserver observer{platform, caches, slot};
};

// Capture's start treats the application in front as just focused. A
// desktop that noted that activation only after the start used to announce
// it once more, and the first session lasted 3 ms.
TEST_F(Observer, SeedSendsTheFrontApplicationAndDropsItsLateAnnouncement) {
  platform.set_front(platform::Application{"Code", "com.microsoft.VSCode", 42, {}});
  platform.set_title(42, "main.rs \u2014 api \u2014 Visual Studio Code");
  observer.seed();
  ASSERT_TRUE(caches.current_app.get());
  EXPECT_EQ(caches.current_app.get()->bundle_id, "com.microsoft.VSCode");
  EXPECT_EQ(platform.watches(), (std::vector<std::pair<int64_t, bool>>{{42, false}}));
  auto events = sent();
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].kind, FocusEventKind::AppSwitch);
  EXPECT_EQ(events[0].window_title, "main.rs \u2014 api \u2014 Visual Studio Code");

  observer.handle({Kind::AppActivated, {"Code", "com.microsoft.VSCode", 42, {}}, {}});
  EXPECT_TRUE(sent().empty());
  // Only that first announcement: a later activation of it is a real one.
  observer.handle({Kind::AppActivated, {"Terminal", "com.apple.Terminal", 7, {}}, {}});
  observer.handle({Kind::AppActivated, {"Code", "com.microsoft.VSCode", 42, {}}, {}});
  EXPECT_EQ(sent().size(), 2u);
}

TEST_F(Observer, NothingInFrontEmptiesTheCache) {
  observer.handle({Kind::AppActivated, {"Code", "com.microsoft.VSCode", 1, {}}, {}});
  sent();
  observer.handle({Kind::NothingInFront, {}, {}});
  const auto events = sent();
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].kind, FocusEventKind::NothingInFront);
  EXPECT_FALSE(caches.current_app.get());
  // Window changes have no application to belong to.
  observer.handle({Kind::TitleChanged, {}, std::string("x")});
  EXPECT_TRUE(sent().empty());
}

TEST_F(Observer, ActivationReadsTitleAddressAndPageArea) {
  platform.set_title(7, "Docs - Google Chrome");
  platform.set_address(7, "https://docs.rs/");
  platform.set_layout(7, window(0, 0, 1000, 800, std::nullopt));
  observer.handle({Kind::AppActivated, {"Chrome", "com.google.Chrome", 7, {}}, {}});
  const auto events = sent();
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].kind, FocusEventKind::AppSwitch);
  EXPECT_EQ(events[0].window_title, "Docs - Google Chrome");
  EXPECT_EQ(events[0].url, "https://docs.rs/");
  EXPECT_EQ(events[0].viewport_bounds, (ViewportBounds{0, 85, 1000, 715}));
  EXPECT_EQ(platform.watches().back(), (std::pair<int64_t, bool>{7, true}));
  EXPECT_EQ(caches.current_app.get()->pid, 7u);
}

// Under sway the first browser tab at the start had an empty title: the
// compositor named the toplevel's title, but no window of its process was
// known yet to read one from.
TEST_F(Observer, AnActivationKeepsTheTitleTheDesktopGaveWithoutAWindow) {
  platform.set_front(platform::Application{"Firefox", "org.mozilla.firefox", 9, {}, "Tab A \u2014 Mozilla Firefox"});
  observer.seed();
  const auto events = sent();
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].window_title, "Tab A \u2014 Mozilla Firefox");
}

TEST_F(Observer, ActivationWithoutIdentityChangesNothing) {
  observer.handle({Kind::AppActivated, {"Code", "com.microsoft.VSCode", 1, {}}, {}});
  sent();
  observer.handle({Kind::AppActivated, {"Ghost", "", 2, {}}, {}});
  EXPECT_TRUE(sent().empty());
  EXPECT_EQ(caches.current_app.get()->bundle_id, "com.microsoft.VSCode");
  EXPECT_EQ(platform.watches().size(), 1u);
  // Without a name the application is still recorded.
  observer.handle({Kind::AppActivated, {"", "com.example.nameless", 3, {}}, {}});
  EXPECT_EQ(sent().at(0).app_name, "Unknown");
}

TEST_F(Observer, SelfActivationSendsTheProgramWithoutTitle) {
  platform.set_front(platform::Application{"", "com.tamrix.app", 9, {}});
  platform.set_title(9, "Tamrix");
  observer.handle({Kind::SelfActivated, {}, {}});
  const auto events = sent();
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].app_name, "Tamrix");
  EXPECT_EQ(events[0].window_title, std::nullopt);
  EXPECT_TRUE(platform.watches().empty());
}

TEST_F(Observer, AddressChangesAreDebouncedAndRepeatsDropped) {
  observer.handle({Kind::AppActivated, {"Chrome", "com.google.Chrome", 7, {}}, {}});
  sent();
  platform.set_address(7, "https://a.example/");
  observer.handle({Kind::AddressChanged, {}, {}});
  platform.set_address(7, "https://b.example/");
  clock->advance(149);
  observer.handle({Kind::AddressChanged, {}, {}});  // within 150 ms of the accepted one
  clock->advance(1);
  observer.handle({Kind::AddressChanged, {}, {}});
  clock->advance(500);
  observer.handle({Kind::AddressChanged, {}, {}});  // the same address again
  const auto events = sent();
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0].kind, FocusEventKind::UrlChanged);
  EXPECT_EQ(events[0].url, "https://a.example/");
  EXPECT_EQ(events[1].url, "https://b.example/");
}

TEST_F(Observer, TitleChangeRefreshesTheAddressSoTheValueChangeIsDropped) {
  observer.handle({Kind::AppActivated, {"Chrome", "com.google.Chrome", 7, {}}, {}});
  platform.set_address(7, "https://c.example/");
  platform.set_title(7, "New page");
  observer.handle({Kind::TitleChanged, {}, std::string("New page")});
  observer.handle({Kind::AddressChanged, {}, {}});
  const auto events = sent();
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[1].kind, FocusEventKind::TitleChanged);
  EXPECT_EQ(events[1].window_title, "New page");
  EXPECT_EQ(events[1].url, "https://c.example/");
}

TEST_F(Observer, WindowChangesOfOtherApplicationsCarryNoAddress) {
  observer.handle({Kind::AppActivated, {"Code", "com.microsoft.VSCode", 3, {}}, {}});
  platform.set_title(3, "main.rs — api");
  platform.set_address(3, "https://never.example/");
  observer.handle({Kind::WindowFocused, {}, {}});  // no title in the notice: the focused window's
  observer.handle({Kind::AddressChanged, {}, {}});  // never examined for a non-browser
  const auto events = sent();
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[1].kind, FocusEventKind::WindowSwitch);
  EXPECT_EQ(events[1].window_title, "main.rs — api");
  EXPECT_EQ(events[1].url, std::nullopt);
}

TEST_F(Observer, InvalidUtf8FromTheDesktopIsReplaced) {
  platform.set_title(4, std::string("bad \xC3\x28 title"));
  observer.handle({Kind::AppActivated, {"Ed\xFF", "com.example.ed", 4, {}}, {}});
  const auto e = sent().at(0);
  EXPECT_EQ(e.app_name, "Ed\uFFFD");
  EXPECT_EQ(e.window_title, "bad \uFFFD( title");
}

// The address was read on the thread that hands over the desktop's
// changes: a browser that answered slowly held back every later switch, and
// a read that failed keyed its tab by the page title.
TEST_F(Observer, ASlowBrowserDelaysOnlyItsOwnAddress) {
  AppObserver reads{platform, caches, slot, true};
  struct Release {  // before the reads end, whatever failed
    testkit::FakePlatform& platform;
    ~Release() { platform.hold_addresses(false); }
  } release{platform};
  const auto until = [](const std::function<bool()>& done) { return testkit::eventually(done, std::chrono::seconds(10)); };
  const auto overdue = [&] {
    ASSERT_TRUE(until([&] { return reads.next_wait() == std::chrono::milliseconds(0); }));
    reads.flush_overdue();
  };
  // The activation sent without its address, then what its read sends.
  const auto after_late_read = [&](const platform::Change& change) {
    platform.hold_addresses(true);
    reads.handle(change);
    overdue();
    EXPECT_EQ(sent().size(), 1u);
    platform.hold_addresses(false);
    EXPECT_TRUE(until([&] { return events_waiting() == 1; }));
    return sent();
  };
  const platform::Application chromium{"Chromium", "org.chromium.Chromium", 7, {}};
  platform.set_title(7, "Alpha - Chromium");
  platform.set_address(7, "http://127.0.0.1:8000/alpha");
  platform.hold_addresses(true);

  // Left before its address came: its switch goes ahead of the next one,
  // which is not held back, and the late address is dropped.
  reads.handle({Kind::AppActivated, chromium, {}, 1000});
  ASSERT_TRUE(until([&] { return platform.held_address_reads() == 1; }));
  reads.handle({Kind::AppActivated, {"Code", "com.microsoft.VSCode", 3, {}}, {}, 1150});
  auto events = sent();
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0].bundle_id, "org.chromium.Chromium");
  EXPECT_TRUE(events[0].url_pending);
  EXPECT_EQ(events[0].url, std::nullopt);
  EXPECT_EQ(events[0].at_ms, 1000);
  EXPECT_EQ(events[1].bundle_id, "com.microsoft.VSCode");
  EXPECT_FALSE(events[1].url_pending);
  EXPECT_EQ(events[1].at_ms, 1150);

  // Still in front when it comes: the address follows for the tab, dated
  // when the browser came to the front.
  events = after_late_read({Kind::AppActivated, chromium, {}, 2000});
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].kind, FocusEventKind::UrlChanged);
  EXPECT_EQ(events[0].url, "http://127.0.0.1:8000/alpha");
  EXPECT_EQ(events[0].window_title, "Alpha - Chromium");
  EXPECT_EQ(events[0].at_ms, 2000);

  // A browser that gives no address at all keeps its title as the tab.
  platform.set_title(9, "Beta - Firefox");
  events = after_late_read({Kind::AppActivated, {"Firefox", "org.mozilla.firefox", 9, {}}, {}, 3000});
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].kind, FocusEventKind::TitleChanged);
  EXPECT_EQ(events[0].url, std::nullopt);
  EXPECT_EQ(events[0].window_title, "Beta - Firefox");
  EXPECT_EQ(events[0].at_ms, 3000);
}

// Each tab change queued a read that answered the tab in front when it ran,
// and the answer went out with the older change's title and moment: a
// short stay in one tab was stored under the next tab's address. A browser
// that keeps every tab's page answers each change for its own tab however
// late the read; one that shows only the tab in front gives a change left
// before its read ran nothing, and it goes by its title.
TEST_F(Observer, AnAddressBelongsToTheTabChangeThatAskedForIt) {
  for (const bool pages : {true, false}) {
    SCOPED_TRACE(pages ? "every tab's page" : "the front tab's page only");
    testkit::FakePlatform platform;
    AppObserver reads{platform, caches, slot, true};
    struct Release {
      testkit::FakePlatform& platform;
      ~Release() { platform.hold_addresses(false); }
    } release{platform};
    const auto until = [](const std::function<bool()>& done) {
      return testkit::eventually(done, std::chrono::seconds(10));
    };
    // Tab `t` comes to the front: its title, and its address as the browser shows it.
    const auto front = [&](const std::string& t) {
      const std::string title = t + " - Firefox", address = "https://" + t + ".example/";
      platform.set_title(9, title);
      platform.set_address(9, address);
      if (pages) platform.set_page_address(9, title, address);
      return title;
    };
    // A's read is slow; B comes while it runs, C and D while theirs wait.
    platform.hold_addresses(true);
    front("a");
    reads.handle({Kind::AppActivated, {"Firefox", "org.mozilla.firefox", 9, {}}, {}, 1000});
    ASSERT_TRUE(until([&] { return platform.held_address_reads() == 1; }));
    reads.handle({Kind::TitleChanged, {}, front("b"), 2000});
    reads.handle({Kind::TitleChanged, {}, front("c"), 2300});
    reads.handle({Kind::TitleChanged, {}, front("d"), 2600});
    platform.hold_addresses(false);
    ASSERT_TRUE(until([&] { return events_waiting() == 4; }));
    const auto events = sent();
    ASSERT_EQ(events.size(), 4u);
    const auto own = [&](const char* url) { return pages ? std::optional<std::string>(url) : std::nullopt; };
    const struct {
      FocusEventKind kind;
      const char* title;
      int64_t at;
      std::optional<std::string> url;
    } expected[] = {{FocusEventKind::AppSwitch, "a - Firefox", 1000, own("https://a.example/")},
                    {FocusEventKind::TitleChanged, "b - Firefox", 2000, own("https://b.example/")},
                    {FocusEventKind::TitleChanged, "c - Firefox", 2300, own("https://c.example/")},
                    {FocusEventKind::TitleChanged, "d - Firefox", 2600, "https://d.example/"}};
    for (size_t i = 0; i < events.size(); ++i) {
      SCOPED_TRACE(expected[i].title);
      EXPECT_EQ(events[i].kind, expected[i].kind);
      EXPECT_EQ(events[i].window_title, expected[i].title);
      EXPECT_EQ(events[i].at_ms, expected[i].at);
      EXPECT_EQ(events[i].url, expected[i].url);
    }
    // A switch that went without its address says one may follow.
    EXPECT_EQ(events[0].url_pending, !pages);
  }
}

// Firefox builds a tab's page for readers only when the tab is first shown,
// and on a busy machine after its title changed: the address read then found
// none and the visit went by its title for good. A browser that has given
// addresses is asked again, and a change goes by its title only when the
// reads are used up or the next change comes.
TEST_F(Observer, ABrowserThatGaveAddressesIsAskedAgainForATabWithoutOne) {
  const platform::Application firefox{"Firefox", "org.mozilla.firefox", 9, {}};
  const auto retried = [&] {
    ASSERT_TRUE(testkit::eventually([&] { return observer.next_wait() == std::chrono::milliseconds(0); },
                                    std::chrono::seconds(10)));
    observer.flush_overdue();
  };
  const auto start = [&] {
    platform.set_title(9, "A - Firefox");
    platform.set_address(9, "https://a.example/");
    observer.handle({Kind::AppActivated, firefox, {}, 1000});
    ASSERT_EQ(sent().at(0).url, "https://a.example/");
  };

  SCOPED_TRACE("a title change: the address of a later read");
  start();
  platform.set_address(9, std::nullopt);
  platform.set_title(9, "B - Firefox");
  observer.handle({Kind::TitleChanged, {}, std::string("B - Firefox"), 2000});
  EXPECT_TRUE(sent().empty());
  retried();
  EXPECT_TRUE(sent().empty());
  platform.set_address(9, "https://b.example/");
  retried();
  auto events = sent();
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].kind, FocusEventKind::TitleChanged);
  EXPECT_EQ(events[0].window_title, "B - Firefox");
  EXPECT_EQ(events[0].url, "https://b.example/");
  EXPECT_EQ(events[0].at_ms, 2000);

  SCOPED_TRACE("no address in any read: by its title");
  platform.set_address(9, std::nullopt);
  platform.set_title(9, "C - Firefox");
  observer.handle({Kind::TitleChanged, {}, std::string("C - Firefox"), 3000});
  for (int read = 1; read < kAddressReads; ++read) retried();
  events = sent();
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].window_title, "C - Firefox");
  EXPECT_EQ(events[0].url, std::nullopt);
  EXPECT_EQ(events[0].at_ms, 3000);

  SCOPED_TRACE("the next change comes first: in order, the first by its title");
  platform.set_title(9, "D - Firefox");
  observer.handle({Kind::TitleChanged, {}, std::string("D - Firefox"), 4000});
  observer.handle({Kind::AppActivated, {"Code", "com.microsoft.VSCode", 3, {}}, {}, 4100});
  events = sent();
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0].window_title, "D - Firefox");
  EXPECT_EQ(events[0].url, std::nullopt);
  EXPECT_EQ(events[1].bundle_id, "com.microsoft.VSCode");
  EXPECT_EQ(observer.next_wait(), kClockLook);

  SCOPED_TRACE("an activation: the switch at once, the tab's address after it");
  platform.set_title(9, "A - Firefox");
  observer.handle({Kind::AppActivated, firefox, {}, 5000});
  events = sent();
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].kind, FocusEventKind::AppSwitch);
  EXPECT_TRUE(events[0].url_pending);
  platform.set_address(9, "https://e.example/");
  retried();
  events = sent();
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].kind, FocusEventKind::UrlChanged);
  EXPECT_EQ(events[0].url, "https://e.example/");
  EXPECT_EQ(events[0].at_ms, 5000);
}

// A resume from sleep or a clock set by hand moves the wall clock and not
// the time that passed: what was open ends keeping the time that passed,
// and the application in front comes again at the new time.
TEST_F(Observer, AWallClockJumpEndsWhatWasOpenAndStartsItAgain) {
  platform.set_front(platform::Application{"Code", "com.microsoft.VSCode", 3, {}});
  platform.set_title(3, "main.rs");
  observer.look_at_clock();  // nothing in front yet: nothing to end
  clock->set_now(clock->now_ms() + 3'600'000);
  observer.look_at_clock();
  EXPECT_TRUE(sent().empty());

  observer.handle({Kind::AppActivated, {"Code", "com.microsoft.VSCode", 3, {}}, {}});
  sent();
  for (const int64_t jump : {3'600'000, -3'600'000}) {
    SCOPED_TRACE(jump);
    clock->advance(2'000);
    observer.look_at_clock();
    clock->advance(500);
    const int64_t last_true = clock->now_ms();  // the look before, and the time passed since
    clock->set_now(clock->now_ms() + jump);
    observer.look_at_clock();
    const auto events = sent();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].kind, FocusEventKind::NothingInFront);
    EXPECT_EQ(events[0].at_ms, last_true);
    EXPECT_EQ(events[1].kind, FocusEventKind::AppSwitch);
    EXPECT_EQ(events[1].bundle_id, "com.microsoft.VSCode");
    EXPECT_EQ(events[1].window_title, "main.rs");
    EXPECT_EQ(events[1].at_ms, clock->now_ms());
    // Scheduling noise is no jump.
    clock->advance(1'000);
    clock->set_now(clock->now_ms() + 2'000);
    observer.look_at_clock();
    EXPECT_TRUE(sent().empty());
  }
}

TEST(ViewportCacheTest, MeasuresOncePerMinutePerBrowser) {
  auto clock = std::make_shared<support::ManualClock>(0, 1'000'000);
  support::set_clock(clock);
  testkit::FakePlatform platform;
  platform.set_layout(1, window(0, 0, 800, 600, std::nullopt));
  platform.set_layout(2, window(0, 0, 800, 600, std::nullopt));
  ViewportCache cache;
  const auto first = cache.get(platform, platform::Application{"", "com.apple.Safari", 1});
  platform.set_layout(1, window(50, 50, 800, 600, std::nullopt));  // moved: not seen within the minute
  clock->advance(59'999);
  EXPECT_EQ(cache.get(platform, platform::Application{"", "com.apple.Safari", 1}), first);
  EXPECT_EQ(platform.layout_reads(), 1);
  cache.get(platform, platform::Application{"", "com.google.Chrome", 2});  // another browser replaces the one entry
  cache.get(platform, platform::Application{"", "com.apple.Safari", 1});
  EXPECT_EQ(platform.layout_reads(), 3);
  clock->advance(60'000);
  platform.set_layout(1, std::nullopt);  // a failed measurement answers none and keeps the entry
  EXPECT_EQ(cache.get(platform, platform::Application{"", "com.apple.Safari", 1}), std::nullopt);
  support::set_clock(std::make_shared<support::SystemClock>());
}

}  // namespace
}  // namespace tamrix::event_loops
