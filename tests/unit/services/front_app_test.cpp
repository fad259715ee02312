#include "services/front_app.h"

#include <gtest/gtest.h>

#include "support/fake_platform.h"

using namespace tamrix;
using platform::Application;

namespace {

TEST(TopmostForeignApp, NeverThisProgramNorAnApplicationWithoutIdentity) {
  const Application firefox{"Firefox", "org.mozilla.firefox", 7, std::nullopt};
  const Application ours{"Tamrix", "com.tamrix.app", 1, std::nullopt};
  const Application nameless{"", "org.gnome.Terminal", 8, std::nullopt};
  const Application anonymous{"xterm", "", 9, std::nullopt};
  struct Case {
    const char* what;
    std::optional<Application> front, topmost;
    std::optional<std::string> name, bundle;
  } cases[] = {
      {"a foreign front application", firefox, ours, "Firefox", "org.mozilla.firefox"},
      {"ours in front: the window below", ours, firefox, "Firefox", "org.mozilla.firefox"},
      {"a development build of ours in front", Application{"x", "dev.tamrix.x", 2, {}}, firefox, "Firefox",
       "org.mozilla.firefox"},
      {"nothing in front", std::nullopt, firefox, "Firefox", "org.mozilla.firefox"},
      {"a front application without identity", anonymous, firefox, "Firefox", "org.mozilla.firefox"},
      {"a nameless front application", nameless, std::nullopt, "Unknown", "org.gnome.Terminal"},
      {"ours below as well", ours, ours, std::nullopt, std::nullopt},
      {"an application without identity below", ours, anonymous, std::nullopt, std::nullopt},
      {"nothing anywhere", std::nullopt, std::nullopt, std::nullopt, std::nullopt},
  };
  for (const auto& c : cases) {
    testkit::FakePlatform desktop;
    desktop.set_front(c.front);
    desktop.set_topmost(c.topmost);
    const auto found = services::get_topmost_non_tamrix_app(&desktop);
    ASSERT_EQ(found.has_value(), c.bundle.has_value()) << c.what;
    if (found) {
      EXPECT_EQ(found->bundle_id, *c.bundle) << c.what;
      EXPECT_EQ(found->name, *c.name) << c.what;
    }
  }
  EXPECT_FALSE(services::get_topmost_non_tamrix_app(nullptr));
}

}  // namespace
