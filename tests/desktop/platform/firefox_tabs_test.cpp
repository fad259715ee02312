// gtest first: Xlib defines None, Bool and Status as macros.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <thread>

#include "accessibility.h"
#include "capture_threads.h"
#include "children.h"
#include "fixture.h"
#include "lib/app_state.h"
#include "loopback_pages.h"
#include "support/eventually.h"
#include "support/temp_dir.h"

namespace tamrix::platform::linux {
namespace {

using namespace std::chrono_literals;

using testkit::end;
using testkit::on_path;
using testkit::output_of;
using testkit::spawn;

// Pages "Tab A" … "Tab D" at /a.html … /d.html, each on a host of its
// own, all on loopback addresses.
class Pages {
 public:
  // Tab `i` (0 = A): A on 127.0.0.1, B on localhost, C and D on 127.0.0.2
  // and 127.0.0.3.
  static std::string host(int i) {
    static const char* const hosts[] = {"127.0.0.1", "localhost", "127.0.0.2", "127.0.0.3"};
    return hosts[i];
  }
  static std::string title(int i) { return std::string("Tab ") + static_cast<char>('A' + i); }
  // The tab a title names, or -1.
  static int tab_of(const std::string& title) {
    for (int i = 0; i < 4; ++i)
      if (title.starts_with(Pages::title(i))) return i;
    return -1;
  }
  std::string url(int i) const {
    const auto& server = i < 2 ? first_ : i == 2 ? second_ : third_;
    return "http://" + host(i) + ":" + std::to_string(server.port()) + "/" + static_cast<char>('a' + i) + ".html";
  }

 private:
  static std::string page(const std::string& path) {
    const char letter = path.size() > 1 ? path[1] : 'a';
    return title(letter >= 'a' && letter <= 'd' ? letter - 'a' : 0);
  }
  testkit::LoopbackPages first_{page}, second_{page, "127.0.0.2"}, third_{page, "127.0.0.3"};
};

// Debian's Firefox-ESR under openbox on an X server of its own, four tabs
// open, and capture running over the real platform, each start on a new
// profile. Firefox exposes its tree only once the session's accessibility is
// on (it asks at its start, and may not hear the answer in time under load).
class FirefoxTabsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* tool : {"Xvfb", "openbox", "xdotool", "firefox-esr"})
      if (!on_path(tool)) GTEST_SKIP() << tool << " is not installed (scripts/install-deps.sh)";
    if (!std::getenv("DBUS_SESSION_BUS_ADDRESS")) GTEST_SKIP() << "needs a session bus: run scripts/test-desktop.sh";
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    xvfb = spawn({"Xvfb", "-displayfd", std::to_string(ready[1]), "-noreset", "-nolisten", "tcp", "-screen", "0",
                  "1280x800x24"},
                 "", ready[1]);
    close(ready[1]);
    display = testkit::read_display_name(ready[0]);
    ASSERT_FALSE(display.empty()) << "Xvfb did not start";
    openbox = spawn({"openbox", "--sm-disable"}, display, -1, testkit::system_folders());
    ASSERT_TRUE(testkit::eventually([&] { return !xdo("getactivewindow 2>&1").starts_with("Your windowmanager"); }, 30s));
    ASSERT_TRUE(testkit::switch_session_accessibility_on());
    app.emplace();
    platform.emplace(display.c_str(), TAMRIX_ADDRESS_READER);
  }

  void TearDown() override {
    if (platform) capture.stop(*app, *platform);
    platform.reset();
    end(firefox);
    end(openbox);
    end(xvfb);
  }

  // Starts Firefox on a new profile with the four tabs, the first in front,
  // and answers its window.
  std::string start_firefox() {
    profile.emplace();
    // No first-run pages, updates or reports: nothing but the loopback pages.
    std::ofstream(profile->path() / "user.js")
        << "user_pref(\"browser.startup.homepage_override.mstone\", \"ignore\");\n"
           "user_pref(\"startup.homepage_welcome_url\", \"\");\n"
           "user_pref(\"browser.aboutwelcome.enabled\", false);\n"
           "user_pref(\"datareporting.policy.dataSubmissionEnabled\", false);\n"
           "user_pref(\"toolkit.telemetry.reportingpolicy.firstRun\", false);\n"
           "user_pref(\"browser.shell.checkDefaultBrowser\", false);\n"
           "user_pref(\"app.update.enabled\", false);\n"
           "user_pref(\"network.captive-portal-service.enabled\", false);\n"
           "user_pref(\"network.connectivity-service.enabled\", false);\n"
           "user_pref(\"browser.tabs.warnOnClose\", false);\n"
           "user_pref(\"browser.sessionstore.resume_from_crash\", false);\n"
           "user_pref(\"extensions.autoDisableScopes\", 15);\n";
    std::vector<std::string> args = {"firefox-esr", "--no-remote", "--profile", profile->path().string()};
    for (int i = 0; i < 4; ++i) args.push_back(pages.url(i));
    // In a container Firefox starts only with its sandboxes off and software GL.
    std::vector<std::pair<std::string, std::string>> env = {
        {"MOZ_DISABLE_CONTENT_SANDBOX", "1"}, {"MOZ_DISABLE_GMP_SANDBOX", "1"},
        {"MOZ_DISABLE_RDD_SANDBOX", "1"},     {"MOZ_DISABLE_SOCKET_PROCESS_SANDBOX", "1"},
        {"MOZ_DISABLE_GPU_SANDBOX", "1"},     {"MOZ_DISABLE_UTILITY_SANDBOX", "1"},
        {"LIBGL_ALWAYS_SOFTWARE", "1"},       {"NO_AT_BRIDGE", ""}};
    firefox = spawn(args, display, -1, env);
    std::string window;
    testkit::eventually([&] { return !(window = first_line(xdo("search --name 'Tab A'"))).empty(); }, 120s);
    return window;
  }

  // Firefox in front with capture running, until the first tab's row has
  // its address (it may come by its title while the address is read).
  void capture_in_firefox(std::string& window) {
    window = start_firefox();
    ASSERT_FALSE(window.empty()) << "Firefox showed no window";
    xdo("windowactivate --sync " + window);
    capture.start(*app, *platform);
    ASSERT_TRUE(testkit::eventually(
        [&] {
          const auto rows = tab_rows();
          return !rows.empty() && rows.back().first == "127.0.0.1";
        },
        60s))
        << "no address for the first tab";
  }

  static std::string first_line(const std::string& text) { return text.substr(0, text.find('\n')); }
  std::string xdo(const std::string& args) { return output_of("DISPLAY=" + display + " xdotool " + args); }
  std::string title_of(const std::string& window) { return first_line(xdo("getwindowname " + window)); }

  // The browser_tab rows in order: host, and the page title in the context.
  std::vector<std::pair<std::string, std::string>> tab_rows() {
    auto conn = app->state->get_connection();
    SQLite::Statement st(conn->db(),
                         "SELECT coalesce(sub_app, ''), coalesce(json_extract(sub_app_context, '$.title'), '') "
                         "FROM app_sessions WHERE session_type = 'browser_tab' ORDER BY id");
    std::vector<std::pair<std::string, std::string>> out;
    while (st.executeStep()) out.emplace_back(st.getColumn(0).getString(), st.getColumn(1).getString());
    return out;
  }

  // Tab `to` in front: clicked on the tab strip, or by Ctrl+Tab from the
  // tab before it; waits for the title only when told.
  void show(const std::string& window, int from, int to, bool click, bool wait) {
    if (click) {
      // The strip starts after the Firefox View button; four tabs share it.
      xdo("mousemove --window " + window + " " + std::to_string(tab_x(window, to)) + " 18 click 1");
    } else {
      ASSERT_EQ((from + 1) % 4, to);
      xdo("key ctrl+Tab");
    }
    if (!wait) return;
    ASSERT_TRUE(testkit::eventually([&] { return title_of(window).starts_with(Pages::title(to)); }, 30s))
        << "tab " << to << " did not come to the front: " << title_of(window);
  }

  int tab_x(const std::string& window, int i) {
    if (tab_width == 0) {
      // Tabs are as wide as the strip allows, up to 225 px.
      const std::string geometry = xdo("getwindowgeometry " + window);
      const auto at = geometry.find("Geometry: ");
      const int width = at == std::string::npos ? 1280 : std::stoi(geometry.substr(at + 10));
      tab_width = std::min(225, (width - 120) / 4);
    }
    return 46 + tab_width * i + tab_width / 2;
  }

  std::string display;
  pid_t xvfb = -1, openbox = -1, firefox = -1;
  int tab_width = 0;
  Pages pages;
  std::optional<testkit::TempDir> profile;
  std::optional<testkit::TestApp> app;
  std::optional<LinuxPlatform> platform;
  testkit::CaptureThreads capture;
};

// Every tab change used to be credited to the first tab's host: the reader
// took the first web area it met, and Firefox keeps one for every tab. Here
// 20 changes by Ctrl+Tab and by clicks, some 200 ms apart: each one a row
// of its own host, titled as the tab.
TEST_F(FirefoxTabsTest, EveryTabChangeIsARowOfItsOwnHost) {
  std::string window;
  ASSERT_NO_FATAL_FAILURE(capture_in_firefox(window));
  const size_t first = tab_rows().size() - 1;

  // Each change goes to a tab of the other host; clicks jump, keys step.
  struct Step {
    int to;
    bool click;
    bool quick;  // the next change follows 200 ms later
  };
  // A tab's first showing is no quick one: Firefox builds a tab's page for
  // readers only once it is first shown, and on a loaded machine a tab left
  // 200 ms later may not have it yet (its row then goes by its title).
  const Step steps[] = {{1, false, false}, {2, false, false}, {3, false, false}, {0, false, false}, {3, true, false},
                        {2, true, true},   {1, true, false},  {2, false, false}, {3, false, false}, {0, false, true},
                        {1, false, false}, {0, true, false},  {1, true, true},   {2, false, false}, {1, true, false},
                        {0, true, false},  {3, true, true},   {0, false, false}, {1, false, true},  {2, false, false}};
  std::vector<std::pair<std::string, std::string>> expected = {{"127.0.0.1", "Tab A"}};
  int at = 0;
  for (const auto& step : steps) {
    show(window, at, step.to, step.click, !step.quick);
    at = step.to;
    expected.emplace_back(Pages::host(at), Pages::title(at));
    // The user stays on a tab until its row is there, or moves on 200 ms later.
    if (step.quick) {
      std::this_thread::sleep_for(200ms);
    } else {
      ASSERT_TRUE(testkit::eventually([&] { return tab_rows().size() >= first + expected.size(); }, 30s))
          << "no row of its own for the change to " << Pages::title(at);
    }
  }
  ASSERT_TRUE(testkit::eventually([&] { return tab_rows().size() >= first + expected.size(); }, 30s));
  ASSERT_EQ(app->call("tracker_stop").value(), true);
  // The context names the window's title: the page's, then the browser's.
  auto rows = tab_rows();
  rows.erase(rows.begin(), rows.begin() + static_cast<std::ptrdiff_t>(first));
  for (auto& [host, title] : rows) title = title.substr(0, title.find(" \u2014 "));
  EXPECT_EQ(rows, expected);
}

// A tab left within 200 ms went by its title most times on a loaded
// machine, or, when its read ended after the next change, by the next tab's
// host: the read took the page in front when it ran. Every read now takes
// the page its change's title names. Here each tab is shown once (Firefox
// builds a tab's page for readers at its first showing), then each tab is
// left as soon as it is in front, and each row is its own tab's: by its host,
// or by its title when no read found its page, never by another's host.
TEST_F(FirefoxTabsTest, AQuickVisitNeverTakesAnotherTabsHost) {
  std::string window;
  ASSERT_NO_FATAL_FAILURE(capture_in_firefox(window));
  for (int i = 1; i <= 4; ++i) {
    show(window, i - 1, i % 4, false, true);
    ASSERT_TRUE(testkit::eventually([&] { return tab_rows().back().first == Pages::host(i % 4); }, 30s))
        << "no address for " << Pages::title(i % 4);
  }
  const size_t first = tab_rows().size();

  // Ctrl+Tab steps, clicks jump; each tab is left as soon as its title is
  // in front, the last one stayed on until its row.
  const struct {
    int to;
    bool click;
  } steps[] = {{1, false}, {2, false}, {3, false}, {1, true}, {2, false}, {0, true},
               {3, true},  {0, false}, {2, true},  {3, false}, {1, true}, {2, false}};
  int at = 0;
  for (const auto& step : steps) {
    ASSERT_NO_FATAL_FAILURE(show(window, at, step.to, step.click, true));
    at = step.to;
  }
  ASSERT_TRUE(testkit::eventually(
      [&] {
        const auto rows = tab_rows();
        return rows.size() > first && rows.back().first == Pages::host(at);
      },
      60s))
      << "no row with its address for the tab stayed on, " << Pages::title(at);
  ASSERT_EQ(app->call("tracker_stop").value(), true);
  auto rows = tab_rows();
  rows.erase(rows.begin(), rows.begin() + static_cast<std::ptrdiff_t>(first));
  int by_host = 0;
  for (const auto& [host, title] : rows) {
    const int tab = Pages::tab_of(title);
    ASSERT_GE(tab, 0) << "a row of no tab: " << host << " / " << title;
    EXPECT_TRUE(host == Pages::host(tab) || host == title.substr(0, title.find(" \u2014 ")))
        << title << " went by " << host;
    by_host += host == Pages::host(tab);
  }
  std::cout << rows.size() << " rows for " << std::size(steps) << " changes, " << by_host << " by their host\n";

  // The same asked outright, with another tab in front: each title's own
  // page, and none for a title no tab bears.
  const int64_t pid = std::stoll("0" + first_line(xdo("getwindowpid " + window)));
  ASSERT_GT(pid, 0);
  for (int i = 0; i < 4; ++i) {
    const Application asked{"Firefox", "org.mozilla.firefox", pid, {}, Pages::title(i) + " \u2014 Mozilla Firefox"};
    EXPECT_EQ(platform->window_address(asked), pages.url(i)) << Pages::title(i) << " with " << Pages::title(at) << " in front";
  }
  EXPECT_EQ(platform->window_address({"Firefox", "org.mozilla.firefox", pid, {}, "Tab Z \u2014 Mozilla Firefox"}),
            std::nullopt);
}

// Five starts, each on a new profile: each gives its first tab's host, and
// the next tab's. Firefox joins the accessibility bus only if it finds the bus
// when it starts, so a run that shares its bus with another loses addresses.
TEST_F(FirefoxTabsTest, EveryStartGivesAddresses) {
  capture.start(*app, *platform);
  for (int start = 0; start < 5; ++start) {
    SCOPED_TRACE(start);
    const size_t before = tab_rows().size();
    const std::string window = start_firefox();
    ASSERT_FALSE(window.empty()) << "Firefox showed no window";
    xdo("windowactivate --sync " + window);
    ASSERT_TRUE(testkit::eventually(
        [&] {
          const auto rows = tab_rows();
          return rows.size() > before && rows.back().first == "127.0.0.1";
        },
        60s))
        << "no address for the first tab";
    show(window, 0, 1, false, true);
    ASSERT_TRUE(testkit::eventually([&] { return tab_rows().back().first == "localhost"; }, 30s));
    end(firefox);
    firefox = -1;
  }
}

}  // namespace
}  // namespace tamrix::platform::linux
