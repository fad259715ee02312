#include <gtest/gtest.h>

#include "platform/app_identity.h"
#include "services/pomodoro_timer/blocking.h"

using namespace tamrix::services::pomodoro_timer;
using tamrix::Json;

namespace {

PomodoroTimer timer_with(std::string status, std::vector<PomodoroAllowedTarget> targets) {
  PomodoroTimer t;
  t.state.status = std::move(status);
  for (const auto& target : targets) {
    if (target.type == "app") t.allowed_apps.insert(target.value);
    if (target.type == "category") t.allowed_categories.insert(ascii_lower(target.value));
  }
  t.state.config.allowed_targets = std::move(targets);
  return t;
}

TEST(PomodoroBlocking, DecisionTable) {
  const std::vector<PomodoroAllowedTarget> allow = {
      {"app", "org.mozilla.firefox", "Firefox", std::vector<std::string>{"docs.rs"}},
      {"app", "com.microsoft.VSCode", "Code", std::nullopt},
      {"app", "org.gnome.Terminal", "Terminal", std::vector<std::string>{}},
      {"category", "Development", "Development", std::nullopt},
      {"App", "com.spotify.client", "Spotify", std::nullopt},
  };
  struct Case {
    const char* status;
    const char* bundle_id;
    std::optional<std::string> sub_app;
    const char* category;
    bool blocked;
    const char* why;
  } cases[] = {
      {"idle", "com.spotify.client", std::nullopt, "Entertainment", false, "idle blocks nothing"},
      {"paused", "com.spotify.client", std::nullopt, "Entertainment", false, "paused blocks nothing"},
      {"Running", "com.spotify.client", std::nullopt, "Entertainment", false, "status texts are exact"},
      {"break", "com.microsoft.VSCode", std::nullopt, "Development", true, "a break covers allowed apps too"},
      {"completed", "com.microsoft.VSCode", std::nullopt, "Development", true, "so does a completed pomodoro"},
      {"break", "com.tamrix.app", std::nullopt, "Other", false, "never this program"},
      {"break", "com.tamrix.anything", std::nullopt, "Other", false, "nor a build of ours"},
      {"break", "dev.tamrix", std::nullopt, "Other", false, "dev build"},
      {"break", "org.example.tamrix-helper", std::nullopt, "Other", false, "contains tamrix"},
      {"break", "Tamrix", std::nullopt, "Other", false, "unpackaged shell build"},
      {"break", "com.apple.finder", std::nullopt, "Other", false, "macOS system app"},
      {"running", "org.mozilla.firefox", "docs.rs", "Productivity", false, "allowed domain"},
      {"running", "org.mozilla.firefox", "news.example", "Development", true, "other domain, category not consulted"},
      {"running", "org.mozilla.firefox", std::nullopt, "Development", true, "no known domain"},
      {"running", "org.mozilla.firefox", "DOCS.RS", "Productivity", true, "sub-targets compare exactly"},
      {"running", "com.microsoft.VSCode", "any-project", "Other", false, "whole app allowed"},
      {"running", "org.gnome.Terminal", std::nullopt, "Development", true, "empty sub-target list blocks everywhere"},
      {"running", "org.jetbrains.clion", std::nullopt, "development", false, "allowed category, any case"},
      {"running", "org.jetbrains.clion", std::nullopt, "DEVELOPMENT", false, "allowed category, upper case"},
      {"running", "com.spotify.client", std::nullopt, "Entertainment", true, "type \"App\" allows nothing"},
      {"running", "com.valvesoftware.Steam", std::nullopt, "Games", true, "not on the list"},
  };
  for (const auto& c : cases) {
    const auto t = timer_with(c.status, allow);
    EXPECT_EQ(should_block_app(t, c.bundle_id, c.sub_app, c.category), c.blocked) << c.why;
  }
  EXPECT_TRUE(should_block_app(timer_with("running", {}), "org.example.app", std::nullopt, "Development"))
      << "an empty allow list blocks everything during focus";
}

// The Linux system windows used to be listed by lower-case names the platform
// never reports: a GTK window without a desktop file is reported by its
// capitalised class, and known settings apps as System Preferences.
TEST(PomodoroBlocking, BreakNeverCoversLinuxSystemWindowsAsThePlatformReportsThem) {
  struct Window {
    const char* desktop_id;  // "" when no desktop file matched the window
    const char* wm_class;
    const char* wm_instance;
    bool blocked;
  } windows[] = {
      {"org.gnome.Settings", "Gnome-control-center", "gnome-control-center", false},
      {"", "systemsettings", "systemsettings", false},
      {"", "Xfce4-settings-manager", "xfce4-settings-manager", false},
      {"xfce-settings-manager", "Xfce4-settings-manager", "xfce4-settings-manager", false},
      {"", "Polkit-gnome-authentication-agent-1", "polkit-gnome-authentication-agent-1", false},
      {"org.kde.polkit-kde-authentication-agent-1", "polkit-kde-authentication-agent-1",
       "polkit-kde-authentication-agent-1", false},
      {"", "Lxpolkit", "lxpolkit", false},
      {"", "Gnome-screensaver", "gnome-screensaver", false},
      {"", "Xfce4-screensaver", "xfce4-screensaver", false},
      {"", "Light-locker", "light-locker", false},
      {"", "XScreenSaver", "xscreensaver", false},
      {"", "Steam", "steam", true},
  };
  const auto on_break = timer_with("break", {});
  for (const auto& w : windows) {
    const std::string id = tamrix::platform::application_identity(w.desktop_id, w.wm_class, w.wm_instance);
    EXPECT_EQ(should_block_app(on_break, id, std::nullopt, "Other"), w.blocked) << id;
  }
}

TEST(PomodoroBlocking, PayloadKeysAreAlphabeticalAndSubAppOnlyForApps) {
  const Json app = blocked_payload_to_json({"Firefox", "org.mozilla.firefox", false, 90, "running", true, std::nullopt});
  EXPECT_EQ(app.dump(),
            R"({"appName":"Firefox","bundleId":"org.mozilla.firefox","isLongBreak":false,"remainingSeconds":90,"status":"running","subApp":null})");
  const Json screen = blocked_payload_to_json(screen_payload("Break Time", "break", 300, true));
  EXPECT_FALSE(screen.contains("subApp"));
}

}  // namespace
