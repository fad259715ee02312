#include "fuzz_case.h"

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <set>
#include <variant>

#include "call_args.h"
#include "command_keys.h"
#include "reply_shape.h"
#include "lib/app_state.h"
#include "lib/dispatcher.h"
#include "support/clock.h"
#include "support/file_read.h"
#include "support/json.h"
#include "support/log.h"
#include "support/loopback.h"
#include "support/report_fixture.h"
#include "support/test_state.h"
#include "support/utf8.h"
#include "types/defaults/resolution.h"
#include "types/defaults/tables.h"
#include "types/settings.h"

namespace tamrix::fuzz {
namespace {

namespace fs = std::filesystem;

// ---------------------------------------------------------------------------
// Checks.

std::string shortened(std::string_view text, size_t keep = 400) {
  if (text.size() <= keep) return support::sanitize_utf8(text);
  return support::sanitize_utf8(text.substr(0, keep)) + "… (" + std::to_string(text.size()) + " bytes)";
}

// Why an error text is not one a person can act on, or nothing.
std::optional<std::string> unclear(const std::string& error) {
  if (error.empty()) return "an empty error text";
  std::string lower = error;
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
  static constexpr std::array<std::string_view, 14> kRaw = {
      "unknown error", "std::",    "basic_string", "_m_",          "bad optional",    "bad_alloc",
      "bad_function",  "bad variant", "bad_variant", "map::at", "vector::", "[json.exception",
      "ended without a reply",  // a handler that dropped its reply
      "out of memory"};
  for (auto raw : kRaw)
    if (lower.find(raw) != std::string::npos) return "a raw library text";
  static constexpr std::array<std::string_view, 6> kBare = {"stoi", "stol", "stoll", "stoul", "stod", "invalid"};
  for (auto bare : kBare)
    if (lower == bare) return "a bare exception text";
  if (!std::any_of(error.begin(), error.end(), [](unsigned char c) { return std::isalpha(c); }))
    return "no words";
  if (error.find(' ') == std::string::npos) return "a single word";
  // The dispatcher's answer to an exception of no known kind.
  if (error.rfind("Command ", 0) == 0 && error.ends_with(" failed")) return "the catch-all text";
  return std::nullopt;
}

std::string file_text(const fs::path& path) {
  std::string text;
  std::error_code ec;
  if (!fs::exists(path, ec)) return "<absent>";
  if (support::read_whole_file(path, text)) return "<unreadable>";
  return text;
}

// A fixed instant on the fixture day, read in the test zone.
int64_t fixture_now() { return testkit::local_ms(testkit::kFixtureDay, 14, 0); }

}  // namespace

// ---------------------------------------------------------------------------

struct World::Impl {
  // The process's home and its folders, the desktop's data and config
  // folders, the update server: all inside one temporary folder.
  testkit::TempDir home;
  // Nothing listens: the update check meets a refused connection at once and
  // never leaves the machine.
  testkit::LoopbackSocket closed_port;
  testkit::ScopedEnv tz{"TZ", "Europe/Berlin"};
  testkit::ScopedEnv home_env{"HOME", home.path().c_str()};
  testkit::ScopedEnv data_env{"XDG_DATA_HOME", (home.path() / "data").c_str()};
  testkit::ScopedEnv config_env{"XDG_CONFIG_HOME", (home.path() / "config").c_str()};
  testkit::ScopedEnv cache_env{"XDG_CACHE_HOME", (home.path() / "cache").c_str()};
  testkit::ScopedEnv server_env{"TAMRIX_UPDATE_SERVER", closed_port.address().c_str()};
  std::shared_ptr<support::ManualClock> clock;

  std::vector<std::string> names;  // registered, sorted: the case's first byte picks one
  std::set<std::string> covered;
  std::unique_ptr<testkit::TestApp> app;
  std::unique_ptr<SQLite::Database> observer;  // a connection of its own, to see commits
  KnownRows seeded;
  size_t round_cases = 0;
  bool trace = false;

  Impl() {
    tzset();
    clock = std::make_shared<support::ManualClock>(fixture_now());
    support::set_clock(clock);
    names = lib::command_table().names();
    std::sort(names.begin(), names.end());
    start_round();
  }

  ~Impl() {
    end_round();
    support::set_clock(std::make_shared<support::SystemClock>());
  }

  fs::path export_target() const { return home.path() / "chosen" / "export.md"; }
  fs::path defaults_dir() const { return home.path() / "data" / "com.tamrix.app" / "defaults"; }

  lib::Reply call(const std::string& name, Json args) { return app->call(name, std::move(args)); }

  void start_round() {
    types::defaults::reset_default_tables_for_tests();
    std::error_code ec;
    fs::remove_all(defaults_dir(), ec);
    fs::create_directories(export_target().parent_path(), ec);
    clock->set_now(fixture_now());
    app = std::make_unique<testkit::TestApp>();
    observer = std::make_unique<SQLite::Database>((app->dir.path() / "activity.db").string(), SQLite::OPEN_READONLY);
    app->shell.add_window("main", true);
    app->shell.next_panel_path = export_target();
    app->shell.resources = home.path() / "resources";
    const platform::Application chrome{"Google Chrome", "com.google.Chrome", 4242, "/usr/share/applications/chrome"};
    app->platform.set_running({chrome, {"Code", "com.microsoft.VSCode", 4343, std::nullopt}});
    app->platform.set_front(chrome);
    app->platform.set_title(4242, "GitHub - tamrix");
    app->platform.set_icon("com.google.Chrome", {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'});
    seed();
    round_cases = 0;
  }

  void seed() {
    testkit::seed_report_fixture(*app->state);
    seeded = {};
    const std::array<Json, 4> goals = {
        Json{{"name", "Chrome"}, {"type", "limit"}, {"targetType", "app"}, {"targetValue", "com.google.Chrome"},
             {"targetDisplayName", "Google Chrome"}, {"limitMs", 3'600'000}, {"period", "daily"}},
        Json{{"name", "YouTube"}, {"type", "limit"}, {"targetType", "app"}, {"targetValue", "com.google.Chrome"},
             {"targetDisplayName", "Google Chrome"}, {"subTarget", "youtube.com"},
             {"subTargetDisplayName", "youtube.com"}, {"limitMs", 600'000}, {"period", "weekly"}},
        Json{{"name", "Code daily"}, {"type", "minimum"}, {"targetType", "category"},
             {"targetValue", "Development"}, {"targetDisplayName", "Development"}, {"limitMs", 1'800'000},
             {"period", "daily"}, {"activeDays", {1, 2, 3, 4, 5}}},
        Json{{"name", "Mornings"}, {"type", "minimum"}, {"targetType", "app"},
             {"targetValue", "com.microsoft.VSCode"}, {"targetDisplayName", "Code"}, {"limitMs", 900'000},
             {"period", "daily"}, {"timeWindowStart", 28'800}, {"timeWindowEnd", 43'200}}};
    for (const auto& input : goals) {
      auto r = call("goals_create", {{"input", input}});
      if (r.is_ok() && r.value().is_object()) seeded.goal_ids.push_back(r.value()["id"].get<int64_t>());
    }
    if (!seeded.goal_ids.empty())
      call("habits_add_rest_day", {{"goalId", seeded.goal_ids.back()}, {"date", "2024-03-01"}, {"reason", "ill"}});
    call("pomodoro_add_custom_app", {{"bundleId", "org.example.focus"}, {"appName", "Focus"}});
    call("category_set", {{"bundleId", "com.apple.Terminal"}, {"appName", "Terminal"}, {"category", "Development"}});
    auto started = call("pomodoro_start", {{"input", {{"durationSeconds", 1500}, {"allowedTargets", Json::array()}}}});
    call("pomodoro_stop", Json::object());
    for (int64_t id = 1; id <= 2; ++id) seeded.pomodoro_ids.push_back(id);
  }

  std::vector<std::string> end_round() {
    auto faults = check_database();
    observer.reset();
    app.reset();
    return faults;
  }

  std::vector<std::string> check_database() {
    std::vector<std::string> faults;
    if (!observer) return faults;
    try {
      SQLite::Statement integrity(*observer, "PRAGMA integrity_check");
      std::string answer;
      while (integrity.executeStep()) answer += integrity.getColumn(0).getString();
      if (answer != "ok") faults.push_back("integrity_check answered: " + answer);
      SQLite::Statement keys(*observer, "PRAGMA foreign_key_check");
      if (keys.executeStep()) faults.push_back("foreign_key_check found a row of " + keys.getColumn(0).getString());
    } catch (const std::exception& e) {
      faults.push_back(std::string("the database could not be checked: ") + e.what());
    }
    return faults;
  }

  // What a refused call must leave as it was: every commit to the database
  // and the files the commands write.
  struct Stored {
    int64_t data_version = 0;
    std::string settings, apps, domains, autostart;
    bool operator==(const Stored&) const = default;
  };

  Stored stored() {
    Stored s;
    s.data_version = observer->execAndGet("PRAGMA data_version").getInt64();
    s.settings = file_text(app->state->settings_path());
    s.apps = file_text(defaults_dir() / "apps.json");
    s.domains = file_text(defaults_dir() / "domains.json");
    std::error_code ec;
    s.autostart = fs::exists(home.path() / "config" / "autostart", ec) ? "present" : "absent";
    return s;
  }

  int64_t count_rows(const char* table) {
    return observer->execAndGet(std::string("SELECT count(*) FROM ") + table).getInt64();
  }

  // Whatever a successful call stored, the program's own readers read back.
  void check_stored_reads_back(std::vector<std::string>& faults) {
    const auto listed = [&](const char* command) -> int64_t {
      auto r = call(command, Json::object());
      return r.is_ok() && r.value().is_array() ? static_cast<int64_t>(r.value().size()) : -1;
    };
    if (const auto n = count_rows("goals"); listed("goals_get_all") != n)
      faults.push_back("goals_get_all does not list every one of the " + std::to_string(n) + " stored goals");
    if (const auto n = count_rows("pomodoro_custom_apps"); listed("pomodoro_get_custom_apps") != n)
      faults.push_back("pomodoro_get_custom_apps does not list every one of the " + std::to_string(n) +
                       " stored apps");
    if (const auto n = count_rows("app_categories"); listed("category_get_all") != n)
      faults.push_back("category_get_all does not list every one of the " + std::to_string(n) + " stored overrides");
    const auto settings_text = file_text(app->state->settings_path());
    if (settings_text != "<absent>") {
      std::string error;
      const auto read = types::parse_settings(settings_text, error);
      if (!read) faults.push_back("settings.json does not read back: " + error);
      else if (!(*read == app->state->settings.snapshot()))
        faults.push_back("settings.json differs from the settings in use");
    }
    for (const char* name : {"apps.json", "domains.json"}) {
      const auto text = file_text(defaults_dir() / name);
      if (text == "<absent>") continue;
      auto parsed = support::parse_strict(text);
      std::string error;
      const bool apps = std::string_view(name) == "apps.json";
      const bool read = parsed.value && (apps ? types::defaults::app_rows_from_json(*parsed.value, error).has_value()
                                              : types::defaults::domain_rows_from_json(*parsed.value, error).has_value());
      if (!read) faults.push_back(std::string(name) + " does not read back: " + (parsed.value ? error : parsed.error));
    }
  }

  CaseReport run(ByteSource& b) {
    CaseReport report;
    const std::string& name = names[b.below(names.size())];
    report.command = name;
    const auto& keys = command_keys();
    const auto spec = keys.find(name);

    Json args = generate_args(spec == keys.end() ? std::vector<KeySpec>{} : spec->second, b, seeded);

    const bool as_text = b.chance(50);
    std::string message;
    if (as_text) {
      message = message_text(name, args, b);
      report.message = shortened(message);
    } else {
      place_in_value(args);
      report.message = shortened(support::to_json_text(args));
    }

    if (trace) std::fprintf(stderr, "case %s %s\n", name.c_str(), report.message.c_str());
    const Stored before = stored();
    const auto started = std::chrono::steady_clock::now();
    lib::Reply reply = lib::Reply::fail("");
    bool dispatched = true;
    try {
      if (as_text) {
        auto read = lib::read_call_message(message);
        if (auto* refused = std::get_if<std::string>(&read)) {
          reply = lib::Reply::fail(*refused);
          dispatched = false;
        } else {
          auto& call_message = std::get<lib::CallMessage>(read);
          reply = call(call_message.name, std::move(call_message.args));
        }
      } else {
        reply = call(name, std::move(args));
      }
    } catch (const std::exception& e) {
      report.faults.push_back(std::string("the call did not settle once: ") + e.what());
      return report;
    }
    const auto took = std::chrono::steady_clock::now() - started;
    if (trace)
      std::fprintf(stderr, "took %lld ms %s %s\n",
                   static_cast<long long>(std::chrono::duration_cast<std::chrono::milliseconds>(took).count()),
                   name.c_str(),
                   reply.is_ok() ? ("ok " + shortened(support::to_json_text(reply.value()), 300)).c_str()
                                 : shortened(reply.error(), 200).c_str());
    if (dispatched) covered.insert(name);
    if (took > std::chrono::seconds(10))
      report.faults.push_back("took " + std::to_string(std::chrono::duration_cast<std::chrono::seconds>(took).count()) +
                              " s");

    report.ok = reply.is_ok();
    if (!reply.is_ok()) {
      report.error = shortened(reply.error(), 600);
      if (auto why = unclear(support::sanitize_utf8(reply.error())))
        report.faults.push_back("refused with " + *why + ": \"" + report.error + "\"");
      if (!(stored() == before)) report.faults.push_back("refused, yet stored data changed");
      if (report.error.find("which it does not declare") != std::string::npos)
        report.faults.push_back("read an argument its declaration leaves out: " + report.error);
    } else {
      try {
        (void)support::to_json_text(reply.value());
      } catch (const std::exception& e) {
        report.faults.push_back(std::string("the result cannot be written as JSON: ") + e.what());
      }
      check_stored_reads_back(report.faults);
      if (const lib::Command* c = dispatched ? lib::command_table().find(name) : nullptr; c && c->reply) {
        lib::RecordShapes shapes;
        const std::string type = c->reply(shapes);
        if (auto f = reply_shape_fault(shapes, type, reply.value()))
          report.faults.push_back("answered other than declared: " + *f);
      }
      // Later cases may name the new goal.
      if (const auto id = reply.value().is_object() ? support::as_i64(reply.value().value("id", Json())) : std::nullopt;
          id && name == "goals_create")
        seeded.goal_ids.push_back(*id);
    }
    clock->advance(1000);

    // Clearing takes the seeded rows, and later cases want some to read.
    const bool cleared = report.ok && name == "tracker_clear_data";
    if (++round_cases >= kRoundCases || cleared) {
      for (auto& f : end_round()) report.faults.push_back(std::move(f));
      start_round();
    }
    return report;
  }
};

World::World() : impl_(std::make_unique<Impl>()) {}
World::~World() = default;

CaseReport World::run_one_case(ByteSource& bytes) {
  // Every level formatted, nothing printed: log lines of hostile text are
  // part of what is exercised.
  log::Capture capture("debug");
  return impl_->run(bytes);
}

std::vector<std::string> World::check_database() { return impl_->check_database(); }
size_t World::commands_covered() const { return impl_->covered.size(); }
size_t World::commands_registered() const { return impl_->names.size(); }
void World::set_trace(bool on) { impl_->trace = on; }

std::vector<std::string> key_table_faults() {
  std::vector<std::string> faults;
  for (const auto& arg : unknown_argument_kinds()) faults.push_back("no kind of value for argument " + arg);
  return faults;
}

}  // namespace tamrix::fuzz
