// What sway's get_tree answer is read as: the windows of every workspace,
// tiled and floating, with the process, the X identity of an XWayland one,
// and the content's place on screen.
#include "platform/wayland/sway_tree.h"

#include <gtest/gtest.h>

namespace tamrix::platform::wayland {
namespace {

// Shortened from a headless sway 1.7 with a foot window tiled and an xterm floating.
constexpr const char* kTree = R"({
  "type": "root", "name": "root", "nodes": [{
    "type": "output", "name": "HEADLESS-1", "nodes": [{
      "type": "workspace", "name": "1", "focused": false,
      "nodes": [{
        "type": "con", "name": "Notes", "pid": 41, "app_id": "tamrix-notes", "shell": "xdg_shell", "focused": true,
        "rect": {"x": 0, "y": 0, "width": 640, "height": 720},
        "window_rect": {"x": 2, "y": 24, "width": 636, "height": 694}
      }],
      "floating_nodes": [{
        "type": "floating_con", "name": "X terminal", "pid": 42, "app_id": null, "shell": "xwayland",
        "window": 2097166, "window_properties": {"class": "TamrixProbeX", "instance": "xterm", "title": "X terminal"},
        "focused": false, "rect": {"x": 100, "y": 50, "width": 400, "height": 300}
      }]
    }]
  }]
})";

TEST(SwayTree, NamesEveryWindowWithItsProcessAndPlaceAndAnXWaylandOneByItsXIdentity) {
  const auto views = views_of_tree(Json::parse(kTree));
  ASSERT_EQ(views.size(), 2u);
  // The workspace and output above them have no process: not windows.
  const auto& notes = views[0];
  EXPECT_EQ(notes.pid, 41);
  EXPECT_FALSE(notes.xwayland);
  EXPECT_TRUE(notes.focused);
  EXPECT_EQ(toplevel_app_id(notes), "tamrix-notes");
  // The content, inside the border and title bar sway draws.
  EXPECT_EQ(notes.frame.x, 2);
  EXPECT_EQ(notes.frame.y, 24);
  EXPECT_EQ(notes.frame.width, 636);
  EXPECT_EQ(notes.frame.height, 694);

  const auto& xterm = views[1];
  EXPECT_TRUE(xterm.xwayland);
  EXPECT_EQ(xterm.x_window, 2097166u);
  EXPECT_EQ(xterm.x_instance, "xterm");
  // Its app id is null: it goes by its X class, as foreign-toplevel names it.
  EXPECT_EQ(toplevel_app_id(xterm), "TamrixProbeX");
  EXPECT_EQ(xterm.title, "X terminal");
  // Without a window_rect the frame is the container's.
  EXPECT_EQ(xterm.frame.x, 100);
  EXPECT_EQ(xterm.frame.width, 400);
}

TEST(SwayTree, ReadsNothingOutOfAnswersOfAnotherShape) {
  for (const char* text : {"[]", "{}", R"({"nodes": {"pid": 1}})", R"({"nodes": [{"pid": "7", "app_id": 3}]})"})
    EXPECT_TRUE(views_of_tree(Json::parse(text)).empty()) << text;
}

}  // namespace
}  // namespace tamrix::platform::wayland
