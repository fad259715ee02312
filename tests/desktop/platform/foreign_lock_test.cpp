// Another program holding the database's write lock, around the real
// program's end and start. A SIGTERM under the lock ended the program with
// every switch since the lock was taken still queued, and nothing said so;
// a start under the lock reported "Tamrix cannot start … database is
// locked" and quit, although capture itself rides out a long lock.
// gtest first: Xlib defines None, Bool and Status as macros.
#include <gtest/gtest.h>

#include <SQLiteCpp/Database.h>
#include <signal.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>

#include "program.h"
#include "support/temp_dir.h"
#include "x_client.h"

namespace tamrix {
namespace {

using namespace std::chrono_literals;
using testkit::Program;
using testkit::query;

class ForeignLock : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!testkit::have_display()) GTEST_SKIP() << "needs an X display: run scripts/test-desktop.sh";
    x.emplace();
    x->clear_root();
    term = x->create_window({"xterm", "XTerm", 40101, "shell"});
    calc = x->create_window({"gnome-calculator", "Gnome-calculator", 40102, "Calculator"});
    edit = x->create_window({"gedit", "Gedit", 40103, "notes.txt - gedit"});
    x->set_client_lists({term, calc, edit});
    x->set_active(term);
  }

  // Holds the write lock the way another program's transaction does.
  void lock(const Program& program) {
    other.emplace(program.database().string(), SQLite::OPEN_READWRITE);
    other->exec("BEGIN IMMEDIATE");
  }
  void unlock() {
    other->exec("ROLLBACK");
    other.reset();
  }

  // In this run's part of the log, which every run in the home appends to.
  bool logged(const Program& program, const std::string& line) const {
    return program.log().find(line, log_start) != std::string::npos;
  }
  static int64_t app_rows(const Program& program) {
    return query(program, "SELECT COUNT(*) FROM app_sessions WHERE session_type = 'app'");
  }

  std::optional<testkit::XClient> x;
  Window term = 0, calc = 0, edit = 0;
  testkit::TempDir home;
  std::optional<SQLite::Database> other;
  size_t log_start = 0;
};

TEST_F(ForeignLock, SwitchesQueuedAtASigtermAreWrittenAtTheNextStart) {
  {
    Program program(home);
    ASSERT_TRUE(testkit::eventually([&] { return app_rows(program) == 1; }, 30s)) << program.log();
    lock(program);
    x->set_active(calc);
    ASSERT_TRUE(testkit::eventually([&] { return logged(program, "App switch: Gnome-calculator"); }, 30s)) << program.log();
    x->set_active(edit);
    ASSERT_TRUE(testkit::eventually([&] { return logged(program, "App switch: Gedit"); }, 30s)) << program.log();
    program.signal(SIGTERM);
    EXPECT_EQ(program.wait(20s), 0) << program.log();
    EXPECT_TRUE(logged(program, "changes the database could not take are kept in")) << program.log();
    // Nothing of the lock's time reached the database.
    EXPECT_EQ(app_rows(program), 1);
    unlock();
    log_start = program.log().size();
  }
  Program again(home);
  ASSERT_TRUE(testkit::eventually([&] { return logged(again, "changes kept in"); }, 30s)) << again.log();
  EXPECT_TRUE(logged(again, "at the last exit")) << again.log();
  // The three applications of the first run, each closed where the next
  // began, the last at the SIGTERM; then this run's own.
  ASSERT_TRUE(testkit::eventually([&] { return app_rows(again) >= 4; }, 30s)) << again.log();
  for (const char* name : {"XTerm", "Gnome-calculator", "Gedit"}) {
    const std::string of = std::string(" FROM app_sessions WHERE session_type = 'app' AND app_name = '") + name + "'";
    EXPECT_GE(query(again, "SELECT COUNT(*)" + of), 1) << name;
  }
  EXPECT_EQ(query(again, "SELECT COUNT(*) FROM app_sessions a JOIN app_sessions b ON b.id = "
                         "(SELECT min(id) FROM app_sessions WHERE id > a.id AND session_type = 'app') "
                         "WHERE a.session_type = 'app' AND a.id < (SELECT min(id) FROM app_sessions "
                         "WHERE app_name = 'Gedit') AND a.end_time <> b.start_time"),
            0);
  EXPECT_EQ(query(again, "SELECT COUNT(*) FROM activity_events WHERE type = 'app_deactivated' AND "
                         "app_name = 'Gedit'"),
            1);
  EXPECT_FALSE(std::filesystem::exists(again.database().parent_path() / "pending-changes.json"));
}

TEST_F(ForeignLock, AStartUnderTheLockGoesOnAndRecordsOnceItIsGone) {
  {
    Program first(home);
    ASSERT_TRUE(testkit::eventually([&] { return app_rows(first) == 1; }, 30s)) << first.log();
    first.signal(SIGTERM);
    ASSERT_EQ(first.wait(20s), 0) << first.log();
    log_start = first.log().size();
  }
  Program program(home);
  lock(program);
  // Capture runs under the lock: the switch is seen, and the program lives.
  ASSERT_TRUE(testkit::eventually([&] { return logged(program, "App switch: XTerm"); }, 60s)) << program.log();
  x->set_active(calc);
  ASSERT_TRUE(testkit::eventually([&] { return logged(program, "App switch: Gnome-calculator"); }, 30s)) << program.log();
  EXPECT_FALSE(program.wait(0ms)) << program.log();
  EXPECT_FALSE(logged(program, "cannot start")) << program.log();
  EXPECT_EQ(app_rows(program), 1);
  unlock();
  EXPECT_TRUE(testkit::eventually([&] { return app_rows(program) == 3; }, 30s)) << program.log();
}

}  // namespace
}  // namespace tamrix
