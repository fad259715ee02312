#include <gtest/gtest.h>

#include <SQLiteCpp/Database.h>
#include <sqlite3.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <thread>
#include <tuple>

#include "database/pool.h"
#include "lib/app_state.h"
#include "support/eventually.h"
#include "support/temp_dir.h"

using namespace tamrix;
using namespace tamrix::database;
using namespace std::chrono_literals;

namespace {

PoolConfig short_wait() {
  PoolConfig c;
  c.connection_timeout = 200ms;
  return c;
}

TEST(Pool, AFifthCheckoutWaitsThenFailsWithTheFixedText) {
  testkit::TempDir dir;
  auto pool = Pool::open(dir / "activity.db", short_wait());
  std::vector<PooledConnection> held;
  for (int i = 0; i < 4; ++i) held.push_back(pool->get_connection());
  EXPECT_EQ(pool->open_connections(), 4);
  const auto started = std::chrono::steady_clock::now();
  try {
    pool->get_connection();
    FAIL() << "a fifth connection was handed out";
  } catch (const DbError& e) {
    EXPECT_STREQ(e.what(), "Failed to get connection from pool");
  }
  EXPECT_GE(std::chrono::steady_clock::now() - started, 200ms);
}

TEST(Pool, AWaitingCheckoutGetsTheConnectionGivenBack) {
  testkit::TempDir dir;
  PoolConfig config;
  config.connection_timeout = 5s;
  auto pool = Pool::open(dir / "activity.db", config);
  std::vector<PooledConnection> held;
  for (int i = 0; i < 4; ++i) held.push_back(pool->get_connection());
  std::thread giver([&] {
    std::this_thread::sleep_for(50ms);
    held.pop_back();
  });
  auto conn = pool->get_connection();
  giver.join();
  EXPECT_EQ(pool->open_connections(), 4);
}

TEST(Pool, AssigningOverAHeldConnectionGivesItBack) {
  testkit::TempDir dir;
  auto pool = Pool::open(dir / "activity.db", short_wait());
  std::vector<PooledConnection> held;
  for (int i = 0; i < 4; ++i) held.push_back(pool->get_connection());
  held[0] = std::move(held[3]);
  held.pop_back();
  auto again = pool->get_connection();  // the overwritten connection's slot
  EXPECT_EQ(pool->open_connections(), 4);
}

TEST(Pool, ConnectionComesBackCleanAfterAnAbandonedTransaction) {
  testkit::TempDir dir;
  PoolConfig config;
  config.max_size = 1;
  auto pool = Pool::open(dir / "activity.db", config);
  {
    auto conn = pool->get_connection();
    conn->execute("CREATE TABLE t (x INTEGER)");
    conn->execute("BEGIN");
    conn->execute("INSERT INTO t VALUES (1)");
  }
  auto conn = pool->get_connection();
  auto& s = conn->cached("SELECT COUNT(*) FROM t");
  s.executeStep();
  EXPECT_EQ(s.getColumn(0).getInt(), 0);
}

// Waiting mends only a lock another connection holds: before, a folder or a
// file of random bytes kept the start waiting out the whole timeout.
TEST(Pool, UnopenableFileFailsCreationAtOnceWithTheOpeningError) {
  struct Case {
    const char* name;
    void (*make)(const std::filesystem::path&);
    const char* cause;
  } cases[] = {
      {"a folder", [](const std::filesystem::path& p) { std::filesystem::create_directories(p); },
       "unable to open database file"},
      {"random bytes",
       [](const std::filesystem::path& p) {
         std::ofstream out(p, std::ios::binary);
         for (int i = 0; i < 8192; ++i) out.put(static_cast<char>((i * 7919 + 13) % 251));
       },
       "file is not a database"},
  };
  for (const auto& c : cases) {
    testkit::TempDir dir;
    c.make(dir / "activity.db");
    PoolConfig patient;
    patient.connection_timeout = 600s;
    const auto started = std::chrono::steady_clock::now();
    try {
      AppState::create(dir.path(), patient);
      ADD_FAILURE() << c.name << ": state was built";
    } catch (const DbError& e) {
      const std::string what = e.what();
      EXPECT_EQ(what, std::string("timed out waiting for connection: ") + c.cause) << c.name;
    }
    // No retries: far inside the ten minutes it would otherwise wait.
    EXPECT_LT(std::chrono::steady_clock::now() - started, 300s) << c.name;
  }
}

TEST(Pool, ALockHeldByAnotherProgramIsWaitedOutThenReported) {
  testkit::TempDir dir;
  SQLite::Database other((dir / "activity.db").string(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
  other.exec("CREATE TABLE t (x INTEGER); BEGIN EXCLUSIVE; INSERT INTO t VALUES (1);");
  try {
    Pool::open(dir / "activity.db", short_wait());
    FAIL() << "opened under the other program's lock";
  } catch (const DbError& e) {
    EXPECT_EQ(std::string(e.what()), "timed out waiting for connection: database is locked");
  }
  other.exec("COMMIT");
  EXPECT_NO_THROW(Pool::open(dir / "activity.db", short_wait()));
}

TEST(Pool, StatementCacheHandsOutResetStatements) {
  testkit::TempDir dir;
  auto pool = Pool::open(dir / "activity.db");
  auto conn = pool->get_connection();
  auto& a = conn->cached("SELECT ?1 + 1");
  a.bind(1, 41);
  a.executeStep();
  EXPECT_EQ(a.getColumn(0).getInt(), 42);
  auto& b = conn->cached("SELECT ?1 + 1");
  EXPECT_EQ(&a, &b);  // prepared once per connection
  b.executeStep();     // bindings were cleared: NULL + 1
  EXPECT_TRUE(b.getColumn(0).isNull());

  // A failed step does not follow the statement into its next use.
  conn->execute("CREATE TABLE t (x INTEGER NOT NULL)");
  auto& insert = conn->cached("INSERT INTO t VALUES (?1)");
  EXPECT_THROW(insert.exec(), SQLite::Exception);  // NULL refused
  auto& again = conn->cached("INSERT INTO t VALUES (?1)");
  again.bind(1, 7);
  EXPECT_EQ(again.exec(), 1);
}

// How often each thread named `name` in this process went to sleep and
// woke, by thread id.
std::map<std::string, long> wake_ups_by_thread(const std::string& name) {
  std::map<std::string, long> out;
  for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
    std::string comm;
    std::getline(std::ifstream(task.path() / "comm"), comm);
    if (comm != name) continue;
    std::ifstream status(task.path() / "status");
    for (std::string line; std::getline(status, line);)
      if (line.rfind("voluntary_ctxt_switches:", 0) == 0) out[task.path().filename()] = std::stol(line.substr(24));
  }
  return out;
}

// The same for the one such thread; -1 while there is none.
long wake_ups_of(const std::string& name) {
  const auto all = wake_ups_by_thread(name);
  return all.empty() ? -1 : all.begin()->second;
}

// A small write (capture's, every few seconds) and nothing timing out: the
// upkeep has nothing to do for an hour and must not wake every round to find
// that out. A report's pages are given back a round after it (below).
TEST(Pool, AQuietPoolsUpkeepSleepsUntilSomethingIsDue) {
  testkit::TempDir dir;
  PoolConfig config;
  config.maintenance_interval = 10ms;
  config.idle_timeout = 1h;
  auto pool = Pool::open(dir / "activity.db", config);
  std::string quiet;
  long before = -1;
  ASSERT_TRUE(testkit::eventually([&] {
    const auto all = wake_ups_by_thread("pool upkeep");
    if (all.empty()) return false;
    std::tie(quiet, before) = *all.begin();
    return true;
  }, 10s));
  pool->get_connection()->execute("CREATE TABLE t (x); INSERT INTO t VALUES (1)");
  // The clock: a pool whose idle connection times out every round wakes at
  // the old pace, however loaded the machine.
  PoolConfig ticking = config;
  ticking.idle_timeout = 10ms;
  auto clock = Pool::open(dir / "ticking.db", ticking);
  const auto ticks = [&] {
    long n = 0;
    for (const auto& [thread, wakes] : wake_ups_by_thread("pool upkeep"))
      if (thread != quiet) n = wakes;
    return n;
  };
  // Thirty rounds' time at the old pace.
  ASSERT_TRUE(testkit::eventually([&] { return ticks() >= 30; }, 30s));
  EXPECT_LE(wake_ups_by_thread("pool upkeep").at(quiet) - before, 2);
}

// While every connection was out the upkeep had nothing to wait for; the one
// given back must still be closed once it has stayed idle too long.
TEST(Pool, AConnectionBackWhileAllWereOutStillTimesOut) {
  testkit::TempDir dir;
  PoolConfig config;
  config.max_size = 1;
  config.maintenance_interval = 10ms;
  config.idle_timeout = 50ms;
  auto pool = Pool::open(dir / "activity.db", config);
  // The upkeep has gone to sleep once.
  ASSERT_TRUE(testkit::eventually([&] { return wake_ups_of("pool upkeep") >= 1; }, 10s));
  {
    auto conn = pool->get_connection();
    conn->execute("CREATE TEMP TABLE mine (x)");  // lives as long as this connection
    // A round passes and finds no connection in.
    const long out = wake_ups_of("pool upkeep");
    ASSERT_TRUE(testkit::eventually([&] { return wake_ups_of("pool upkeep") > out; }, 10s));
  }
  // Told of it, the upkeep wakes, then wakes again when it is due. A look
  // that comes before that round has ended takes the old connection out and
  // makes it idle afresh, so each look waits for the next two wakes.
  const auto a_new_one = [&] {
    auto conn = pool->get_connection();
    auto& temp = conn->cached("SELECT COUNT(*) FROM sqlite_temp_master WHERE name = 'mine'");
    temp.executeStep();
    return temp.getColumn(0).getInt() == 0;
  };
  bool closed = false;
  for (int look = 0; look < 20 && !closed; ++look) {
    const long woke = wake_ups_of("pool upkeep");
    if (!testkit::eventually([&] { return wake_ups_of("pool upkeep") >= woke + 2; }, 10s)) break;
    closed = a_new_one();
  }
  EXPECT_TRUE(closed) << "the connection idle past its time was never closed";
}

int cache_bytes(Connection& conn) {
  int used = 0, highest = 0;
  sqlite3_db_status(conn.db().getHandle(), SQLITE_DBSTATUS_CACHE_USED, &used, &highest, 0);
  return used;
}

// An idle connection's cache held the pages of its last report for as long
// as the program ran.
TEST(Pool, AnIdleConnectionGivesItsPageCacheBack) {
  testkit::TempDir dir;
  PoolConfig config;
  config.max_size = 1;
  config.maintenance_interval = 20ms;
  auto pool = Pool::open(dir / "activity.db", config);
  int filled = 0;
  {
    auto conn = pool->get_connection();
    conn->execute("CREATE TABLE t (x TEXT); BEGIN;");
    auto& insert = conn->cached("INSERT INTO t VALUES (printf('%.*c', 3000, 'x'))");
    for (int i = 0; i < 2000; ++i) {
      insert.exec();
      insert.reset();
    }
    conn->execute("COMMIT");
    conn->execute("SELECT COUNT(*) FROM t WHERE x <> ''");
    filled = cache_bytes(*conn);
  }
  ASSERT_GT(filled, 4'000'000);
  int now = filled;
  // Checking holds the connection only for a moment, so a maintenance round
  // soon finds it idle.
  EXPECT_TRUE(testkit::eventually(
      [&] {
        auto conn = pool->get_connection();
        now = cache_bytes(*conn);
        return now < filled / 10;
      },
      60s))
      << "still cached: " << now << " of " << filled << " bytes";
  // And the data is all still there.
  auto conn = pool->get_connection();
  auto& count = conn->cached("SELECT COUNT(*) FROM t");
  count.executeStep();
  EXPECT_EQ(count.getColumn(0).getInt(), 2000);
}

// Checkouts went round every open connection, so one report after another
// filled each one's cache in turn: four caches of the same pages.
TEST(Pool, OperationsOneAfterAnotherKeepToTheConnectionGivenBackLast) {
  testkit::TempDir dir;
  auto pool = Pool::open(dir / "activity.db");
  std::vector<PooledConnection> held;
  for (int i = 0; i < 3; ++i) held.push_back(pool->get_connection());
  sqlite3* const last = held.front()->db().getHandle();
  while (!held.empty()) held.pop_back();  // the first one checked out goes back last
  for (int i = 0; i < 5; ++i) {
    auto conn = pool->get_connection();
    EXPECT_EQ(conn->db().getHandle(), last) << "checkout " << i;
  }
  EXPECT_EQ(pool->open_connections(), 3);
}

}  // namespace
