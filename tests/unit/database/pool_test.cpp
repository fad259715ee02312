#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "database/pool.h"
#include "lib/app_state.h"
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

TEST(Pool, UnopenableFileFailsCreationWithTheOpeningError) {
  testkit::TempDir dir;
  std::filesystem::create_directories(dir / "activity.db");  // a folder where the file belongs
  try {
    AppState::create(dir.path(), short_wait());
    FAIL() << "state was built";
  } catch (const DbError& e) {
    const std::string what = e.what();
    EXPECT_EQ(what.rfind("timed out waiting for connection: ", 0), 0u) << what;
  }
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

}  // namespace
