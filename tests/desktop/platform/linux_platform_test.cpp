// gtest first: Xlib defines None, Bool and Status as macros.
#include <gtest/gtest.h>

#include "platform/linux/icons.h"
#include "platform/linux/linux_platform.h"

#include <X11/Xatom.h>
#include <gdk-pixbuf/gdk-pixbuf.h>
#include <unistd.h>

#include <thread>

#include "support/log.h"
#include "support/test_state.h"
#include "x_client.h"

namespace tamrix::platform::linux {
namespace {

using testkit::WindowSpec;
using testkit::XClient;
using namespace std::chrono_literals;

const uint32_t kOwnPid = static_cast<uint32_t>(getpid());

class LinuxPlatformTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!testkit::have_display()) GTEST_SKIP() << "needs an X display: run scripts/test-desktop.sh";
    x.emplace();
    x->clear_root();
  }

  std::vector<Change> changes(LinuxPlatform& p, size_t count, std::chrono::milliseconds timeout = 3s) {
    std::vector<Change> out;
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (out.size() < count && std::chrono::steady_clock::now() < deadline)
      EXPECT_TRUE(p.wait_for_changes([&](const Change& c) { out.push_back(c); }, 100ms));
    return out;
  }

  std::optional<XClient> x;
};

// What capture's observer relies on: activations of any application, and
// window and title changes only of the application it watches.
TEST_F(LinuxPlatformTest, ChangesArriveForTheWatchedApplication) {
  const Window editor = x->create_window({"probe-editor", "ProbeEditor", 40001, "one.txt"});
  const Window code = x->create_window({"code", "Code", 40002, "main.cpp"});
  x->set_active(editor);
  LinuxPlatform p;
  const auto front = p.front_application();
  ASSERT_TRUE(front);
  EXPECT_EQ(front->bundle_id, "tamrix-probe-editor");
  EXPECT_EQ(front->name, "Probe Editor");
  EXPECT_EQ(front->pid, 40001);
  p.watch_application(40001, false);
  auto got = changes(p, 1);  // the first wait names the front
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].kind, Change::Kind::AppActivated);
  EXPECT_EQ(got[0].app.pid, 40001);

  x->set_title(editor, "two.txt");
  got = changes(p, 1);
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].kind, Change::Kind::TitleChanged);
  EXPECT_EQ(got[0].title, "two.txt");

  x->set_active(code);
  got = changes(p, 1);
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].kind, Change::Kind::AppActivated);
  EXPECT_EQ(got[0].app.bundle_id, "com.microsoft.VSCode");
  EXPECT_EQ(got[0].app.pid, 40002);

  // Until capture moves the watch, the new application's titles are not its concern.
  x->set_title(code, "other.cpp");
  EXPECT_TRUE(changes(p, 1, 300ms).empty());
  p.watch_application(40002, false);
  x->set_title(code, "third.cpp");
  got = changes(p, 1);
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].title, "third.cpp");
}

TEST_F(LinuxPlatformTest, ShutDownEndsTheWaitForGood) {
  LinuxPlatform p;
  std::thread([&] {
    std::this_thread::sleep_for(100ms);
    p.shut_down();
  }).detach();
  while (p.wait_for_changes([](const Change&) {}, 5s)) {
  }
  EXPECT_FALSE(p.wait_for_changes([](const Change&) {}, 10ms));
}

// The pomodoro asks which application the user was in while the program's
// own window is in front; docks, dialogs, hidden windows and our own
// windows are never the answer.
TEST_F(LinuxPlatformTest, TopmostForeignApplicationSkipsOwnHiddenAndNonNormalWindows) {
  const Window code = x->create_window({"code", "Code", 40002, "main.cpp"});
  const Window dialog = x->create_window({"zzapp", "Zzapp", 40004, "Save?", "_NET_WM_WINDOW_TYPE_DIALOG"});
  const Window dock = x->create_window({"panel", "Panel", 40005, "panel", "_NET_WM_WINDOW_TYPE_DOCK"});
  const Window hidden = x->create_window({"chromium", "Chromium", 40003, "minimised"});
  x->set_hidden(hidden);
  const Window own = x->create_window({"tamrix", "Tamrix", kOwnPid, "Tamrix"});
  x->set_client_lists({code, dialog, dock, hidden, own});
  x->set_active(own);
  LinuxPlatform p;
  auto top = p.topmost_foreign_application();
  ASSERT_TRUE(top);
  EXPECT_EQ(top->bundle_id, "com.microsoft.VSCode");
  EXPECT_EQ(top->pid, 40002);
  EXPECT_EQ(p.front_application()->bundle_id, "com.tamrix.app");

  const Window above = x->create_window({"zzapp", "Zzapp", 40006, "on top", "_NET_WM_WINDOW_TYPE_NORMAL"});
  x->set_client_lists({code, dialog, dock, hidden, own, above});
  top = p.topmost_foreign_application();
  ASSERT_TRUE(top);
  EXPECT_EQ(top->bundle_id, "Zzapp");

  x->set_client_lists({own});
  EXPECT_FALSE(p.topmost_foreign_application());
}

// The tracker keeps one entry per running application; a panel of the
// desktop is not one.
TEST_F(LinuxPlatformTest, RunningApplicationsNameEachApplicationOnce) {
  const Window a = x->create_window({"code", "Code", 40002, "a.cpp"});
  const Window b = x->create_window({"code", "Code", 40002, "b.cpp"});
  const Window c = x->create_window({"probe-editor", "ProbeEditor", 40001, "x"});
  const Window own = x->create_window({"tamrix", "Tamrix", kOwnPid, "Tamrix"});
  const Window panel = x->create_window({"panel", "Panel", 40005, "panel", "_NET_WM_WINDOW_TYPE_DOCK"});
  x->set_client_lists({a, b, c, own, panel});
  LinuxPlatform p;
  std::vector<std::string> ids;
  for (const auto& app : p.running_applications()) ids.push_back(app.bundle_id);
  EXPECT_EQ(ids, (std::vector<std::string>{"com.microsoft.VSCode", "tamrix-probe-editor", "com.tamrix.app"}));
}

// The title and frame of a process's window, whether or not it is in front.
TEST_F(LinuxPlatformTest, FocusedWindowOfAProcessGivesTitleAndFrame) {
  const Window back = x->create_window({"code", "Code", 40002, "back.cpp", std::nullopt, 30, 40, 800, 600});
  const Window front = x->create_window({"zzapp", "Zzapp", 40004, "front"});
  x->set_client_lists({back, front});
  x->set_active(front);
  LinuxPlatform p;
  EXPECT_EQ(p.focused_window_title(40004), "front");
  EXPECT_EQ(p.focused_window_title(40002), "back.cpp");
  EXPECT_EQ(p.focused_window_title(49999), std::nullopt);
  const auto layout = p.focused_window_layout(40002);
  ASSERT_TRUE(layout);
  EXPECT_EQ(layout->frame.x, 30);
  EXPECT_EQ(layout->frame.y, 40);
  EXPECT_EQ(layout->frame.width, 800);
  EXPECT_EQ(layout->frame.height, 600);
  EXPECT_FALSE(layout->parts);  // the page area then falls back to the toolbar height
}

// The activation carries the front window as the watch read it; the layout
// read takes that window. Looked up again by process id, it was another
// window of the same program whenever the front had moved on meanwhile
// (here: the user went to another program, a second window of the first on
// top of the stack), and the title was read twice more.
TEST_F(LinuxPlatformTest, AnActivationCarriesItsWindowAndTheLayoutReadTakesIt) {
  const Window first = x->create_window({"code", "Code", 40002, "first.cpp", std::nullopt, 30, 40, 800, 600});
  const Window other = x->create_window({"zzapp", "Zzapp", 40004, "other"});
  x->set_client_lists({first, other});
  x->set_active(first);
  LinuxPlatform p;
  auto got = changes(p, 1);
  ASSERT_EQ(got.size(), 1u);
  ASSERT_EQ(got[0].kind, Change::Kind::AppActivated);
  const Application activated = got[0].app;
  EXPECT_EQ(activated.window_title, "first.cpp");
  EXPECT_EQ(activated.window, static_cast<uint64_t>(first));

  const Window second = x->create_window({"code", "Code", 40002, "second.cpp", std::nullopt, 500, 300, 400, 200});
  x->set_client_lists({first, second, other});
  x->set_active(other);
  const auto layout = p.window_layout(activated);
  ASSERT_TRUE(layout);
  EXPECT_EQ(layout->frame.x, 30);
  EXPECT_EQ(layout->frame.width, 800);
  EXPECT_EQ(p.focused_window_layout(40002)->frame.x, 500);  // what the look-up by process finds
  // A change that names no window still looks it up.
  EXPECT_EQ(p.window_layout(Application{"Code", "com.microsoft.VSCode", 40002})->frame.x, 500);
}

// Titles were cut at 64 KiB, which changed how they parse: the project name
// and the browser suffix sit at the end.
TEST_F(LinuxPlatformTest, LongTitlesAreReadWhole) {
  const std::string title = std::string(200'000, 'x') + " \u2014 alpha \u2014 Visual Studio Code";
  const Window code = x->create_window({"code", "Code", 40002, title});
  x->set_client_lists({code});
  x->set_active(code);
  LinuxPlatform p;
  EXPECT_EQ(p.focused_window_title(40002), title);
  x->set_text_property(code, "_NET_WM_NAME", "STRING", title);  // the type some tools use
  EXPECT_EQ(p.focused_window_title(40002), title);
}

// app_focus: the request goes to the window manager as an EWMH message.
TEST_F(LinuxPlatformTest, ActivationIsRequestedFromTheWindowManager) {
  const Window code = x->create_window({"code", "Code", 40002, "main.cpp"});
  x->set_client_lists({code});
  // Play the window manager: only it receives requests sent to the root.
  XSelectInput(x->display(), x->root(), SubstructureRedirectMask | SubstructureNotifyMask);
  x->sync();
  LinuxPlatform p;
  EXPECT_FALSE(p.activate_application("org.example.NotRunning"));
  ASSERT_TRUE(p.activate_application("com.microsoft.VSCode"));
  bool requested = false;
  testkit::eventually([&] {
    while (XPending(x->display())) {
      XEvent e;
      XNextEvent(x->display(), &e);
      if (e.type == ClientMessage && e.xclient.message_type == x->atom("_NET_ACTIVE_WINDOW"))
        requested = e.xclient.window == code && e.xclient.data.l[0] == 2;
    }
    return requested;
  });
  EXPECT_TRUE(requested);
}

// The app_get_icon command over the real platform: the desktop entry's
// icon is written to the icons folder as a PNG.
TEST_F(LinuxPlatformTest, IconOfAnApplicationWithADesktopEntryIsWrittenAsPng) {
  testkit::TestApp app;
  LinuxPlatform p;
  std::optional<lib::Reply> reply;
  lib::dispatch(lib::command_table(),
                {"app_get_icon", {{"bundleId", "tamrix-probe-editor"}}, "main", [&](lib::Reply r) { reply = r; }},
                app.shell, app.state.get(), &p);
  app.shell.drain();
  ASSERT_TRUE(reply);
  ASSERT_TRUE(reply->value().is_string()) << reply->value() << reply->error();
  const std::string path = reply->value().get<std::string>();
  EXPECT_EQ(std::filesystem::path(path), app.state->icons_dir / "tamrix-probe-editor.png");
  GdkPixbuf* icon = gdk_pixbuf_new_from_file(path.c_str(), nullptr);
  ASSERT_TRUE(icon);
  EXPECT_EQ(gdk_pixbuf_get_width(icon), 128);
  const guchar* pixel = gdk_pixbuf_get_pixels(icon);
  EXPECT_EQ(pixel[0], 0xff);  // the fixture's red
  EXPECT_EQ(pixel[1], 0x00);
  g_object_unref(icon);
}

// Applications without an entry still show the icon their window carries.
TEST_F(LinuxPlatformTest, WindowIconIsTheFallback) {
  const Window w = x->create_window({"iconic", "Iconic", 40010, "x"});
  std::vector<unsigned long> items = {2, 2, 0xff00ff00, 0xff00ff00, 0xff00ff00, 0xff00ff00, 3, 3};
  items.insert(items.end(), 9, 0x800000ffUL);  // the larger one: half-transparent blue
  x->set_cardinals(w, "_NET_WM_ICON", items);
  x->set_client_lists({w});
  LinuxPlatform p;
  const auto png = p.application_icon_png("Iconic");
  ASSERT_TRUE(png);
  GdkPixbufLoader* loader = gdk_pixbuf_loader_new();
  ASSERT_TRUE(gdk_pixbuf_loader_write(loader, png->data(), png->size(), nullptr));
  ASSERT_TRUE(gdk_pixbuf_loader_close(loader, nullptr));
  GdkPixbuf* icon = gdk_pixbuf_loader_get_pixbuf(loader);
  ASSERT_TRUE(icon);
  EXPECT_EQ(gdk_pixbuf_get_width(icon), 3);
  const guchar* pixel = gdk_pixbuf_get_pixels(icon);
  EXPECT_EQ(pixel[2], 0xff);
  EXPECT_EQ(pixel[3], 0x80);
  g_object_unref(loader);
  EXPECT_FALSE(p.application_icon_png("org.example.NotRunning"));
}

}  // namespace

// Items that a window may set to anything: sizes past the data, absurd
// sizes, nothing at all.
TEST(WindowIcon, MalformedIconDataGivesNothingOrTheWellFormedPart) {
  EXPECT_FALSE(window_icon_png({}));
  EXPECT_FALSE(window_icon_png({5000, 5000, 1}));
  EXPECT_FALSE(window_icon_png({4, 4, 1, 2, 3}));
  EXPECT_FALSE(window_icon_png({0, 7}));
  EXPECT_TRUE(window_icon_png({1, 1, 0xffffffff, 9999, 9999, 1}));
}

// In a Wayland session (or with no X server at all) nothing is in front,
// capture keeps waiting, and the permission check says why.
TEST(LinuxPlatformWithoutDisplay, NothingIsInFrontAndThePermissionIsRefusedWithAReason) {
  log::Capture logs("warn");
  LinuxPlatform p(":97");
  EXPECT_FALSE(p.front_application());
  EXPECT_TRUE(p.running_applications().empty());
  EXPECT_FALSE(p.focused_window_title(1));
  EXPECT_EQ(p.idle_ms(), 0);
  EXPECT_FALSE(p.start_input());
  EXPECT_FALSE(p.activate_application("com.microsoft.VSCode"));
  EXPECT_FALSE(p.permitted());
  EXPECT_FALSE(p.permitted());
  int reasons = 0;
  for (const auto& line : logs.lines()) reasons += line.find("No X11 display could be opened") != std::string::npos;
  EXPECT_EQ(reasons, 1);
  EXPECT_TRUE(p.wait_for_changes([](const Change&) { ADD_FAILURE(); }, 50ms));
  p.shut_down();
  EXPECT_FALSE(p.wait_for_changes([](const Change&) {}, 50ms));
}

}  // namespace tamrix::platform::linux
