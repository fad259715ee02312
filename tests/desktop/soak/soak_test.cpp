// The crash and shutdown soak: the real program on one data folder, killed
// at random moments and restarted, then ended the way a logout ends it,
// while a scripted desktop switches applications, retitles windows and
// types. After every end the database must be whole, and what was credited
// must be what happened: time the program was not running belongs to no
// session, and a kill costs at most the time since the last duration update.
//
// TAMRIX_SOAK_KILLS (10), TAMRIX_SOAK_ENDS (2) and TAMRIX_SOAK_SEED (from the
// clock, printed) set the run; see README.md beside this file.

// gtest first: Xlib defines None, Bool and Status as macros.
#include <gtest/gtest.h>

#include <SQLiteCpp/Database.h>
#include <fmt/format.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <map>
#include <random>
#include <thread>
#include <vector>

#include "program.h"
#include "x_client.h"

extern char** environ;

namespace tamrix {
namespace {

using namespace std::chrono_literals;
using testkit::Program;
using testkit::wall_ms;

// The polling loop writes the open rows' end every tenth pass of one second
// plus the pass's own work: what a kill may take from the last row.
constexpr int64_t kDurabilityWindowMs = 10'000;
constexpr int64_t kPassWorkMs = 1'000;  // ten passes' own time, on a loaded machine
// An end in order closes the rows when the signal is handled, a moment later.
constexpr int64_t kEndSlackMs = 100;

int env_number(const char* name, int fallback) {
  const char* value = std::getenv(name);
  return value && *value ? std::atoi(value) : fallback;
}

// Runs a desktop tool (xdotool) and waits for it.
bool run_tool(std::vector<std::string> args) {
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = -1;
  if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return false;
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Three applications of the kinds capture treats apart: an IDE (project
// sessions from its title), a browser (tab sessions) and a plain one. The
// test plays their windows and the window manager; titles are WM_NAME, the
// property xdotool sets.
class Desktop {
 public:
  explicit Desktop(std::mt19937& random) : random_(random) {
    x_.clear_root();
    apps_ = {{"code", "Code", 43001, {"main.rs - alpha", "lib.rs - beta", "mod.rs - gamma", "main.rs - beta"},
              " - Visual Studio Code", "com.microsoft.VSCode"},
             {"google-chrome", "Google-chrome", 43002, {"Docs", "Mail", "News"}, " - Google Chrome",
              "com.google.Chrome"},
             {"zzapp", "Zzapp", 43003, {"notes.txt", "plan.txt"}, "", "Zzapp"}};
    std::vector<Window> stack;
    for (auto& app : apps_) {
      app.window = x_.create_window({app.instance, app.klass, app.pid, std::nullopt});
      x_.set_text_property(app.window, "WM_NAME", "STRING", app.titles[0] + app.suffix);
      stack.push_back(app.window);
    }
    x_.set_client_lists(stack);
    bring_forward(0);
  }

  // One thing a user does; the tools' failures fail the soak. Staying puts
  // no other application in front.
  void act(bool stay) {
    const int pick = std::uniform_int_distribution<int>(stay ? 35 : 0, 99)(random_);
    if (pick < 35) {
      bring_forward((front_ + 1 + std::uniform_int_distribution<size_t>(0, apps_.size() - 2)(random_)) % apps_.size());
    } else if (pick < 60) {
      auto& app = apps_[front_];
      const auto& title = app.titles[std::uniform_int_distribution<size_t>(0, app.titles.size() - 1)(random_)];
      ASSERT_TRUE(run_tool({"xdotool", "set_window", "--name", title + app.suffix, std::to_string(app.window)}));
    } else if (pick < 90) {
      ASSERT_TRUE(run_tool({"xdotool", "type", "--delay", "12", "soak words"}));
    } else {
      // A window manager's hand-over: None for less than a polling pass.
      x_.set_active(None);
      std::this_thread::sleep_for(std::chrono::milliseconds(std::uniform_int_distribution<int>(20, 300)(random_)));
      x_.set_active(apps_[front_].window);
    }
  }

  // The application in front and since when (wall clock).
  const std::string& front_bundle() const { return apps_[front_].bundle; }
  int64_t front_since() const { return front_since_; }

 private:
  struct App {
    std::string instance, klass;
    uint32_t pid;
    std::vector<std::string> titles;
    std::string suffix;
    std::string bundle;  // the identity capture gives it
    Window window = None;
  };

  void bring_forward(size_t index) {
    front_ = index;
    front_since_ = wall_ms();
    std::vector<Window> stack;
    for (size_t i = 0; i < apps_.size(); ++i)
      if (i != index) stack.push_back(apps_[i].window);
    stack.push_back(apps_[index].window);
    x_.set_client_lists(stack);
    x_.set_active(apps_[index].window);
  }

  testkit::XClient x_;
  std::mt19937& random_;
  std::vector<App> apps_;
  size_t front_ = 0;
  int64_t front_since_ = 0;
};

struct Row {
  int64_t id = 0;
  std::string type, bundle;
  int64_t start = 0, end = 0, duration = 0;
  bool operator==(const Row&) const = default;
};

struct Database {
  bool exists = false;
  std::string integrity;
  std::vector<Row> rows;  // app_sessions in id order
};

Database read_database(const Program& program) {
  Database out;
  if (!std::filesystem::exists(program.database())) return out;
  out.exists = true;
  // Read-only: the next start must find the files as the end left them.
  SQLite::Database db(program.database().string(), SQLite::OPEN_READONLY);
  SQLite::Statement check(db, "PRAGMA integrity_check");
  while (check.executeStep()) out.integrity += (out.integrity.empty() ? "" : "; ") + check.getColumn(0).getString();
  SQLite::Statement rows(db,
                         "SELECT id, session_type, bundle_id, start_time, COALESCE(end_time, -1), "
                         "COALESCE(duration_ms, -1) FROM app_sessions ORDER BY id");
  while (rows.executeStep())
    out.rows.push_back({rows.getColumn(0).getInt64(), rows.getColumn(1).getString(), rows.getColumn(2).getString(),
                        rows.getColumn(3).getInt64(), rows.getColumn(4).getInt64(), rows.getColumn(5).getInt64()});
  return out;
}

// What one run left, against what happened to it.
struct RunFigures {
  bool captured = false;  // it opened at least one application session
  int64_t lost_ms = 0;
  int64_t invented_ms = 0;
  int64_t capture_start_ms = 0;  // after the spawn
  int64_t captured_ms = 0;       // wall time from its first session to its end
  int64_t credited_ms = 0;
  int faults = 0;  // rows that do not add up
  int split_activations = 0;
  std::string last_bundle;  // of its last application session
  std::string invented;     // where time was invented, for the failure
};

// Adds `ms` of invented time, naming where.
void invent(RunFigures& f, int64_t ms, const std::string& where) {
  if (ms <= 0) return;
  f.invented_ms += ms;
  f.invented += fmt::format("{}{} ms {}", f.invented.empty() ? "" : "; ", ms, where);
}

RunFigures check_run(const std::vector<Row>& rows, int64_t spawned, int64_t ended, int64_t ended_by) {
  RunFigures f;
  const Row* previous_app = nullptr;
  const Row* previous_part = nullptr;  // tab or project: one at a time too
  for (const auto& row : rows) {
    if (row.end < row.start || row.duration != row.end - row.start) {
      ++f.faults;
      ADD_FAILURE() << fmt::format("row {} ({}) does not add up: {} to {}, {} ms", row.id, row.type, row.start,
                                   row.end, row.duration);
    }
    // Before the spawn or after the end: the program was not running.
    invent(f, spawned - row.start, fmt::format("before the start in row {}", row.id));
    invent(f, row.end - ended_by, fmt::format("after the end in row {}", row.id));
    if (row.type != "app") {
      if (previous_part)
        invent(f, previous_part->end - row.start, fmt::format("rows {} and {} overlap", previous_part->id, row.id));
      previous_part = &row;
      continue;
    }
    if (!f.captured) {
      f.captured = true;
      f.capture_start_ms = row.start - spawned;
      f.captured_ms = ended - row.start;
    }
    f.credited_ms += row.duration;
    if (previous_app) {
      invent(f, previous_app->end - row.start, fmt::format("rows {} and {} overlap", previous_app->id, row.id));
      // The soak never brings the application in front forward again.
      if (previous_app->bundle == row.bundle) ++f.split_activations;
    }
    previous_app = &row;
    f.last_bundle = row.bundle;
  }
  f.lost_ms = std::max<int64_t>(0, f.captured_ms - f.credited_ms);
  return f;
}

std::string seconds(int64_t ms) { return fmt::format("{:.3f}", ms / 1000.0); }

std::string spread(std::vector<int64_t> values) {
  if (values.empty()) return "none";
  std::sort(values.begin(), values.end());
  return fmt::format("min {} median {} max {}", seconds(values.front()), seconds(values[values.size() / 2]),
                     seconds(values.back()));
}

// One line of the soak's report, written at once: a full run takes half an hour.
template <typename... Args>
void say(fmt::format_string<Args...> format, Args&&... args) {
  std::fputs(("soak: " + fmt::format(format, std::forward<Args>(args)...) + "\n").c_str(), stdout);
  std::fflush(stdout);
}

TEST(CrashSoak, KillsAndEndsCreditOnlyTheTimeTheProgramRan) {
  if (!testkit::have_display()) GTEST_SKIP() << "needs an X display: run scripts/test-desktop.sh";
  const int kills = env_number("TAMRIX_SOAK_KILLS", 10);
  const int ends = env_number("TAMRIX_SOAK_ENDS", 2);
  const unsigned seed = static_cast<unsigned>(env_number("TAMRIX_SOAK_SEED", static_cast<int>(wall_ms() % 1'000'000)));
  say("{} kills, {} ends, seed {}", kills, ends, seed);
  std::mt19937 random(seed);
  Desktop desktop(random);
  testkit::TempDir home;

  std::vector<Row> before;  // every row as the previous end left it
  std::vector<int64_t> lost_per_kill, lost_per_end, capture_starts;
  int integrity_failures = 0, changed_rows = 0, split_activations = 0, row_faults = 0, wrong_fronts = 0;
  int64_t invented_ms = 0, captured_ms = 0, credited_ms = 0;
  for (int run = 0; run < kills + ends; ++run) {
    const bool kill = run < kills;
    // Some kills land in the start-up: opening the database, tidying what
    // the last run left, the first session.
    const bool early = kill && std::uniform_int_distribution<int>(0, 99)(random) < 15;
    const int64_t lifetime = early ? std::uniform_int_distribution<int64_t>(50, 3'000)(random)
                                   : std::uniform_int_distribution<int64_t>(3'000, 25'000)(random);
    // From here on the user stays in one application: only the duration
    // updates keep its row up to date.
    const int64_t stay_from = std::uniform_int_distribution<int64_t>(0, lifetime)(random);
    const int64_t spawned = wall_ms();
    Program program(home);
    while (wall_ms() - spawned < lifetime) {
      std::this_thread::sleep_for(std::chrono::milliseconds(std::uniform_int_distribution<int>(100, 900)(random)));
      desktop.act(wall_ms() - spawned >= stay_from);
      if (HasFatalFailure()) return;
    }
    ASSERT_FALSE(program.wait(0ms)) << "the program ended by itself in run " << run << "\n" << program.log();
    int64_t ended, ended_by;
    if (kill) {
      program.signal(SIGKILL);
      ended = ended_by = wall_ms();  // nothing it wrote can be later than this
      ASSERT_EQ(program.wait(20s), 128 + SIGKILL);
    } else {
      ended = wall_ms();
      program.signal(SIGTERM);
      ASSERT_EQ(program.wait(30s), 0) << "run " << run << "\n" << program.log();
      ended_by = wall_ms();
    }

    const Database db = read_database(program);
    if (db.exists && db.integrity != "ok") {
      ++integrity_failures;
      ADD_FAILURE() << "run " << run << ": integrity_check: " << db.integrity;
    }
    // Rows of earlier runs stay as their run left them.
    size_t old_rows = 0;
    while (old_rows < db.rows.size() && old_rows < before.size() && db.rows[old_rows].id <= before.back().id) {
      if (!(db.rows[old_rows] == before[old_rows])) {
        ++changed_rows;
        ADD_FAILURE() << fmt::format("run {}: row {} of an earlier run changed: end {} -> {}", run,
                                     before[old_rows].id, before[old_rows].end, db.rows[old_rows].end);
      }
      ++old_rows;
    }
    EXPECT_EQ(old_rows, before.size()) << "rows of earlier runs are gone";
    const std::vector<Row> mine(db.rows.begin() + static_cast<long>(old_rows), db.rows.end());
    const RunFigures f = check_run(mine, spawned, ended, ended_by);
    say("run {} {} after {} s: {} rows, lost {} s, invented {} s", run, kill ? "killed" : "ended",
        seconds(ended - spawned), mine.size(), seconds(f.lost_ms), seconds(f.invented_ms));
    if (lifetime >= 15'000) {
      EXPECT_TRUE(f.captured) << "run " << run << " recorded nothing\n" << program.log();
    }
    if (f.captured) {
      (kill ? lost_per_kill : lost_per_end).push_back(f.lost_ms);
      capture_starts.push_back(f.capture_start_ms);
      if (kill) {
        EXPECT_LE(f.lost_ms, kDurabilityWindowMs + kPassWorkMs) << "run " << run;
      } else {
        EXPECT_LE(f.lost_ms, kEndSlackMs) << "run " << run;
      }
      // In front for a while: its session is the last one.
      if (ended - desktop.front_since() > 2'000 && f.last_bundle != desktop.front_bundle()) {
        ++wrong_fronts;
        ADD_FAILURE() << "run " << run << ": the last session is " << f.last_bundle << ", in front was "
                      << desktop.front_bundle();
      }
    }
    EXPECT_EQ(f.invented_ms, 0) << "run " << run << ": " << f.invented;
    invented_ms += f.invented_ms;
    captured_ms += f.captured_ms;
    credited_ms += f.credited_ms;
    split_activations += f.split_activations;
    row_faults += f.faults;
    before = db.rows;
  }

  std::map<std::string, int> kinds;
  for (const auto& row : before) ++kinds[row.type];
  say("kills {}, ends {}; rows: {} app, {} browser_tab, {} project", kills, ends, kinds["app"], kinds["browser_tab"],
      kinds["project"]);
  say("integrity failures {}", integrity_failures);
  say("seconds lost per kill {} (window {})", spread(lost_per_kill), seconds(kDurabilityWindowMs));
  say("seconds lost per end {}", spread(lost_per_end));
  say("seconds invented {}", seconds(invented_ms));
  say("rows changed after their run {}, rows that do not add up {}, split activations {}, wrong application last {}",
      changed_rows, row_faults, split_activations, wrong_fronts);
  say("capture began after the start {}", spread(capture_starts));
  say("seconds captured {}, credited {}", seconds(captured_ms), seconds(credited_ms));
  EXPECT_EQ(integrity_failures, 0);
  EXPECT_EQ(split_activations, 0);
}

}  // namespace
}  // namespace tamrix
