#include <gtest/gtest.h>

#include "support/log.h"
#include "support/test_state.h"
#include "types/settings.h"

using namespace tamrix;
using namespace tamrix::types;

namespace {

const char* kDefaultsFile =
    "{\n  \"trackKeystrokes\": true,\n  \"trackMouseClicks\": true,\n  \"launchAtLogin\": false,\n"
    "  \"idleTimeoutMs\": 300000,\n  \"breakReminderMs\": 0,\n  \"onboardingCompleted\": false\n}";

TEST(SettingsFile, LoadFallsBackWholeOnAnyFault) {
  struct Case {
    const char* name;
    std::string text;
    AppSettings expected;
    const char* warning;  // nullptr: no warning
  };
  AppSettings edited;
  edited.track_keystrokes = false;
  edited.idle_timeout_ms = 60000;
  AppSettings clamped;
  clamped.idle_timeout_ms = 0;
  clamped.break_reminder_ms = 0;
  const std::string edited_text =
      R"({"trackKeystrokes": false, "trackMouseClicks": true, "launchAtLogin": false, "idleTimeoutMs": 60000, "breakReminderMs": 0, "onboardingCompleted": false})";
  const Case cases[] = {
      {"valid hand-edited file", edited_text, edited, nullptr},
      {"extra key ignored", R"({"x": 1, )" + edited_text.substr(1), edited, nullptr},
      {"array form", "[false, true, false, 60000, 0, false]", edited, nullptr},
      {"negative durations clamped", R"({"trackKeystrokes": true, "trackMouseClicks": true, "launchAtLogin": false, "idleTimeoutMs": -1, "breakReminderMs": -5, "onboardingCompleted": false})", clamped, nullptr},
      {"missing key", R"({"trackKeystrokes": false, "trackMouseClicks": true, "launchAtLogin": false, "idleTimeoutMs": 1, "onboardingCompleted": false})", {}, "Failed to parse settings: missing field `breakReminderMs`"},
      {"duplicate key", R"({"trackKeystrokes": false, "trackKeystrokes": false, "trackMouseClicks": true, "launchAtLogin": false, "idleTimeoutMs": 1, "breakReminderMs": 0, "onboardingCompleted": false})", {}, "Failed to parse settings: duplicate key `trackKeystrokes`"},
      {"short array", "[true, true]", {}, "struct AppSettings with 6 elements"},
      {"fraction", R"({"trackKeystrokes": true, "trackMouseClicks": true, "launchAtLogin": false, "idleTimeoutMs": 1.5, "breakReminderMs": 0, "onboardingCompleted": false})", {}, "Failed to parse settings: invalid type: floating point `1.5`, expected i64"},
      {"number as switch", R"({"trackKeystrokes": 1, "trackMouseClicks": true, "launchAtLogin": false, "idleTimeoutMs": 1, "breakReminderMs": 0, "onboardingCompleted": false})", {}, "expected a boolean"},
      {"junk after the object", std::string(kDefaultsFile) + "x", {}, "Failed to parse settings: "},
      {"empty file", "", {}, "Failed to parse settings: "},
      {"cut short", std::string(kDefaultsFile).substr(0, 40), {}, "Failed to parse settings: "},
      {"invalid UTF-8", "{\"\xff\": 1}", {}, "Failed to read settings file: stream did not contain valid UTF-8"},
  };
  for (const auto& c : cases) {
    testkit::TempDir dir;
    testkit::write_text(dir / "settings.json", c.text);
    log::Capture capture("warn");
    EXPECT_EQ(load_settings(dir / "settings.json"), c.expected) << c.name;
    if (c.warning) {
      EXPECT_TRUE(capture.contains(c.warning)) << c.name << ": " << (capture.lines().empty() ? "" : capture.lines()[0]);
    } else {
      EXPECT_TRUE(capture.lines().empty()) << c.name;
    }
    EXPECT_EQ(testkit::read_text(dir / "settings.json"), c.text) << c.name << ": the file is left alone";
  }
}

TEST(SettingsFile, MissingFileGivesDefaultsAndIsNotCreated) {
  testkit::TempDir dir;
  log::Capture capture("debug");
  EXPECT_EQ(load_settings(dir / "settings.json"), AppSettings{});
  EXPECT_FALSE(std::filesystem::exists(dir / "settings.json"));
  EXPECT_TRUE(capture.lines().empty());
}

TEST(SettingsFile, AFolderInPlaceOfTheFileIsAReadFailureNotAParseFailure) {
  testkit::TempDir dir;
  std::filesystem::create_directories(dir / "settings.json");
  log::Capture capture("warn");
  EXPECT_EQ(load_settings(dir / "settings.json"), AppSettings{});
  EXPECT_EQ(capture.lines(), std::vector<std::string>{"WARN tamrix_lib::types::settings: Failed to read settings file: "
                                                      "Is a directory"});
}

TEST(SettingsFile, SaveWritesTheExactFormatAndLeavesNoTemporaryFile) {
  testkit::TempDir dir;
  ASSERT_FALSE(save_settings(AppSettings{}, dir / "settings.json"));
  EXPECT_EQ(testkit::read_text(dir / "settings.json"), kDefaultsFile);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
}

TEST(SettingsCommands, GetSetAndErrors) {
  testkit::TestApp app;
  auto all = app.call("settings_get_all");
  ASSERT_TRUE(all.is_ok());
  EXPECT_EQ(support::to_json_text(all.value()),
            R"({"trackKeystrokes":true,"trackMouseClicks":true,"launchAtLogin":false,"idleTimeoutMs":300000,"breakReminderMs":0,"onboardingCompleted":false})");
  EXPECT_FALSE(std::filesystem::exists(app.dir / "settings.json"));

  struct Case {
    const char* key;
    Json value;
    bool ok;
  } cases[] = {
      {"idleTimeoutMs", 60000, true},     {"breakReminderMs", -5, true},  {"trackKeystrokes", false, true},
      {"idleTimeoutMs", 1.5, false},      {"idleTimeoutMs", "60000", false},
      {"trackKeystrokes", 1, false},      {"TrackKeystrokes", true, false},
      {"idleTimeoutMs", 9223372036854775808ull, false},
      {"onboardingCompleted", nullptr, false},
  };
  for (const auto& c : cases) {
    auto r = app.call("settings_set", {{"key", c.key}, {"value", c.value}});
    EXPECT_EQ(r.is_ok(), c.ok) << c.key << " " << c.value.dump();
    if (!c.ok) {
      EXPECT_EQ(r.error(), std::string("Failed to set setting '") + c.key + "'");
    }
  }
  EXPECT_EQ(app.call("settings_get", {{"key", "idleTimeoutMs"}}).value(), 60000);
  EXPECT_EQ(app.call("settings_get", {{"key", "idletimeoutms"}}).error(), "Setting 'idletimeoutms' not found");
  EXPECT_EQ(app.call("settings_set", {{"key", "idleTimeoutMs"}}).error(),
            "command settings_set missing required key value");

  // The file holds what memory holds; a restart clamps the negative interval.
  auto reloaded = load_settings(app.dir / "settings.json");
  EXPECT_EQ(reloaded.idle_timeout_ms, 60000);
  EXPECT_FALSE(reloaded.track_keystrokes);
  EXPECT_EQ(reloaded.break_reminder_ms, 0);
}

TEST(SettingsCommands, UnwritableFileKeepsTheValueInMemoryAndAnswersTheError) {
  testkit::TestApp app;
  std::filesystem::create_directories(app.dir / "settings.json");  // cannot be replaced by a file
  log::Capture capture("error");
  auto r = app.call("settings_set", {{"key", "onboardingCompleted"}, {"value", true}});
  ASSERT_FALSE(r.is_ok());
  EXPECT_EQ(r.error().rfind("Failed to save settings: ", 0), 0u) << r.error();
  EXPECT_TRUE(capture.contains("ERROR tamrix_lib::commands::settings: Failed to save settings: "));
  EXPECT_EQ(app.call("settings_get", {{"key", "onboardingCompleted"}}).value(), true);
}

}  // namespace
