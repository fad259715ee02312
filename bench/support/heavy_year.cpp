#include "heavy_year.h"

#include <fmt/format.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <random>
#include <stdexcept>
#include <string_view>
#include <vector>

#include "database/connection.h"
#include "database/migrations.h"
#include "support/dates.h"
#include "support/json.h"

#ifndef TAMRIX_BENCH_DATA_DIR
#define TAMRIX_BENCH_DATA_DIR "bench-data"
#endif

namespace tamrix::bench {
namespace {

namespace fs = std::filesystem;

// Bumped whenever the rows written change, so stale caches are not reused.
constexpr int kGeneratorVersion = 2;
constexpr int kDays = 365;
constexpr int64_t kMinute = 60'000;
constexpr int64_t kHour = 60 * kMinute;

enum class Kind { Plain, Browser, Ide };

struct AppDef {
  std::string_view bundle_id;
  std::string_view name;
  Kind kind;
  double weight;   // share of the switches
  double typing;   // input batches per second in front
};

constexpr std::array kApps = {
    AppDef{"com.google.Chrome", "Google Chrome", Kind::Browser, 20, 0.07},
    AppDef{"com.apple.Safari", "Safari", Kind::Browser, 6, 0.06},
    AppDef{"org.mozilla.firefox", "Firefox", Kind::Browser, 4, 0.06},
    AppDef{"com.microsoft.VSCode", "Code", Kind::Ide, 14, 0.12},
    AppDef{"com.jetbrains.intellij", "IntelliJ IDEA", Kind::Ide, 5, 0.12},
    AppDef{"com.apple.dt.Xcode", "Xcode", Kind::Ide, 2, 0.1},
    AppDef{"com.apple.Terminal", "Terminal", Kind::Plain, 8, 0.11},
    AppDef{"com.tinyspeck.slackmacgap", "Slack", Kind::Plain, 7, 0.08},
    AppDef{"com.apple.mail", "Mail", Kind::Plain, 4, 0.06},
    AppDef{"com.spotify.client", "Spotify", Kind::Plain, 3, 0.02},
    AppDef{"com.apple.finder", "Finder", Kind::Plain, 3, 0.05},
    AppDef{"notion.id", "Notion", Kind::Plain, 3, 0.08},
    AppDef{"com.figma.Desktop", "Figma", Kind::Plain, 2, 0.07},
    AppDef{"us.zoom.xos", "zoom.us", Kind::Plain, 2, 0.01},
    AppDef{"com.apple.Notes", "Notes", Kind::Plain, 2, 0.08},
    AppDef{"com.apple.Preview", "Preview", Kind::Plain, 1.5, 0.03},
    AppDef{"com.apple.systempreferences", "System Settings", Kind::Plain, 1, 0.04},
    AppDef{"com.microsoft.Word", "Microsoft Word", Kind::Plain, 1.5, 0.1},
    AppDef{"com.microsoft.Excel", "Microsoft Excel", Kind::Plain, 1.5, 0.08},
    AppDef{"com.hnc.Discord", "Discord", Kind::Plain, 2, 0.07},
    AppDef{"com.apple.MobileSMS", "Messages", Kind::Plain, 1.5, 0.08},
    AppDef{"com.apple.iCal", "Calendar", Kind::Plain, 1, 0.04},
    AppDef{"md.obsidian", "Obsidian", Kind::Plain, 1.5, 0.1},
    AppDef{"com.postmanlabs.mac", "Postman", Kind::Plain, 1, 0.07},
    AppDef{"com.docker.docker", "Docker Desktop", Kind::Plain, 1, 0.03},
    AppDef{"ru.keepcoder.Telegram", "Telegram", Kind::Plain, 1, 0.08},
    AppDef{"com.valvesoftware.steam", "Steam", Kind::Plain, 0.5, 0.05},
    AppDef{"com.adobe.Photoshop", "Adobe Photoshop", Kind::Plain, 0.5, 0.06},
    AppDef{"com.apple.Music", "Music", Kind::Plain, 1, 0.02},
    // The program itself, which reports leave out.
    AppDef{"com.tamrix.app", "Tamrix", Kind::Plain, 0.6, 0.03},
};

constexpr std::array<std::string_view, 60> kNamedDomains = {
    "github.com", "stackoverflow.com", "www.google.com", "youtube.com", "news.ycombinator.com",
    "mail.google.com", "reddit.com", "en.wikipedia.org", "docs.python.org", "developer.mozilla.org",
    "x.com", "linkedin.com", "en.cppreference.com", "sqlite.org", "amazon.com",
    "netflix.com", "calendar.google.com", "docs.google.com", "chat.openai.com", "medium.com",
    "dev.to", "twitch.tv", "bbc.co.uk", "nytimes.com", "theguardian.com",
    "spiegel.de", "figma.com", "notion.so", "trello.com", "atlassian.net",
    "gitlab.com", "npmjs.com", "pypi.org", "crates.io", "rust-lang.org",
    "go.dev", "kubernetes.io", "aws.amazon.com", "console.cloud.google.com", "vercel.com",
    "instagram.com", "facebook.com", "web.whatsapp.com", "discord.com", "espn.com",
    "ebay.com", "etsy.com", "booking.com", "maps.google.com", "translate.google.com",
    "duckduckgo.com", "coursera.org", "udemy.com", "khanacademy.org", "arxiv.org",
    "localhost", "127.0.0.1", "192.168.1.1", "bank.example.com", "paypal.com",
};
constexpr int kTailDomains = 400;
constexpr std::array<std::string_view, 8> kTails = {"com", "org", "net", "io", "dev", "co.uk", "de", "app"};

struct ProjectDef {
  std::string_view name;
  std::string_view repo;
};
constexpr std::array kProjects = {
    ProjectDef{"tamrix", "github.com/tamrix/tamrix"},      ProjectDef{"api-server", "gitlab.com/acme/api-server"},
    ProjectDef{"web-client", "gitlab.com/acme/web-client"}, ProjectDef{"infra", "gitlab.com/acme/infra"},
    ProjectDef{"dotfiles", ""},                             ProjectDef{"advent-of-code", "github.com/me/aoc"},
    ProjectDef{"ml-notebooks", ""},                         ProjectDef{"blog", "github.com/me/blog"},
    ProjectDef{"mobile-app", "gitlab.com/acme/mobile-app"}, ProjectDef{"data-pipeline", "gitlab.com/acme/pipeline"},
    ProjectDef{"scratch", ""},                              ProjectDef{"thesis", "github.com/me/thesis"},
    ProjectDef{"plugin-sdk", "github.com/acme/plugin-sdk"}, ProjectDef{"design-system", "gitlab.com/acme/ds"},
    ProjectDef{"legacy-erp", ""},                           ProjectDef{"game-jam", "github.com/me/jam"},
};
constexpr std::array<std::string_view, 5> kBranches = {"main", "main", "develop", "feature/reports", "fix/crash"};

class Random {
 public:
  explicit Random(uint64_t seed) : engine_(seed) {}
  double uniform(double lo = 0, double hi = 1) { return std::uniform_real_distribution<double>(lo, hi)(engine_); }
  int64_t between(int64_t lo, int64_t hi) { return std::uniform_int_distribution<int64_t>(lo, hi)(engine_); }
  bool chance(double p) { return uniform() < p; }
  int poisson(double mean) { return mean <= 0 ? 0 : std::poisson_distribution<int>(mean)(engine_); }
  // Mostly short with a long tail, as focus spells are.
  double spell(double mean) { return std::gamma_distribution<double>(0.7, mean / 0.7)(engine_); }
  size_t pick(std::discrete_distribution<size_t>& d) { return d(engine_); }

 private:
  std::mt19937_64 engine_;
};

struct Statements {
  SQLite::Statement session, event, idle;
  explicit Statements(database::Connection& conn)
      : session(conn.db(),
                "INSERT INTO app_sessions (app_name, bundle_id, session_type, start_time, end_time, duration_ms, "
                "date, sub_app, sub_app_context) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9)"),
        event(conn.db(),
              "INSERT INTO activity_events (type, app_name, bundle_id, timestamp, metadata, date, sub_app, "
              "sub_app_context, session_id) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9)"),
        idle(conn.db(),
             "INSERT INTO session_idle_periods (session_id, start_time, end_time, duration_ms) VALUES (?1, ?2, ?3, ?4)") {}
};

void bind_opt(SQLite::Statement& s, int index, const std::string* v) {
  if (v) s.bind(index, *v);
  else s.bind(index);
}

// One sub-application stretch of an application session.
struct Piece {
  int64_t start = 0, end = 0;
  int64_t id = 0;
  std::string sub_app;  // empty: a tab without address
  std::string context;
};

struct AppSpell {
  int64_t id = 0;
  int64_t start = 0, end = 0;
};

class Generator {
 public:
  Generator(database::Connection& conn, const HeavyYearOptions& o)
      : conn_(conn), o_(o), rnd_(o.seed), st_(conn) {
    std::vector<double> w;
    for (const auto& a : kApps) w.push_back(a.weight);
    app_pick_ = std::discrete_distribution<size_t>(w.begin(), w.end());
    for (size_t i = 0; i < kNamedDomains.size(); ++i) domains_.emplace_back(kNamedDomains[i]);
    for (int i = 0; i < kTailDomains; ++i)
      domains_.push_back(fmt::format("site{}.{}", i, kTails[static_cast<size_t>(i) % kTails.size()]));
    std::vector<double> dw;  // Zipf-like: a few domains take most of the time
    for (size_t i = 0; i < domains_.size(); ++i) dw.push_back(1.0 / std::pow(static_cast<double>(i) + 1.5, 1.1));
    domain_pick_ = std::discrete_distribution<size_t>(dw.begin(), dw.end());
    std::vector<double> pw;
    for (size_t i = 0; i < kProjects.size(); ++i) pw.push_back(1.0 / (static_cast<double>(i) + 1));
    project_pick_ = std::discrete_distribution<size_t>(pw.begin(), pw.end());
  }

  void run() {
    const auto last = support::parse_date(o_.last_date);
    if (!last) throw std::invalid_argument("last_date is not a %Y-%m-%d date: " + o_.last_date);
    first_ = support::add_days(*last, -(kDays - 1));
    write_categories();
    write_goals();
    for (int d = 0; d < kDays; ++d) {
      if (d % 30 == 0) conn_.execute("BEGIN");
      write_day(support::add_days(first_, d));
      if (d % 30 == 29 || d == kDays - 1) conn_.execute("COMMIT");
    }
    conn_.execute("BEGIN");
    write_goal_history();
    conn_.execute("COMMIT");
  }

 private:
  int64_t insert_session(const AppDef& app, std::string_view type, int64_t start, int64_t end,
                         const std::string* sub_app, const std::string* context) {
    auto& s = st_.session;
    s.bind(1, std::string(app.name));
    s.bind(2, std::string(app.bundle_id));
    s.bind(3, std::string(type));
    s.bind(4, start);
    s.bind(5, end);
    s.bind(6, end - start);
    s.bind(7, support::local_date_string(start));
    bind_opt(s, 8, sub_app);
    bind_opt(s, 9, context);
    s.exec();
    s.reset();
    return conn_.last_insert_id();
  }

  void insert_event(const AppDef& app, std::string_view type, int64_t at, const std::string* metadata,
                    const Piece* piece) {
    auto& e = st_.event;
    e.bind(1, std::string(type));
    e.bind(2, std::string(app.name));
    e.bind(3, std::string(app.bundle_id));
    e.bind(4, at);
    bind_opt(e, 5, metadata);
    e.bind(6, support::local_date_string(at));
    if (piece && !piece->sub_app.empty()) e.bind(7, piece->sub_app);
    else e.bind(7);
    if (piece) e.bind(8, piece->context);
    else e.bind(8);
    if (piece) e.bind(9, piece->id);
    else e.bind(9);
    e.exec();
    e.reset();
  }

  std::string tab_context(const std::string& domain) {
    Json c = Json::object();
    c["title"] = fmt::format("{} - page {}", domain, rnd_.between(1, 40));
    c["url"] = fmt::format("https://{}/p/{}", domain, rnd_.between(1, 500));
    return support::to_json_text(c);
  }

  std::string project_context(const AppDef& ide, const ProjectDef& p) {
    Json c = Json::object();
    const auto optional = [](std::string_view v) { return v.empty() ? Json(nullptr) : Json(std::string(v)); };
    c["gitBranch"] = p.repo.empty() ? Json(nullptr) : Json(std::string(kBranches[rnd_.between(0, 4)]));
    c["gitRepo"] = optional(p.repo);
    c["ideName"] = std::string(ide.name);
    c["projectPath"] = fmt::format("/home/user/src/{}", p.name);
    c["windowTitle"] = fmt::format("main.cpp \u2014 {}", p.name);
    return support::to_json_text(c);
  }

  // The stretches of sub-applications inside [start, end].
  std::vector<Piece> pieces_for(const AppDef& app, int64_t start, int64_t end) {
    std::vector<Piece> pieces;
    if (app.kind == Kind::Plain) return pieces;
    const int n = app.kind == Kind::Browser ? 1 + std::min(rnd_.poisson(0.9), 6) : (rnd_.chance(0.12) ? 2 : 1);
    std::vector<int64_t> cuts{start, end};
    for (int i = 1; i < n; ++i) cuts.push_back(rnd_.between(start, end));
    std::sort(cuts.begin(), cuts.end());
    for (int i = 0; i < n; ++i) {
      Piece p{cuts[i], cuts[i + 1], 0, {}, {}};
      if (app.kind == Kind::Browser) {
        if (!rnd_.chance(0.01)) p.sub_app = domains_[rnd_.pick(domain_pick_)];
        p.context = tab_context(p.sub_app.empty() ? "newtab" : p.sub_app);
      } else {
        const auto& project = kProjects[rnd_.pick(project_pick_)];
        p.sub_app = std::string(project.name);
        p.context = project_context(app, project);
      }
      pieces.push_back(std::move(p));
    }
    return pieces;
  }

  // One application in front from `start` for `length` ms, its rows and events.
  AppSpell write_spell(const AppDef& app, int64_t start, int64_t length, int64_t idle_ms) {
    const int64_t end = start + length + idle_ms;
    const std::string app_context = fmt::format("{{\"appPath\":\"/usr/share/applications/{}.desktop\"}}", app.bundle_id);
    const int64_t app_id = insert_session(app, "app", start, end, nullptr, &app_context);
    auto pieces = pieces_for(app, start, end);
    const std::string_view type = app.kind == Kind::Browser ? "browser_tab" : "project";
    for (auto& p : pieces)
      p.id = insert_session(app, type, p.start, p.end, p.sub_app.empty() ? nullptr : &p.sub_app, &p.context);

    const auto piece_at = [&](int64_t t) -> const Piece* {
      for (const auto& p : pieces)
        if (t <= p.end) return &p;
      return pieces.empty() ? nullptr : &pieces.back();
    };
    insert_event(app, "app_activated", start, nullptr, nullptr);
    // Capture writes a batch per kind whenever presses were counted in a pass.
    const int batches = rnd_.poisson(static_cast<double>(length) / 1000.0 * app.typing * kTypingScale);
    std::vector<int64_t> times;
    times.reserve(static_cast<size_t>(batches));
    for (int i = 0; i < batches; ++i) times.push_back(rnd_.between(start, start + length));
    std::sort(times.begin(), times.end());
    for (int64_t t : times) {
      if (t > start + length / 2) t += idle_ms;  // nothing typed while away
      const Piece* p = piece_at(t);
      if (rnd_.chance(0.78)) {
        const std::string m = fmt::format("{{\"count\":{}}}", rnd_.between(1, 45));
        insert_event(app, "keystroke", t, &m, p);
      }
      if (rnd_.chance(0.55)) {
        const std::string m = fmt::format("{{\"count\":{}}}", rnd_.between(1, 6));
        insert_event(app, "mouse_click", t, &m, p);
      }
    }
    insert_event(app, "app_deactivated", end, nullptr, pieces.empty() ? nullptr : &pieces.back());
    if (idle_ms > 0) {
      const int64_t idle_start = start + length / 2;
      const Piece* p = piece_at(idle_start);
      auto& s = st_.idle;
      s.bind(1, p ? p->id : app_id);
      s.bind(2, idle_start);
      s.bind(3, idle_start + idle_ms);
      s.bind(4, idle_ms);
      s.exec();
      s.reset();
    }
    return {app_id, start, end};
  }

  void write_day(support::CivilDate date) {
    const bool weekend = support::weekday(date) >= 6;
    if (rnd_.chance(weekend ? 0.12 : 0.04)) return;  // a day away from the computer
    const int64_t midnight = support::local_midnight_ms(date);
    const int switches = std::max<int>(
        10, static_cast<int>(std::lround((weekend ? 169.0 : 325.0) * o_.scale * rnd_.uniform(0.7, 1.3))));
    int64_t t = midnight + 7 * kHour + rnd_.between(30 * kMinute, 3 * kHour);
    const bool late = rnd_.chance(0.15);
    const int64_t day_end = late ? midnight + 24 * kHour + rnd_.between(5 * kMinute, 90 * kMinute)
                                 : midnight + 17 * kHour + rnd_.between(0, 5 * kHour);
    const int64_t away = rnd_.between(30 * kMinute, 70 * kMinute);  // lunch, with the machine asleep
    const double mean = static_cast<double>(day_end - t - away) / switches;
    const int lunch_at = switches / 2;
    size_t previous = kApps.size();
    std::vector<AppSpell> spells;
    spells.reserve(static_cast<size_t>(switches));
    for (int i = 0; i < switches; ++i) {
      size_t a = rnd_.pick(app_pick_);
      if (a == previous) a = rnd_.pick(app_pick_);
      previous = a;
      const int64_t length = std::max<int64_t>(1000, static_cast<int64_t>(rnd_.spell(mean)));
      const int64_t idle = rnd_.chance(0.04) ? rnd_.between(5 * kMinute, 30 * kMinute) / o_.scale : 0;
      spells.push_back(write_spell(kApps[a], t, length, idle));
      t = spells.back().end + rnd_.between(0, 400);
      if (i == lunch_at) t += away;
    }
    if (!weekend && rnd_.chance(0.6)) write_pomodoros(date, spells);
  }

  void write_pomodoros(support::CivilDate date, const std::vector<AppSpell>& spells) {
    const int count = rnd_.chance(0.4) ? 2 : 1;
    for (int k = 0; k < count; ++k) {
      const auto& first = spells[static_cast<size_t>(rnd_.between(0, static_cast<int64_t>(spells.size()) / 2))];
      const int64_t start = first.start;
      const bool completed = rnd_.chance(0.85);
      const int focus_runs = completed ? 4 : static_cast<int>(rnd_.between(1, 3));
      struct Interval {
        std::string_view type;
        int64_t planned, actual, start;
      };
      std::vector<Interval> intervals;
      int64_t at = start, focus = 0, rest = 0;
      for (int f = 0; f < focus_runs; ++f) {
        const int64_t actual = (!completed && f == focus_runs - 1) ? rnd_.between(2, 20) * kMinute : 25 * kMinute;
        intervals.push_back({"focus", 25 * kMinute, actual, at});
        at += actual;
        focus += actual;
        if (f + 1 < focus_runs || completed) {
          const bool long_break = f == 3;
          const int64_t planned = long_break ? 15 * kMinute : 5 * kMinute;
          intervals.push_back({long_break ? "long_break" : "short_break", planned, planned, at});
          at += planned;
          rest += planned;
        }
      }
      auto s = conn_.prepare(
          "INSERT INTO pomodoro_sessions (start_time, end_time, planned_focus_ms, planned_break_ms, "
          "planned_long_break_ms, planned_sessions, completed_sessions, actual_focus_ms, actual_break_ms, status, "
          "allowed_targets, date, created_at) VALUES (?1, ?2, 1500000, 300000, 900000, 4, ?3, ?4, ?5, ?6, ?7, ?8, ?1)");
      s.bind(1, start);
      s.bind(2, at);
      s.bind(3, completed ? 4 : focus_runs - 1);
      s.bind(4, focus);
      s.bind(5, rest);
      s.bind(6, completed ? "completed" : "cancelled");
      s.bind(7,
             "[{\"type\":\"app\",\"value\":\"com.microsoft.VSCode\",\"displayName\":\"Code\",\"subTargets\":null},"
             "{\"type\":\"category\",\"value\":\"Development\",\"displayName\":\"Development\",\"subTargets\":null}]");
      s.bind(8, support::format_date(date));
      s.exec();
      const int64_t pomodoro_id = conn_.last_insert_id();
      int seq = 1;
      for (const auto& in : intervals) {
        auto i = conn_.prepare(
            "INSERT INTO pomodoro_intervals (pomodoro_session_id, type, sequence_number, planned_ms, actual_ms, "
            "start_time, end_time, status) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8)");
        i.bind(1, pomodoro_id);
        i.bind(2, std::string(in.type));
        i.bind(3, seq++);
        i.bind(4, in.planned);
        i.bind(5, in.actual);
        i.bind(6, in.start);
        i.bind(7, in.start + in.actual);
        i.bind(8, in.actual < in.planned ? "skipped" : "completed");
        i.exec();
      }
      for (const auto& spell : spells) {
        if (spell.start < start || spell.start >= at) continue;
        auto l = conn_.prepare(
            "INSERT OR IGNORE INTO pomodoro_app_sessions (pomodoro_session_id, app_session_id, was_blocked) "
            "VALUES (?1, ?2, ?3)");
        l.bind(1, pomodoro_id);
        l.bind(2, spell.id);
        l.bind(3, rnd_.chance(0.05) ? 1 : 0);
        l.exec();
      }
    }
  }

  void write_categories() {
    struct Override {
      const char *bundle, *name, *category, *productivity, *sub_app;
    };
    const std::array overrides = {
        Override{"com.tinyspeck.slackmacgap", "Slack", "Communication", "neutral", nullptr},
        Override{"com.apple.Terminal", "Terminal", "Development", "productive", nullptr},
        Override{"notion.id", "Notion", "Productivity", nullptr, nullptr},
        Override{"com.spotify.client", "Spotify", "Deep Work", nullptr, nullptr},
        Override{"com.google.Chrome", "Google Chrome", "Entertainment", "distracting", "youtube.com"},
        Override{"com.google.Chrome", "Google Chrome", "Development", "productive", "github.com"},
        Override{"com.google.Chrome", "Google Chrome", "News", nullptr, "news.ycombinator.com"},
        Override{"com.microsoft.VSCode", "Code", "Development", nullptr, "tamrix"},
        Override{"com.microsoft.VSCode", "Code", "Freelance", "productive", "api-server"},
    };
    const int64_t at = support::local_midnight_ms(first_);
    for (const auto& o : overrides) {
      auto s = conn_.prepare(
          "INSERT INTO app_categories (bundle_id, app_name, category, productivity_type, sub_app, updated_at) "
          "VALUES (?1, ?2, ?3, ?4, ?5, ?6)");
      s.bind(1, o.bundle);
      s.bind(2, o.name);
      s.bind(3, o.category);
      if (o.productivity) s.bind(4, o.productivity);
      if (o.sub_app) s.bind(5, o.sub_app);
      s.bind(6, at);
      s.exec();
    }
    for (const auto* bundle : {"com.microsoft.VSCode", "com.apple.Terminal", "md.obsidian"}) {
      auto s = conn_.prepare(
          "INSERT INTO pomodoro_custom_apps (bundle_id, app_name, app_path, created_at) VALUES (?1, ?2, ?3, ?4)");
      s.bind(1, bundle);
      s.bind(2, std::string(bundle).substr(std::string(bundle).rfind('.') + 1));
      s.bind(3, fmt::format("/usr/share/applications/{}.desktop", bundle));
      s.bind(4, at);
      s.exec();
    }
  }

  struct GoalDef {
    const char* name;
    const char* target_type;
    const char* target_value;
    const char* display;
    const char* sub_target;  // may be null
    int64_t limit_ms;
    const char* period;
    const char* active_days;
    int window_start, window_end;  // -1: no window
  };

  void write_goals() {
    const std::array limits = {
        GoalDef{"Slack", "app", "com.tinyspeck.slackmacgap", "Slack", nullptr, 60 * kMinute, "daily", "[1,2,3,4,5,6,7]", -1, -1},
        GoalDef{"YouTube", "app", "com.google.Chrome", "Google Chrome", "youtube.com", 30 * kMinute, "daily", "[1,2,3,4,5,6,7]", -1, -1},
        GoalDef{"X", "app", "com.google.Chrome", "Google Chrome", "x.com", 3 * kHour, "weekly", "[1,2,3,4,5,6,7]", -1, -1},
        GoalDef{"Reddit", "app", "com.google.Chrome", "Google Chrome", "reddit.com", 20 * kMinute, "daily", "[1,2,3,4,5]", -1, -1},
        GoalDef{"Spotify", "app", "com.spotify.client", "Spotify", nullptr, 2 * kHour, "daily", "[1,2,3,4,5,6,7]", -1, -1},
        GoalDef{"Discord", "app", "com.hnc.Discord", "Discord", nullptr, 45 * kMinute, "daily", "[1,2,3,4,5,6,7]", -1, -1},
        GoalDef{"Steam", "app", "com.valvesoftware.steam", "Steam", nullptr, 5 * kHour, "weekly", "[1,2,3,4,5,6,7]", -1, -1},
        GoalDef{"Entertainment", "category", "Entertainment", "Entertainment", nullptr, kHour, "daily", "[1,2,3,4,5,6,7]", -1, -1},
        GoalDef{"Social", "category", "Social", "Social", nullptr, 45 * kMinute, "daily", "[1,2,3,4,5,6,7]", -1, -1},
        GoalDef{"Gaming", "category", "Gaming", "Gaming", nullptr, 4 * kHour, "weekly", "[1,2,3,4,5,6,7]", -1, -1},
        GoalDef{"News", "category", "News", "News", nullptr, 30 * kMinute, "daily", "[1,2,3,4,5,6,7]", -1, -1},
        GoalDef{"Shopping", "category", "Shopping", "Shopping", nullptr, 2 * kHour, "weekly", "[1,2,3,4,5,6,7]", -1, -1},
        GoalDef{"Communication", "category", "Communication", "Communication", nullptr, 2 * kHour, "daily", "[1,2,3,4,5]", -1, -1},
        GoalDef{"Slack after work", "app", "com.tinyspeck.slackmacgap", "Slack", nullptr, 10 * kMinute, "daily", "[1,2,3,4,5]", 64800, 86399},
        GoalDef{"YouTube at work", "app", "com.google.Chrome", "Google Chrome", "youtube.com", 15 * kMinute, "daily", "[1,2,3,4,5]", 32400, 61200},
        GoalDef{"Mail", "app", "com.apple.mail", "Mail", nullptr, 40 * kMinute, "daily", "[1,2,3,4,5,6,7]", -1, -1},
        GoalDef{"Telegram", "app", "ru.keepcoder.Telegram", "Telegram", nullptr, 30 * kMinute, "daily", "[1,2,3,4,5,6,7]", -1, -1},
        GoalDef{"Netflix", "app", "com.google.Chrome", "Google Chrome", "netflix.com", 6 * kHour, "weekly", "[1,2,3,4,5,6,7]", -1, -1},
        GoalDef{"Messages", "app", "com.apple.MobileSMS", "Messages", nullptr, 30 * kMinute, "daily", "[1,2,3,4,5,6,7]", -1, -1},
        GoalDef{"Utilities", "category", "Utilities", "Utilities", nullptr, kHour, "daily", "[1,2,3,4,5,6,7]", -1, -1},
    };
    const std::array habits = {
        GoalDef{"Code", "app", "com.microsoft.VSCode", "Code", nullptr, 2 * kHour, "daily", "[1,2,3,4,5]", -1, -1},
        GoalDef{"Development", "category", "Development", "Development", nullptr, 3 * kHour, "daily", "[1,2,3,4,5]", -1, -1},
        GoalDef{"Learning", "category", "Learning", "Learning", nullptr, 30 * kMinute, "daily", "[1,2,3,4,5,6,7]", -1, -1},
        GoalDef{"Notion", "app", "notion.id", "Notion", nullptr, 20 * kMinute, "daily", "[1,2,3,4,5]", -1, -1},
        GoalDef{"Productivity", "category", "Productivity", "Productivity", nullptr, 5 * kHour, "weekly", "[1,2,3,4,5,6,7]", -1, -1},
        GoalDef{"GitHub", "app", "com.google.Chrome", "Google Chrome", "github.com", 30 * kMinute, "daily", "[1,2,3,4,5]", -1, -1},
        GoalDef{"Design", "category", "Design", "Design", nullptr, 2 * kHour, "weekly", "[1,2,3,4,5,6,7]", -1, -1},
        GoalDef{"Obsidian", "app", "md.obsidian", "Obsidian", nullptr, 15 * kMinute, "daily", "[1,2,3,4,5,6,7]", -1, -1},
        GoalDef{"Python docs", "app", "com.google.Chrome", "Google Chrome", "docs.python.org", kHour, "weekly", "[1,2,3,4,5,6,7]", -1, -1},
        GoalDef{"Morning terminal", "app", "com.apple.Terminal", "Terminal", nullptr, kHour, "daily", "[1,2,3,4,5]", 25200, 43200},
    };
    const int64_t created = support::local_midnight_ms(first_);
    const auto insert = [&](const GoalDef& g, const char* type, int copy) {
      auto s = conn_.prepare(
          "INSERT INTO goals (name, type, target_type, target_value, target_display_name, sub_target, "
          "sub_target_display_name, limit_ms, period, enabled, notify_at, allow_extensions, active_days, "
          "time_window_start, time_window_end, created_at, updated_at) "
          "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?6, ?7, ?8, ?9, '[80, 100]', ?10, ?11, ?12, ?13, ?14, ?14)");
      s.bind(1, copy == 0 ? std::string(g.name) : fmt::format("{} {}", g.name, copy + 1));
      s.bind(2, type);
      s.bind(3, g.target_type);
      s.bind(4, g.target_value);
      s.bind(5, g.display);
      if (g.sub_target) s.bind(6, g.sub_target);
      s.bind(7, g.limit_ms);
      s.bind(8, g.period);
      s.bind(9, rnd_.chance(0.9) ? 1 : 0);
      s.bind(10, rnd_.chance(0.8) ? 1 : 0);
      s.bind(11, g.active_days);
      if (g.window_start >= 0) {
        s.bind(12, g.window_start);
        s.bind(13, g.window_end);
      }
      s.bind(14, created);
      s.exec();
      return conn_.last_insert_id();
    };
    for (int i = 0; i < o_.goals; ++i)
      limit_goals_.push_back({insert(limits[static_cast<size_t>(i) % limits.size()], "limit",
                                     i / static_cast<int>(limits.size())),
                              std::string_view(limits[static_cast<size_t>(i) % limits.size()].period) == "weekly"});
    for (int i = 0; i < o_.habits; ++i)
      habit_ids_.push_back(insert(habits[static_cast<size_t>(i) % habits.size()], "minimum",
                                  i / static_cast<int>(habits.size())));
  }

  // Rest days, extensions and threshold notifications over the year.
  void write_goal_history() {
    for (const int64_t id : habit_ids_) {
      std::vector<int> days;
      for (int k = 0; k < 6; ++k) days.push_back(static_cast<int>(rnd_.between(0, kDays - 1)));
      std::sort(days.begin(), days.end());
      days.erase(std::unique(days.begin(), days.end()), days.end());
      for (const int d : days) {
        auto s = conn_.prepare(
            "INSERT INTO goal_rest_days (goal_id, date, reason, created_at) VALUES (?1, ?2, ?3, ?4)");
        s.bind(1, id);
        s.bind(2, support::format_date(support::add_days(first_, d)));
        if (rnd_.chance(0.5)) s.bind(3, "Travel");
        s.bind(4, support::local_midnight_ms(support::add_days(first_, d)));
        s.exec();
      }
    }
    for (const auto& [id, weekly] : limit_goals_) {
      for (int d = 0; d < kDays; d += weekly ? 7 : 1) {
        const auto day = support::add_days(first_, d);
        const std::string period = support::format_date(weekly ? support::week_start(day) : day);
        const int64_t noon = support::local_midnight_ms(day) + 12 * kHour;
        if (rnd_.chance(weekly ? 0.5 : 0.25)) {
          for (const int pct : {80, 100}) {
            if (pct == 100 && rnd_.chance(0.5)) break;
            auto s = conn_.prepare(
                "INSERT OR IGNORE INTO goal_notifications (goal_id, percentage, notified_at, period_start) "
                "VALUES (?1, ?2, ?3, ?4)");
            s.bind(1, id);
            s.bind(2, pct);
            s.bind(3, noon + pct * kMinute);
            s.bind(4, period);
            s.exec();
          }
        }
        if (rnd_.chance(0.04)) {
          auto s = conn_.prepare(
              "INSERT INTO goal_extensions (goal_id, period_start, extended_at, extension_minutes) "
              "VALUES (?1, ?2, ?3, 5)");
          s.bind(1, id);
          s.bind(2, period);
          s.bind(3, noon + 3 * kHour);
          s.exec();
        }
      }
    }
  }

  // Input batches per second of the typing rates above, tuned so scale 1
  // gives about 1.8 million events.
  static constexpr double kTypingScale = 1.17;

  database::Connection& conn_;
  const HeavyYearOptions& o_;
  Random rnd_;
  Statements st_;
  support::CivilDate first_{};
  std::discrete_distribution<size_t> app_pick_, domain_pick_, project_pick_;
  std::vector<std::string> domains_;
  std::vector<std::pair<int64_t, bool>> limit_goals_;  // id, weekly
  std::vector<int64_t> habit_ids_;
};

fs::path data_root() {
  if (const char* env = std::getenv("TAMRIX_BENCH_DATA"); env && *env) return env;
  return TAMRIX_BENCH_DATA_DIR;
}

std::string cache_key(const HeavyYearOptions& o) {
  std::string tz = std::getenv("TZ") ? std::getenv("TZ") : "local";
  for (char& c : tz)
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  return fmt::format("heavy-year-v{}-s{}-seed{}-g{}-h{}-{}-{}", kGeneratorVersion, o.scale, o.seed, o.goals, o.habits,
                     o.last_date, tz);
}

void generate(const fs::path& file, const HeavyYearOptions& o) {
  database::Connection conn(file.string());
  database::bring_schema_up_to_date(conn);
  // Only for writing the file: the program's own settings apply to every later open.
  conn.execute("PRAGMA synchronous = OFF; PRAGMA cache_size = -262144;");
  Generator(conn, o).run();
  conn.execute("PRAGMA wal_checkpoint(TRUNCATE)");
}

}  // namespace

std::string heavy_year_first_date(const HeavyYearOptions& options) {
  const auto last = support::parse_date(options.last_date);
  if (!last) throw std::invalid_argument("last_date is not a %Y-%m-%d date: " + options.last_date);
  return support::format_date(support::add_days(*last, -(kDays - 1)));
}

std::string heavy_year_db(const HeavyYearOptions& options) {
  if (options.scale < 1) throw std::invalid_argument("scale must be at least 1");
  const fs::path folder = data_root() / cache_key(options);
  const fs::path file = folder / "activity.db";
  if (fs::exists(folder / "complete")) return file.string();
  fs::remove_all(folder);  // a copy of a folder that was never finished

  // Written beside the final folder and renamed into place, so a run that is
  // stopped half-way, or a second run at the same time, never sees half a year.
  const fs::path scratch = data_root() / fmt::format("{}.tmp-{}", cache_key(options), ::getpid());
  fs::remove_all(scratch);
  fs::create_directories(scratch);
  fmt::print(stderr, "Writing the heavy year (scale {}) to {} ...\n", options.scale, folder.string());
  generate(scratch / "activity.db", options);
  if (std::FILE* f = std::fopen((scratch / "complete").c_str(), "w")) std::fclose(f);
  std::error_code ec;
  fs::rename(scratch, folder, ec);
  if (ec) fs::remove_all(scratch);  // another run finished first
  if (!fs::exists(folder / "complete")) throw std::runtime_error("could not write " + folder.string());
  return file.string();
}

std::string heavy_year_copy(const HeavyYearOptions& options, const fs::path& folder) {
  const fs::path source = heavy_year_db(options);
  fs::create_directories(folder);
  const fs::path target = folder / "activity.db";
  for (const char* suffix : {"-wal", "-shm"}) fs::remove(fs::path(target.string() + suffix));
  fs::copy_file(source, target, fs::copy_options::overwrite_existing);
  const fs::path wal = source.string() + "-wal";
  if (fs::exists(wal)) fs::copy_file(wal, target.string() + "-wal", fs::copy_options::overwrite_existing);
  return target.string();
}

}  // namespace tamrix::bench
