// The journal of changes the database could not take before an exit.
#include "database/change_journal.h"

#include <gtest/gtest.h>

#include <SQLiteCpp/Database.h>

#include "support/capture_rows.h"
#include "support/file_read.h"
#include "support/log.h"
#include "support/test_state.h"

namespace tamrix::database {
namespace {

std::vector<std::filesystem::path> set_aside(const std::filesystem::path& dir) {
  std::vector<std::filesystem::path> out;
  for (const auto& entry : std::filesystem::directory_iterator(dir))
    if (entry.path().filename().string().starts_with("pending-changes.json.unreadable-")) out.push_back(entry.path());
  return out;
}

// A start used to know nothing of what the last run could not write; a
// journal it cannot read must neither stop it nor vanish.
TEST(ChangeJournal, AJournalThatCannotBeReadIsSetAsideAndTheStartGoesOn) {
  struct Case {
    const char* what;
    std::string text;
  };
  const Case cases[] = {
      {"cut short", R"({"version":1,"lastIds":{},"changes":[{"at":1)"},
      {"not capture's own write",
       R"({"version":1,"lastIds":{},"changes":[{"at":1,"target":"t","opens":null,"closes":[],)"
       R"("statements":[{"sql":"DROP TABLE goals","params":[],"failure":"","mayBeRefused":false}]}]})"},
      {"a value of no known kind",
       R"({"version":1,"lastIds":{},"changes":[{"at":1,"target":"t","opens":null,"closes":[],)"
       R"("statements":[{"sql":"UPDATE app_sessions SET end_time = ?1","params":[1.5],"failure":"",)"
       R"("mayBeRefused":false}]}]})"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    testkit::TempDir dir;
    testkit::write_text(dir / "pending-changes.json", c.text);
    log::Capture logs("error");
    auto state = AppState::create(dir.path());
    ASSERT_NE(state, nullptr);
    EXPECT_FALSE(std::filesystem::exists(dir / "pending-changes.json"));
    const auto aside = set_aside(dir.path());
    ASSERT_EQ(aside.size(), 1u);
    std::string kept;
    ASSERT_FALSE(support::read_whole_file(aside[0], kept));
    EXPECT_EQ(kept, c.text);
    EXPECT_TRUE(logs.contains("cannot be read")) << logs.lines().size();
    EXPECT_TRUE(testkit::session_rows(*state).empty());
  }
}

// What waits at the end is written at the next start in its order, with
// the ids it was given; new rows come after them. A start under the lock
// keeps the file until they are written, so no later start writes them twice.
TEST(ChangeJournal, WhatWaitedAtTheEndIsWrittenAtTheNextStartUnderItsIds) {
  testkit::TempDir dir;
  int64_t opened = 0;
  {
    auto state = AppState::create(dir.path());
    auto& changes = state->sessions->changes();
    SQLite::Database other((dir / "activity.db").string(), SQLite::OPEN_READWRITE);
    other.exec("BEGIN IMMEDIATE");
    state->sessions->start({}, services::activity_tracker::CurrentApp{"Terminal", "com.apple.Terminal", 0, {}, {}});
    opened = *state->sessions->snapshot().activity.current_session_id;
    state->sessions->switch_to({"TextEdit", "com.apple.TextEdit", 0, {}, {}}, 0);
    log::Capture logs("warn");
    keep_waiting_changes(changes, state->journal_path());
    EXPECT_TRUE(logs.contains("2 changes the database could not take are kept in"));
    EXPECT_FALSE(changes.waiting());
    other.exec("ROLLBACK");
  }
  log::Capture logs("info");
  SQLite::Database other((dir / "activity.db").string(), SQLite::OPEN_READWRITE);
  other.exec("BEGIN IMMEDIATE");
  auto state = AppState::create(dir.path());
  EXPECT_TRUE(logs.contains("The 2 changes kept in"));
  EXPECT_TRUE(std::filesystem::exists(state->journal_path()));
  EXPECT_FALSE(state->sessions->write_changes(true));
  EXPECT_TRUE(std::filesystem::exists(state->journal_path()));
  other.exec("ROLLBACK");
  EXPECT_TRUE(state->sessions->write_changes(true));
  EXPECT_TRUE(logs.contains("Wrote the changes kept in"));
  EXPECT_FALSE(std::filesystem::exists(state->journal_path()));
  const auto rows = testkit::session_rows(*state, "app");
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].id, opened);
  EXPECT_EQ(rows[0].app_name, "Terminal");
  EXPECT_EQ(rows[0].end_time, rows[1].start_time);
  EXPECT_GT(state->sessions->changes().next_id("app_sessions"), rows[1].id);
}

}  // namespace
}  // namespace tamrix::database
