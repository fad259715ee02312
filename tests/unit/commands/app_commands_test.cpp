#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <string>
#include <thread>

#include "lib/context.h"
#include "support/log.h"
#include "support/loopback.h"
#include "support/test_state.h"

using namespace tamrix;
using testkit::ScopedEnv;
using testkit::TestApp;

namespace {

// An HTTP server on 127.0.0.1 that answers every request with one canned
// response, for the update check. Without a declared length the body runs
// until the connection closes.
class LoopbackServer {
 public:
  LoopbackServer(std::string status_line, std::string body, bool declare_length = true) {
    listen(socket_.fd(), 4);
    const std::string length = declare_length ? "Content-Length: " + std::to_string(body.size()) + "\r\n" : "";
    const std::string response = "HTTP/1.1 " + status_line + "\r\nContent-Type: application/json\r\n" + length +
                                 "Connection: close\r\n\r\n" + body;
    thread_ = std::thread([this, response] {
      while (true) {
        const int client = accept(socket_.fd(), nullptr, nullptr);
        if (client < 0 || stop_) {
          if (client >= 0) close(client);
          return;
        }
        char buffer[4096];
        const ssize_t got = read(client, buffer, sizeof buffer);
        if (got > 0) request_ = std::string(buffer, static_cast<size_t>(got));
        // A client that stops reading must not end the test with SIGPIPE.
        (void)!send(client, response.data(), response.size(), MSG_NOSIGNAL);
        close(client);
      }
    });
  }
  ~LoopbackServer() {
    stop_ = true;
    shutdown(socket_.fd(), SHUT_RDWR);
    thread_.join();
  }
  std::string address() const { return socket_.address(); }
  std::string request() const { return request_; }

 private:
  testkit::LoopbackSocket socket_;
  std::atomic<bool> stop_{false};
  std::string request_;
  std::thread thread_;
};

}  // namespace

TEST(AppCommands, VersionAndQuit) {
  TestApp app;
  EXPECT_EQ(app.call("app_version").value(), "1.0.1");
  EXPECT_TRUE(app.call("app_quit").value().is_null());
  EXPECT_EQ(app.shell.exit_code(), 0);
}

TEST(AppCommands, FocusMatchesIdentifiersWithADotAndNamesWithout) {
  TestApp app;
  log::Capture capture("info");
  app.platform.set_running({{"Code", "com.microsoft.VSCode", 10, std::nullopt},
                            {"Firefox", "org.mozilla.firefox", 11, std::nullopt}});
  struct Case {
    const char* name;
    Json answer;
  } cases[] = {
      {"com.microsoft.VSCode", {{"success", true}}},
      {"Firefox", {{"success", true}}},
      {"firefox", {{"success", false}, {"error", "App not found: firefox"}}},        // names are case-sensitive
      {"Code.", {{"success", false}, {"error", "App not found: Code."}}},            // a dot means an identifier
      {"org.mozilla", {{"success", false}, {"error", "App not found: org.mozilla"}}},  // no prefix match
  };
  for (const auto& c : cases) EXPECT_EQ(app.call("app_focus", {{"name", c.name}}).value(), c.answer) << c.name;
  EXPECT_EQ(app.platform.activated(), (std::vector<std::string>{"com.microsoft.VSCode", "org.mozilla.firefox"}));
  EXPECT_TRUE(capture.contains("INFO tamrix_lib::commands::app: Activated app: Firefox"));
  EXPECT_TRUE(capture.contains("WARN tamrix_lib::commands::app: App not found: firefox"));
  EXPECT_EQ(app.call("app_focus", {{"name", 3}}).error(),
            "invalid args `name` for command `app_focus`: invalid type: integer `3`, expected a string");
}

TEST(AppCommands, DownloadPageOpensTheMakersProductPage) {
  for (const char* site : {"https://maker.test", "https://maker.test/"}) {
    ScopedEnv server("TAMRIX_UPDATE_SERVER", site);
    TestApp app;
    EXPECT_TRUE(app.call("app_open_download_page").value().is_null());
    EXPECT_EQ(app.shell.calls().back(), "open_url https://maker.test/tamrix") << site;
  }
}

TEST(UpdateCheck, AsksTheChangelogAndComparesTheNewestRelease) {
  LoopbackServer server("200 OK", R"({"releases": [
      {"version": "v1.2.0", "title": "Faster reports", "description": "…",
       "downloads": {"macOS": "https://maker.test/Tamrix-1.2.0.dmg", "windows": "https://maker.test/t.exe"}},
      {"version": "1.0.0", "title": "First"}], "extra": true})");
  ScopedEnv env("TAMRIX_UPDATE_SERVER", server.address().c_str());
  TestApp app;
  const auto reply = app.call("app_check_update");
  ASSERT_TRUE(reply.is_ok()) << reply.error();
  EXPECT_EQ(reply.value().dump(),
            R"({"hasUpdate":true,"currentVersion":"1.0.1","latestVersion":"v1.2.0","releaseNotes":"Faster reports",)"
            R"("downloadUrl":"https://maker.test/Tamrix-1.2.0.dmg"})");
  EXPECT_EQ(server.request().rfind("GET /tamrix/changelog.json HTTP/1.1\r\n", 0), 0u) << server.request();
}

TEST(UpdateCheck, ABuildWithoutAServerSaysSoAndAsksNobody) {
  // The built-in placeholder host failed for every user ("Could not resolve host").
  ScopedEnv env("TAMRIX_UPDATE_SERVER", nullptr);
  if (!lib::maker_site().empty()) GTEST_SKIP() << "this build names an update server";
  TestApp app;
  const char* text = "This build of Tamrix has no update server configured, so it cannot check for updates.";
  EXPECT_EQ(app.call("app_check_update").value(),
            Json({{"hasUpdate", false}, {"currentVersion", "1.0.1"}, {"error", text}, {"noServer", true}}));
  EXPECT_EQ(app.call("app_open_download_page").error(), text);
  EXPECT_TRUE(app.shell.calls().empty()) << app.shell.calls().front();
}

TEST(UpdateCheck, FailuresAreReportedInsideTheResult) {
  struct Case {
    const char* status;
    const char* body;
    const char* error;
  } cases[] = {
      {"404 Not Found", "{}", "Server returned status: 404 Not Found"},
      {"503 Service Unavailable", "", "Server returned status: 503 Service Unavailable"},
      {"200 OK", R"({"releases": []})", "No releases found in changelog"},
      {"200 OK", R"({"releases": [{"version": "2.0.0"}]})", "Failed to parse changelog: missing field `title`"},
      {"200 OK", R"({"releases": {}})",
       "Failed to parse changelog: invalid type: map, expected a sequence"},
  };
  for (const auto& c : cases) {
    LoopbackServer server(c.status, c.body);
    ScopedEnv env("TAMRIX_UPDATE_SERVER", server.address().c_str());
    TestApp app;
    const auto reply = app.call("app_check_update");
    ASSERT_TRUE(reply.is_ok()) << reply.error();
    EXPECT_EQ(reply.value(), Json({{"hasUpdate", false}, {"currentVersion", "1.0.1"}, {"error", c.error}}))
        << c.status << " " << c.body;
  }
}

TEST(UpdateCheck, AnUnreachableServerAndABrokenDocumentNameTheCause) {
  int port = 0;
  {
    LoopbackServer closed("200 OK", "");
    port = std::stoi(closed.address().substr(closed.address().rfind(':') + 1));
  }
  const std::string address = "http://127.0.0.1:" + std::to_string(port);
  ScopedEnv env("TAMRIX_UPDATE_SERVER", address.c_str());
  TestApp app;
  const auto error = app.call("app_check_update").value().at("error").get<std::string>();
  EXPECT_EQ(error.rfind("Failed to check for updates: ", 0), 0u) << error;

  LoopbackServer broken("200 OK", "{\"releases\": [");
  ScopedEnv env2("TAMRIX_UPDATE_SERVER", broken.address().c_str());
  const auto parse = app.call("app_check_update").value().at("error").get<std::string>();
  EXPECT_EQ(parse.rfind("Failed to parse changelog: ", 0), 0u) << parse;
}

TEST(UpdateCheck, ABodyPastTheCapIsRefusedInsteadOfKept) {
  // Before, the whole body was kept whatever its size. A changelog is a few
  // kilobytes; this one is 2 MiB, declared up front or only seen as it comes.
  const std::string body = R"({"releases": [{"version": "9.0.0", "title": "Big", "description": ")" +
                           std::string(2 * 1024 * 1024, 'a') + R"("}]})";
  for (bool declared : {true, false}) {
    LoopbackServer server("200 OK", body, declared);
    ScopedEnv env("TAMRIX_UPDATE_SERVER", server.address().c_str());
    TestApp app;
    EXPECT_EQ(app.call("app_check_update").value(),
              Json({{"hasUpdate", false},
                    {"currentVersion", "1.0.1"},
                    {"error", "Failed to parse changelog: the response is larger than 1048576 bytes"}}))
        << (declared ? "with Content-Length" : "without Content-Length");
  }
}
