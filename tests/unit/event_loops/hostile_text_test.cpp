// Hostile names, titles and addresses from other programs, captured through
// the real threads, then read back through every report, both export forms
// and the log: stored as read (invalid UTF-8 replaced), JSON data in every
// reply, escaped where the Markdown report's syntax would break, escaped in
// the log lines.
#include <gtest/gtest.h>

#include <functional>

#include "commands/export/markdown.h"
#include "lib/app_state.h"
#include "support/capture_harness.h"
#include "support/capture_rows.h"
#include "support/git_home.h"
#include "support/log.h"
#include "support/utf8.h"

namespace tamrix::event_loops {
namespace {

using platform::Change;
using namespace std::string_literals;

struct Hostile {
  std::string name;
  std::string text;  // as another program hands it over
};

std::vector<Hostile> hostile_texts() {
  return {
      {"markup", "<b>bold</b><img src=x onerror=\"window.__pwned=1\">"},
      {"script", "<script>window.__pwned=2</script>"},
      {"quotes", "it's \"quoted\" `code` \\ back"},
      {"markdown", "# Heading *star* _under_ [link](javascript:x) ---"},
      {"control characters", "line\nforged\r\tTAB \x1b[31mred\x1b[0m\0nul\x7f\u009b."s},
      {"right-to-left override", "abc\u202Egnp.exe"},
      {"invalid UTF-8", "caf\xC3 \xF0\x9F bad \xFF"},
      {"a megabyte", std::string(1 << 20, 'M') + "<i>end</i>"},
  };
}

// Whether any string in `value` (strings holding JSON searched too) contains
// `text`.
bool holds(const Json& value, const std::string& text) {
  if (value.is_string()) {
    const auto& s = value.get_ref<const std::string&>();
    if (s.find(text) != std::string::npos) return true;
    if (!s.empty() && (s.front() == '{' || s.front() == '[')) {
      if (auto inner = support::parse_strict(s).value) return holds(*inner, text);
    }
    return false;
  }
  if (value.is_structured())
    for (const auto& item : value)
      if (holds(item, text)) return true;
  if (value.is_object())
    for (const auto& [key, item] : value.items())
      if (key.find(text) != std::string::npos) return true;
  return false;
}

bool has_control_character(std::string_view line) {
  for (size_t i = 0; i < line.size(); ++i) {
    const auto c = static_cast<unsigned char>(line[i]);
    if (c < 0x20 || c == 0x7F) return true;
    if (c == 0xC2 && i + 1 < line.size() && static_cast<unsigned char>(line[i + 1]) >= 0x80 &&
        static_cast<unsigned char>(line[i + 1]) <= 0x9F)
      return true;
  }
  return false;
}

TEST(HostileText, TravelsFromCaptureThroughEveryReportTheExportAndTheLogAsData) {
  testkit::GitHome home;
  const auto cases = hostile_texts();
  tamrix::log::Capture logs("info");
  testkit::CaptureHarness h;
  h.start_tracker();
  auto& desk = h.app.platform;

  // Each text as an application's name and title, a browser tab's title and
  // address, and an editor's project.
  int64_t pid = 10;
  for (const auto& c : cases) {
    desk.set_title(++pid, c.text);
    h.post({Change::Kind::AppActivated, {c.text, "com.example.hostile" + std::to_string(pid), pid, {}}, {}});
    h.settle();
    h.advance(60'000);
    desk.set_title(++pid, c.text + " - Google Chrome");
    desk.set_address(pid, "https://hostile.example/?q=" + c.text);
    h.post({Change::Kind::AppActivated, {"Google Chrome", "com.google.Chrome", pid, {}}, {}});
    h.settle();
    h.advance(60'000);
    desk.set_title(++pid, "file.txt \u2014 " + c.text + " \u2014 Visual Studio Code");
    h.post({Change::Kind::AppActivated, {"Code", "com.microsoft.VSCode", pid, {}}, {}});
    h.settle();
    h.advance(60'000);
  }
  // A host that the URL rules let through with Markdown and quotes in it.
  const std::string odd_host = "**x**_y_`z`'q~{}.example";
  desk.set_title(++pid, "odd - Google Chrome");
  desk.set_address(pid, "https://" + odd_host + "/");
  h.post({Change::Kind::AppActivated, {"Google Chrome", "com.google.Chrome", pid, {}}, {}});
  h.settle();
  h.advance(60'000);
  h.post({Change::Kind::AppActivated, {"Terminal", "com.apple.Terminal", ++pid, {}}, {}});
  h.settle();

  // Stored as read, invalid bytes replaced.
  const auto rows = testkit::session_rows(h.state());
  for (const auto& c : cases) {
    const auto stored = support::sanitize_utf8(c.text);
    const auto named = std::count_if(rows.begin(), rows.end(), [&](const auto& r) { return r.app_name == stored; });
    EXPECT_EQ(named, 1) << c.name;
    const auto project = std::find_if(rows.begin(), rows.end(), [&](const auto& r) {
      return r.session_type == "project" && r.sub_app == stored;
    });
    EXPECT_NE(project, rows.end()) << c.name;
  }

  // Every reply is valid JSON holding the texts as data.
  const std::string day = "2024-03-04";  // the harness's morning
  const Json range = {{"startDate", day}, {"endDate", day}};
  const std::vector<std::pair<std::string, Json>> reports = {
      {"tracker_get_today_summary", Json::object()},
      {"tracker_get_daily_summary", {{"date", day}}},
      {"tracker_get_range_summary", range},
      {"tracker_get_timeline", range},
      {"tracker_get_context_switch_stats", range},
      {"tracker_get_productivity_score", range},
      {"tracker_get_history", {{"days", 7}}},
      {"tracker_get_recent_events", {{"limit", 1000}}},
      {"tracker_get_events_for_date", {{"date", day}}},
      {"tracker_get_all_apps", Json::object()},
      {"tracker_get_sub_apps", {{"bundleId", "com.microsoft.VSCode"}}},
      {"tracker_get_all_sub_app_names", Json::object()},
      {"browser_get_summary", Json::object()},
      {"browser_get_top_domains", Json::object()},
      {"browser_get_today_tabs", {{"limit", 1000}}},
      {"browser_get_tabs_for_date", {{"date", day}, {"limit", 1000}}},
      {"browser_search_tabs", {{"query", "hostile"}, {"limit", 1000}}},
      {"project_get_today", {{"limit", 1000}}},
      {"export_for_llm", {{"startDate", day}, {"endDate", day}, {"format", "json"}}},
  };
  std::map<std::string, Json> replies;
  for (const auto& [command, args] : reports) {
    const auto reply = h.app.call(command, args);
    ASSERT_TRUE(reply.is_ok()) << command << ": " << reply.error();
    const auto text = support::to_json_text(reply.value());
    auto parsed = support::parse_strict(text);
    ASSERT_TRUE(parsed.value) << command << ": " << parsed.error;
    replies[command] = *parsed.value;
  }
  const auto export_json = support::parse_strict(replies["export_for_llm"].get<std::string>());
  ASSERT_TRUE(export_json.value) << export_json.error;
  for (const auto& c : cases) {
    const auto stored = support::sanitize_utf8(c.text);
    for (const auto* command : {"tracker_get_today_summary", "tracker_get_range_summary", "tracker_get_timeline",
                                "tracker_get_all_apps", "tracker_get_recent_events", "project_get_today",
                                "browser_get_today_tabs"})
      EXPECT_TRUE(holds(replies[command], stored)) << c.name << " in " << command;
    EXPECT_TRUE(holds(*export_json.value, stored)) << c.name << " in the JSON export";
  }
  EXPECT_TRUE(holds(replies["browser_get_top_domains"], odd_host));
  EXPECT_TRUE(holds(*export_json.value, odd_host));

  // The Markdown report keeps its own lines and headings; each text is in it
  // as escaped text.
  for (const auto* command : {"export_for_llm", "export_to_markdown"}) {
    const auto reply = h.app.call(command, {{"startDate", day}, {"endDate", day}, {"format", "markdown"}});
    ASSERT_TRUE(reply.is_ok()) << command << ": " << reply.error();
    const auto& markdown = reply.value().get_ref<const std::string&>();
    int headings = 0;
    std::string_view rest = markdown;
    while (!rest.empty()) {
      const auto line = rest.substr(0, rest.find('\n'));
      rest.remove_prefix(std::min(rest.size(), line.size() + 1));
      headings += line.starts_with("#");
      const bool own = line.empty() || line.starts_with("#") || line.starts_with("- ") ||
                       line.starts_with("  - ") || line.starts_with("**") || line == "---";
      EXPECT_TRUE(own) << command << ": " << line.substr(0, 200);
    }
    EXPECT_EQ(headings, 6) << command;  // report, info, summary, top apps, the day, its sessions
    for (const auto& c : cases) {
      const auto escaped = commands::export_data::markdown_text(support::sanitize_utf8(c.text));
      EXPECT_NE(markdown.find("  - Project: " + escaped + "\n"), std::string::npos) << command << ": " << c.name;
      EXPECT_NE(markdown.find("**" + escaped + "**"), std::string::npos) << command << ": " << c.name;
    }
  }

  // Log lines: one per record, no control character left in any.
  bool logged_title = false;
  for (const auto& line : logs.lines()) {
    EXPECT_FALSE(has_control_character(line)) << line.substr(0, 200);
    logged_title = logged_title || line.find("line\\nforged\\r\\tTAB \\u{1b}[31mred") != std::string::npos;
  }
  EXPECT_TRUE(logged_title);
}

}  // namespace
}  // namespace tamrix::event_loops
