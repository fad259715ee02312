// The journal of changes the database could not take before an exit.
#include "database/change_journal.h"

#include <gtest/gtest.h>

#include <SQLiteCpp/Database.h>

#include <set>

#include "services/activity_tracker/sessions.h"
#include "services/pomodoro_timer/records.h"
#include "support/capture_rows.h"
#include "support/file_read.h"
#include "support/json.h"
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

// Every row of the tables capture writes, as text, table by table.
std::vector<std::string> capture_tables(AppState& state) {
  std::vector<std::string> out;
  auto conn = state.get_connection();
  for (const char* table : {"app_sessions", "activity_events", "session_idle_periods", "pomodoro_sessions",
                            "pomodoro_intervals", "pomodoro_app_sessions"}) {
    auto st = conn->prepare(std::string("SELECT * FROM ") + table + " ORDER BY rowid");
    while (st.executeStep()) {
      std::string row = table;
      for (int i = 0; i < st.getColumnCount(); ++i)
        row += " " + (st.getColumn(i).isNull() ? std::string("NULL") : st.getColumn(i).getString());
      out.push_back(row);
    }
  }
  return out;
}

// One change of each kind of write capture and the pomodoro queue.
std::vector<Change> a_change_of_every_kind() {
  namespace at = services::activity_tracker;
  namespace pt = services::pomodoro_timer;
  const std::string day = "2024-03-04";
  auto change = [](int64_t at_ms, std::vector<Statement> statements) {
    Change c;
    c.at = at_ms;
    c.target = "tamrix_lib::services::activity_tracker::sessions";
    c.statements = std::move(statements);
    return c;
  };
  std::vector<Change> changes;
  changes.push_back(change(1'000, {{Write::StartAppSession,
                                    {std::string("com.apple.Terminal"), std::string("Terminal"), int64_t{1'000}, day,
                                     nullptr, nullptr, int64_t{10}},
                                    "open: "},
                                   {Write::Event,
                                    {std::string("app_activated"), std::string("Terminal"),
                                     std::string("com.apple.Terminal"), int64_t{1'000}, nullptr, day, nullptr, nullptr,
                                     int64_t{10}},
                                    "event: "}}));
  changes.back().opens = 10;
  changes.push_back(change(2'000, {at::insert_sub_app_session(11, "browser_tab", "Google Chrome", "com.google.Chrome",
                                                              2'000, "docs.rs", Json{{"url", "https://docs.rs/"}})}));
  changes.back().opens = 11;
  changes.push_back(change(3'000, {at::close_row(10, 3'000, 2'000, "close: "),
                                   {Write::EventAfterClose,
                                    {std::string("app_deactivated"), std::string("Terminal"),
                                     std::string("com.apple.Terminal"), int64_t{3'000}, nullptr, day, nullptr, nullptr,
                                     int64_t{10}, int64_t{10}},
                                    "event: "},
                                   at::idle_period(10, 1'500, 3'000),
                                   at::end_sub_row(11, 3'000),
                                   {Write::Event,
                                    {std::string("keystroke"), std::string("Terminal"),
                                     std::string("com.apple.Terminal"), int64_t{2'999}, at::count_metadata(3), day,
                                     std::string("docs.rs"), nullptr, int64_t{11}},
                                    "keys: ",
                                    true}}));
  changes.back().closes = {10, 11};
  changes.push_back(change(
      1'000, {{Write::StartPomodoroSession,
               {int64_t{1'000}, int64_t{1'500'000}, int64_t{300'000}, int64_t{900'000}, int64_t{4}, std::string("[]"),
                day, int64_t{1'000}, int64_t{20}},
               "pomodoro: "},
              pt::insert_interval(30, 20, pt::IntervalType::Focus, 1, 1'500'000, 1'000),
              pt::complete_interval(30, 1'500'000, 2'500),
              pt::insert_interval(31, 20, pt::IntervalType::ShortBreak, 1, 300'000, 2'500),
              {Write::SkipInterval, {int64_t{100}, int64_t{2'600}, int64_t{31}}, "skip: "},
              {Write::LinkAppSession, {int64_t{20}, int64_t{10}, int64_t{0}}, "link: "},
              {Write::EndPomodoroSession,
               {std::string("cancelled"), int64_t{2'700}, int64_t{1}, int64_t{1'500'000}, int64_t{100}, int64_t{20}},
               "end: "}}));
  return changes;
}

// The journal used to keep SQL text and run any statement that began like
// one of capture's. It keeps records now: what a start writes from it is
// exactly what the changes would have written at once, kind by kind.
TEST(ChangeJournal, AJournalOfEveryKindOfWriteWritesExactlyTheRowsItsChangesWould) {
  const auto changes = a_change_of_every_kind();
  std::set<Write> kinds;
  for (const auto& c : changes)
    for (const auto& s : c.statements) kinds.insert(s.write);
  EXPECT_EQ(kinds.size(), static_cast<size_t>(Write::LinkAppSession) + 1) << "a kind of write is left out";

  testkit::TempDir direct_dir, replayed_dir;
  auto direct = AppState::create(direct_dir.path());
  for (const auto& c : changes) ASSERT_TRUE(write_change_now(*direct->capture_pool, c, -1));
  const auto expected = capture_tables(*direct);
  ASSERT_EQ(expected.size(), 10u);

  auto state = AppState::create(replayed_dir.path());
  ASSERT_FALSE(save_journal(state->journal_path(), {changes, {{"app_sessions", 11}, {"pomodoro_sessions", 20}}}));
  std::string text;
  ASSERT_FALSE(support::read_whole_file(state->journal_path(), text));
  EXPECT_EQ(text.find("INSERT"), std::string::npos) << text;
  EXPECT_EQ(text.find("UPDATE"), std::string::npos) << text;
  log::Capture logs("info");
  EXPECT_FALSE(replay_journal(state->sessions->changes(), state->journal_path()));
  EXPECT_TRUE(logs.contains("Wrote the 4 changes kept in"));
  EXPECT_EQ(capture_tables(*state), expected);
  EXPECT_FALSE(std::filesystem::exists(state->journal_path()));
  EXPECT_EQ(state->sessions->changes().next_id("pomodoro_sessions"), 21);
}

// A journal a start cannot trust is set aside whole: none of its changes is
// written, not even those before the bad one, and no id it names is taken.
TEST(ChangeJournal, AJournalWithAnyRecordOrIdThatIsNotCapturesOwnIsSetAsideWithNothingWritten) {
  const auto journal = [](const std::string& version, const std::string& ids, const std::string& writes) {
    return R"({"version":)" + version + R"(,"lastIds":)" + ids +
           R"(,"changes":[{"at":5000,"target":"t","opens":null,"closes":[1],")" +
           (version == "1" ? "statements" : "writes") + R"(":[)" + writes + "]}]}";
  };
  const auto record = [](const std::string& write, const std::string& values) {
    return R"({"write":")" + write + R"(","values":)" + values + R"(,"failure":"f: ","mayBeRefused":false})";
  };
  const std::string ids = R"({"app_sessions":10})";
  const std::string end_row = record("end_session", R"({"end_time":5000,"duration_ms":4000,"id":1})");
  const auto statement = [](const std::string& sql, const std::string& params) {
    return R"({"sql":")" + sql + R"(","params":)" + params + R"(,"failure":"f: ","mayBeRefused":false})";
  };
  const std::string old_end_row =
      statement("UPDATE app_sessions SET end_time = ?1, duration_ms = ?2 WHERE id = ?3", "[5000,4000,1]");
  const std::string event_values =
      R"("app_name":"A","bundle_id":"a","timestamp":5000,"metadata":null,"date":"2024-03-04",)"
      R"("sub_app":null,"sub_app_context":null,"session_id":1})";
  struct Case {
    const char* what;
    std::string text;
    bool written;
    const char* logged;
  };
  const Case cases[] = {
      {"a record of capture's own", journal("2", ids, end_row), true, "Wrote the 1 changes"},
      {"an older journal's text of capture's own", journal("1", ids, old_end_row), true, "Wrote the 1 changes"},
      {"an older journal's DELETE after it",
       journal("1", ids, old_end_row + "," + statement("DELETE FROM app_sessions", "[]")), false,
       "not one of capture's writes"},
      {"an older journal's text that only begins like capture's",
       journal("1", ids, statement("UPDATE app_sessions SET end_time = ?1, duration_ms = ?2", "[5000,4000]")), false,
       "not one of capture's writes"},
      {"an older journal's values of the wrong type",
       journal("1", ids, statement("UPDATE app_sessions SET end_time = ?1, duration_ms = ?2 WHERE id = ?3",
                                   R"(["5000",4000,1])")),
       false, "end_time of end_session is not an integer"},
      {"SQL in place of a record", journal("2", ids, end_row + "," + statement("DELETE FROM app_sessions", "[]")),
       false, "cannot be read"},
      {"a kind of no such name", journal("2", ids, end_row + "," + record("delete_sessions", R"({"id":1})")), false,
       "\"delete_sessions\" is no kind of write"},
      {"a text for a number",
       journal("2", ids, record("end_session", R"({"end_time":"5000","duration_ms":4000,"id":1})")), false,
       "end_time of end_session is not an integer"},
      {"a fraction for a number",
       journal("2", ids, record("end_session", R"({"end_time":5000.5,"duration_ms":4000,"id":1})")), false,
       "neither null, an integer nor a text"},
      {"a value missing", journal("2", ids, record("end_session", R"({"end_time":5000,"id":1})")), false,
       "duration_ms of end_session is missing"},
      {"a value of no such name",
       journal("2", ids,
               record("end_session", R"({"end_time":5000,"duration_ms":4000,"id":1,"sql":"DELETE FROM goals"})")),
       false, "end_session has values of no such name"},
      {"an id out of range",
       journal("2", ids, record("end_session", R"({"end_time":5000,"duration_ms":4000,"id":-1})")), false,
       "id of end_session -1 is out of range"},
      {"a text outside its kind's",
       journal("2", ids, record("event", R"({"type":"goal_deleted",)" + event_values)), false,
       "type of event is not one of its kind's"},
      {"a last id whose next overflows", journal("2", R"({"app_sessions":9223372036854775807})", end_row), false,
       "the last id of app_sessions 9223372036854775807 is out of range"},
      {"a last id past any integer", journal("2", R"({"app_sessions":9223372036854775808})", end_row), false,
       "the last id of app_sessions 9223372036854775808 is out of range"},
      {"a negative last id", journal("2", R"({"app_sessions":-5})", end_row), false,
       "the last id of app_sessions -5 is out of range"},
      {"a last id of a table that hands out none", journal("2", R"({"goals":5})", end_row), false,
       "no ids are handed out for goals"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    testkit::TempDir dir;
    auto state = AppState::create(dir.path());
    state->get_connection()->execute(
        "INSERT INTO app_sessions (id, app_name, bundle_id, start_time, end_time, duration_ms, date) "
        "VALUES (1, 'A', 'a', 1000, 1000, 0, '2024-03-04')");
    const auto before = capture_tables(*state);
    testkit::write_text(state->journal_path(), c.text);
    log::Capture logs("info");
    EXPECT_FALSE(replay_journal(state->sessions->changes(), state->journal_path()));
    EXPECT_TRUE(logs.contains(c.logged)) << testing::PrintToString(logs.lines());
    EXPECT_FALSE(std::filesystem::exists(state->journal_path()));
    const auto rows = testkit::session_rows(*state);
    ASSERT_EQ(rows.size(), 1u);
    const auto next = state->sessions->changes().next_id("app_sessions");
    if (c.written) {
      EXPECT_EQ(rows[0].end_time, 5000);
      EXPECT_EQ(rows[0].duration_ms, 4000);
      EXPECT_EQ(next, 11);
      EXPECT_TRUE(set_aside(dir.path()).empty());
      continue;
    }
    EXPECT_EQ(capture_tables(*state), before);
    EXPECT_TRUE(logs.contains("nothing of it written"));
    EXPECT_EQ(next, 2);
    const auto aside = set_aside(dir.path());
    ASSERT_EQ(aside.size(), 1u);
    std::string kept;
    ASSERT_FALSE(support::read_whole_file(aside[0], kept));
    EXPECT_EQ(kept, c.text);
  }
}

}  // namespace
}  // namespace tamrix::database
