// Calls that once crashed the program or answered unclearly, as the page's
// channel carries them: each is refused with a clear text and stores nothing.
#include <gtest/gtest.h>

#include <SQLiteCpp/Database.h>

#include <variant>

#include "lib/dispatcher.h"
#include "support/temp_dir.h"
#include "support/test_state.h"

using namespace tamrix;

namespace {

std::string nested(int depth, const std::string& open, const std::string& close) {
  std::string text;
  for (int i = 0; i < depth; ++i) text += open;
  text += "1";
  for (int i = 0; i < depth; ++i) text += close;
  return text;
}

std::string deep_array(int depth) { return nested(depth, "[", "]"); }

// [3,3,…] with `n` entries.
std::string thresholds(int n) {
  std::string text = "[3";
  for (int i = 1; i < n; ++i) text += ",3";
  return text + "]";
}
std::string deep_object(int depth) { return nested(depth, "{\"a\":", "}"); }

struct HostileCall {
  const char* what;
  std::string message;  // the channel's JSON text
  const char* error;    // a part of the expected refusal
};

TEST(HostileCalls, AreRefusedClearlyAndStoreNothing) {
  testkit::TempDir home;
  testkit::ScopedEnv tz("TZ", "Europe/Berlin");
  testkit::ScopedEnv data("XDG_DATA_HOME", (home.path() / "data").c_str());
  testkit::TestApp app;
  SQLite::Database observer((app.dir.path() / "activity.db").string(), SQLite::OPEN_READONLY);
  const auto data_version = [&] { return observer.execAndGet("PRAGMA data_version").getInt64(); };

  const std::vector<HostileCall> table = {
      // Copying a value recurses once per level: deep enough, the stack ran
      // out while the message was still being read (a key after the deep
      // value moves it) or when the handler took its argument.
      {"deep array after which a key follows",
       R"({"command":"settings_set","args":{"key":"idleTimeoutMs","value":)" + deep_array(50'000) + R"(,"x":1}})",
       "nesting deeper than 128 levels"},
      {"deep object as a record argument",
       R"({"command":"goals_create","args":{"input":)" + deep_object(50'000) + "}}",
       "nesting deeper than 128 levels"},
      {"one level too deep, in a key the command does not read",
       R"({"command":"app_version","args":{"extra":)" + deep_array(128) + "}}", "nesting deeper than 128 levels"},
      {"deep list of lists as default-table rows",
       R"({"command":"save_app_defaults","args":{"apps":)" + deep_array(3000) + "}}",
       "nesting deeper than 128 levels"},
      // Thousands of years of days: minutes of work and gigabytes of text,
      // then the end of the program short of memory.
      {"export to the year 9999",
       R"({"command":"export_for_llm","args":{"startDate":"2024-03-04","endDate":"9999-12-31","format":"json"}})",
       "Date range too long to export: at most 36525 days"},
      {"markdown export from the year 0",
       R"({"command":"export_to_markdown","args":{"startDate":"0000-01-01","endDate":"2024-03-04"}})",
       "Date range too long to export"},
      {"export one day past a hundred years",
       R"({"command":"export_to_markdown","args":{"startDate":"1924-03-04","endDate":"2024-03-04"}})",
       "Date range too long to export"},
      // Every reached threshold is one notification carrying the goal and
      // all its thresholds: twenty thousand of them made goals_check_limits
      // answer gigabytes after a minute.
      {"twenty thousand thresholds",
       R"({"command":"goals_create","args":{"input":{"name":"Chrome","type":"limit","targetType":"app",)"
       R"("targetValue":"com.google.Chrome","targetDisplayName":"Chrome","limitMs":60000,"period":"daily",)"
       R"("notifyAt":)" + thresholds(20'000) + "}}}",
       "invalid length 20000, expected a notifyAt of at most 100 thresholds"},
      {"one threshold too many in an update",
       R"({"command":"goals_update","args":{"id":1,"updates":{"notifyAt":)" + thresholds(101) + "}}}",
       "expected a notifyAt of at most 100 thresholds"},
      // A lone surrogate from a JavaScript string is not text: once answered
      // as if the call had no command name.
      {"lone high surrogate",
       R"({"command":"category_set","args":{"bundleId":"a\ud800","appName":"A","category":"Other"}})",
       "Invalid command call: "},
      {"lone low surrogate", R"({"command":"habits_add_rest_day","args":{"goalId":1,"date":"\udc00"}})",
       "must follow U+D800..U+DBFF"},
      {"message cut short", R"({"command":"goals_delete","args":{"id":1)", "Invalid command call: "},
  };

  for (const auto& c : table) {
    SCOPED_TRACE(c.what);
    const auto before = data_version();
    lib::Reply reply = lib::Reply::ok();
    auto read = lib::read_call_message(c.message);
    if (auto* refused = std::get_if<std::string>(&read)) {
      reply = lib::Reply::fail(*refused);
    } else {
      auto& call = std::get<lib::CallMessage>(read);
      reply = app.call(call.name, std::move(call.args));
    }
    ASSERT_FALSE(reply.is_ok());
    EXPECT_NE(reply.error().find(c.error), std::string::npos) << reply.error();
    EXPECT_EQ(data_version(), before);
  }
  EXPECT_FALSE(std::filesystem::exists(app.state->settings_path()));
  EXPECT_FALSE(std::filesystem::exists(home.path() / "data" / "com.tamrix.app" / "defaults" / "apps.json"));
  EXPECT_TRUE(app.shell.emitted_names().empty());
}

TEST(HostileCalls, ATenMegabyteArgumentComesBackAsAShortError) {
  // The whole argument used to be echoed: a 10 MB key made a 10 MB error.
  testkit::TempDir home;
  testkit::ScopedEnv data("XDG_DATA_HOME", (home.path() / "data").c_str());
  testkit::TestApp app;
  const std::string huge(10 * 1024 * 1024, 'A');
  const std::string message_cases[] = {
      R"({"command":"settings_get","args":{"key":")" + huge + R"("}})",
      R"({"command":"settings_set","args":{"key":")" + huge + R"(","value":1}})",
      R"({"command":"goals_get","args":{"id":")" + huge + R"("}})",
      R"({"command":")" + huge + R"(","args":{}})",
      R"({"command":"settings_get","args":{"key":")" + huge + "\x01\"}}",
  };
  for (const auto& message : message_cases) {
    auto read = lib::read_call_message(message);
    std::string error;
    if (auto* refused = std::get_if<std::string>(&read)) {
      error = *refused;
    } else {
      auto& call = std::get<lib::CallMessage>(read);
      const bool known = lib::command_table().find(call.name) != nullptr;
      error = known ? app.call(call.name, std::move(call.args)).error() : lib::not_found_text(call.name);
    }
    SCOPED_TRACE(error.substr(0, 80));
    EXPECT_LT(error.size(), 400u);
    EXPECT_NE(error.find("AAAA…"), std::string::npos);
  }
}

TEST(HostileCalls, NestingUpToTheLimitStillReads) {
  // The root object and 127 arrays inside it: the deepest message accepted.
  auto read = lib::read_call_message(R"({"command":"x","args":)" + deep_array(127) + "}");
  ASSERT_TRUE(std::holds_alternative<lib::CallMessage>(read));
  EXPECT_TRUE(std::get<lib::CallMessage>(read).args.is_array());
}

}  // namespace
