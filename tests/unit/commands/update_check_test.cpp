#include "commands/update_check.h"

#include <gtest/gtest.h>

using namespace tamrix;
using namespace tamrix::commands;

namespace {

lib::HttpResult ok(std::string body) { return {lib::HttpResponse{200, std::move(body), std::nullopt}, {}, false}; }

std::string newest(const char* version, const char* extra = "") {
  return std::string(R"({"releases": [{"version": ")") + version + R"(", "title": "T")" + extra + "}]}";
}

}  // namespace

TEST(VersionTexts, ParseAsMajorMinorPatchDroppingPiecesThatAreNotNumbers) {
  struct Case {
    const char* text;
    VersionTriple want;
  } cases[] = {
      {"1.2.3", {1, 2, 3}},      {"v2", {2, 0, 0}},        {"vv2.0", {2, 0, 0}},    {"V1.0.0", {0, 0, 0}},
      {"1.2.3-beta", {1, 2, 0}}, {"1.x.5", {1, 5, 0}},     {"", {0, 0, 0}},         {"+1.+2.3", {1, 2, 3}},
      {"1.2.3.4", {1, 2, 3}},    {"1..2", {1, 2, 0}},      {"4294967295.1", {4294967295u, 1, 0}},
      {"4294967296.1", {1, 0, 0}},  // too big for 32 bits: dropped
      {"1.-2.3", {1, 3, 0}},     {"++1", {0, 0, 0}},
  };
  for (const auto& c : cases) EXPECT_EQ(parse_version(c.text), c.want) << c.text;
}

TEST(UpdateResults, TheNewestReleaseIsComparedNumerically) {
  struct Case {
    const char* running;
    std::string body;
    bool has_update;
  } cases[] = {
      {"1.0.1", newest("v1.0.1"), false},
      {"1.0.9", newest("1.0.10"), true},
      {"1.0.9", newest("1.1"), true},
      {"2.0.0", newest("2.0.0-rc1"), false},
      {"1.0.1", R"({"releases": [{"version": "1.0.0", "title": "old"}, {"version": "9.0.0", "title": "new"}]})", false},
  };
  for (const auto& c : cases) {
    const auto r = evaluate_update(c.running, ok(c.body));
    EXPECT_FALSE(r.error) << *r.error;
    EXPECT_EQ(r.has_update, c.has_update) << c.running << " " << c.body;
  }
  EXPECT_EQ(evaluate_update("1.0.1", ok(newest("v1.0.1"))).latest_version, "v1.0.1") << "kept as written";
}

TEST(UpdateResults, DownloadLinkIsTheMacOSOneWhenPresent) {
  const std::pair<const char*, std::optional<std::string>> cases[] = {
      {"", std::nullopt},
      {R"(, "downloads": null)", std::nullopt},
      {R"(, "downloads": {"windows": "https://w"})", std::nullopt},
      {R"(, "downloads": {"macOS": "https://m", "linux": "ignored"})", "https://m"},
  };
  for (const auto& [extra, link] : cases) {
    const auto r = evaluate_update("1.0.1", ok(newest("2.0.0", extra)));
    EXPECT_EQ(r.download_url, link) << extra;
    EXPECT_EQ(r.to_json().contains("downloadUrl"), link.has_value());
    EXPECT_EQ(r.release_notes, "T");
  }
}

TEST(UpdateResults, MistypedDocumentsAreParseErrors) {
  const std::pair<std::string, std::string> cases[] = {
      {"[]", "invalid type: sequence, expected struct ChangelogData"},
      {"{}", "missing field `releases`"},
      {R"({"releases": [1]})", "invalid type: integer `1`, expected struct Release"},
      {R"({"releases": [{"version": 2, "title": "t"}]})", "invalid type: integer `2`, expected a string"},
      {R"({"releases": [{"version": "1", "title": "t", "downloads": []}]})",
       "invalid type: sequence, expected struct Downloads"},
      {R"({"releases": [{"version": "1", "title": "t", "downloads": {"macOS": 5}}]})",
       "invalid type: integer `5`, expected a string"},
  };
  for (const auto& [body, error] : cases) {
    const auto r = evaluate_update("1.0.1", ok(body));
    EXPECT_EQ(r.error, "Failed to parse changelog: " + error) << body;
    EXPECT_EQ(r.to_json().dump(), Json({{"hasUpdate", false}, {"currentVersion", "1.0.1"}, {"error", *r.error}}).dump());
  }
}
