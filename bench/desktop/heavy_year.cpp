// Fills a data folder with a heavy year of history, for the start-up
// benchmark: about 170,000 application sessions and 1.8 million activity
// events over the 365 days before today, in the program's own schema.
//   bench_heavy_year <application-data folder>
// The folder gets activity.db; an existing one is replaced.
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "database/connection.h"
#include "database/migrations.h"

namespace {

using namespace tamrix;

struct App {
  const char* name;
  const char* bundle_id;
  const char* type;  // session_type
  std::vector<const char*> sub_apps;
};

const std::vector<App>& apps() {
  static const std::vector<App> list = {
      {"Code", "com.microsoft.VSCode", "project", {"tamrix", "website", "notes", "scripts"}},
      {"Firefox", "org.mozilla.firefox", "browser_tab",
       {"github.com", "docs.rs", "news.ycombinator.com", "youtube.com", "mail.example.org", "wikipedia.org"}},
      {"Chromium", "org.chromium.Chromium", "browser_tab", {"calendar.example.org", "figma.com", "slack.com"}},
      {"Terminal", "org.gnome.Terminal", "app", {}},
      {"Files", "org.gnome.Nautilus", "app", {}},
      {"Slack", "com.slack.Slack", "app", {}},
      {"Thunderbird", "org.mozilla.Thunderbird", "app", {}},
      {"LibreOffice Writer", "org.libreoffice.LibreOffice.writer", "app", {}},
      {"Spotify", "com.spotify.Client", "app", {}},
      {"GIMP", "org.gimp.GIMP", "app", {}},
      {"Settings", "org.gnome.Settings", "app", {}},
      {"Text Editor", "org.gnome.TextEditor", "app", {}},
  };
  return list;
}

std::string local_date(int64_t ms) {
  const std::time_t t = static_cast<std::time_t>(ms / 1000);
  std::tm tm{};
  localtime_r(&t, &tm);
  char out[16];
  std::strftime(out, sizeof out, "%Y-%m-%d", &tm);
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: bench_heavy_year <application-data folder>\n");
    return 2;
  }
  const std::filesystem::path dir = argv[1];
  std::filesystem::create_directories(dir);
  for (const char* name : {"activity.db", "activity.db-wal", "activity.db-shm"}) std::filesystem::remove(dir / name);
  database::Connection conn((dir / "activity.db").string());
  database::bring_schema_up_to_date(conn);

  constexpr int kDays = 365;
  constexpr int kSessionsPerDay = 466;
  constexpr int kInputEventsPerSession = 9;  // besides the activation and deactivation
  std::mt19937_64 random(20260101);
  const int64_t now = static_cast<int64_t>(std::time(nullptr)) * 1000;
  const int64_t first_day = now - int64_t(kDays) * 86'400'000;

  auto session = conn.prepare(
      "INSERT INTO app_sessions (app_name, bundle_id, session_type, start_time, end_time, duration_ms, date, "
      "sub_app, sub_app_context) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)");
  auto event = conn.prepare(
      "INSERT INTO activity_events (type, app_name, bundle_id, timestamp, date, metadata, sub_app, sub_app_context, "
      "session_id) VALUES (?, ?, ?, ?, ?, ?, ?, NULL, ?)");
  auto idle = conn.prepare(
      "INSERT INTO session_idle_periods (session_id, start_time, end_time, duration_ms) VALUES (?, ?, ?, ?)");

  int64_t sessions = 0, events = 0;
  conn.execute("BEGIN");
  for (int day = 0; day < kDays; ++day) {
    // A working day of about 13 hours from 08:00, in sessions of ~100 s.
    int64_t t = first_day + int64_t(day) * 86'400'000 + 8 * 3'600'000;
    for (int s = 0; s < kSessionsPerDay; ++s) {
      const App& app = apps()[random() % apps().size()];
      const char* sub_app = app.sub_apps.empty() ? nullptr : app.sub_apps[random() % app.sub_apps.size()];
      const int64_t length = 20'000 + static_cast<int64_t>(random() % 160'000);
      const std::string date = local_date(t);
      session.reset();
      session.bind(1, app.name);
      session.bind(2, app.bundle_id);
      session.bind(3, app.type);
      session.bind(4, t);
      session.bind(5, t + length);
      session.bind(6, length);
      session.bind(7, date);
      if (sub_app) session.bind(8, sub_app);
      else session.bind(8);
      if (sub_app && std::string(app.type) == "project") session.bind(9, R"({"branch":"main"})");
      else session.bind(9);
      session.exec();
      const int64_t id = conn.last_insert_id();
      ++sessions;

      auto add_event = [&](const char* type, int64_t at, const char* metadata) {
        event.reset();
        event.bind(1, type);
        event.bind(2, app.name);
        event.bind(3, app.bundle_id);
        event.bind(4, at);
        event.bind(5, date);
        if (metadata) event.bind(6, metadata);
        else event.bind(6);
        if (sub_app) event.bind(7, sub_app);
        else event.bind(7);
        event.bind(8, id);
        event.exec();
        ++events;
      };
      add_event("app_activated", t, nullptr);
      for (int i = 0; i < kInputEventsPerSession; ++i) {
        const std::string metadata = "{\"count\":" + std::to_string(1 + random() % 40) + "}";
        add_event(i % 2 ? "mouse_click" : "keystroke", t + length * (i + 1) / (kInputEventsPerSession + 1),
                  metadata.c_str());
      }
      add_event("app_deactivated", t + length, nullptr);
      if (s % 50 == 0) {
        idle.reset();
        idle.bind(1, id);
        idle.bind(2, t + length / 2);
        idle.bind(3, t + length / 2 + 10'000);
        idle.bind(4, int64_t(10'000));
        idle.exec();
      }
      t += length + 500;
    }
  }
  conn.execute("COMMIT");
  conn.execute("PRAGMA wal_checkpoint(TRUNCATE)");
  std::printf("heavy year: %lld sessions, %lld events in %s\n", static_cast<long long>(sessions),
              static_cast<long long>(events), (dir / "activity.db").c_str());
  return 0;
}
