#include "commands/helpers/session_rows.h"

#include <gtest/gtest.h>

#include "support/record_text.h"
#include "support/test_state.h"

using namespace tamrix;
using namespace tamrix::commands::helpers;

namespace {

struct SessionRowsFixture : ::testing::Test {
  testkit::TestApp app;

  void exec(const std::string& sql) {
    auto conn = app.state->get_connection();
    conn->execute(sql);
  }

  std::vector<AppSession> sessions(const std::string& where = "1") {
    auto conn = app.state->get_connection();
    auto stmt = conn->prepare("SELECT " + std::string(SESSION_COLUMNS) + " FROM app_sessions WHERE " + where +
                              " ORDER BY id");
    return read_sessions(stmt);
  }

  std::vector<ActivityEvent> events() {
    auto conn = app.state->get_connection();
    auto stmt = conn->prepare("SELECT " + std::string(EVENT_COLUMNS) + ", " + std::string(EVENT_COUNT_SQL) +
                              " FROM activity_events ORDER BY id");
    return read_events(stmt);
  }
};

}  // namespace

TEST_F(SessionRowsFixture, SessionsWriteEveryMemberWithNullsAndSkipUnreadableRows) {
  exec(R"(INSERT INTO app_sessions (id, app_name, bundle_id, session_type, start_time, end_time, duration_ms, date,
                                    sub_app, sub_app_context) VALUES
    (1, 'Notes', 'com.apple.Notes', 'app', 1000, NULL, NULL, '2024-03-01', NULL, NULL),
    (2, 'Chrome', 'com.google.Chrome', 'browser_tab', 2000, 3000, 1000, '2024-03-01', 'github.com',
        '{"title":"T","url":"https://github.com/"}'),
    (3, 'Code', 'com.microsoft.VSCode', 'project', 'soon', 1, 1, '2024-03-01', 'api', NULL),
    (4, 'Code', 'com.microsoft.VSCode', 'project', 4000, 'late', 2.5, '2024-03-01', 'api', NULL))");
  const auto list = sessions();
  ASSERT_EQ(list.size(), 3u);  // row 3's start time is not an integer
  EXPECT_EQ(support::compact_json_text(list),
            R"([{"id":1,"appName":"Notes","bundleId":"com.apple.Notes","sessionType":"app","startTime":1000,)"
            R"("endTime":null,"durationMs":null,"date":"2024-03-01","subApp":null,"subAppContext":null,)"
            R"("keystrokeCount":0,"clickCount":0,"idlePeriods":[],"isBrowser":false,"isIde":false},)"
            R"({"id":2,"appName":"Chrome","bundleId":"com.google.Chrome","sessionType":"browser_tab","startTime":2000,)"
            R"("endTime":3000,"durationMs":1000,"date":"2024-03-01","subApp":"github.com",)"
            R"("subAppContext":"{\"title\":\"T\",\"url\":\"https://github.com/\"}",)"
            R"("keystrokeCount":0,"clickCount":0,"idlePeriods":[],"isBrowser":true,"isIde":false},)"
            R"({"id":4,"appName":"Code","bundleId":"com.microsoft.VSCode","sessionType":"project","startTime":4000,)"
            R"("endTime":null,"durationMs":null,"date":"2024-03-01","subApp":"api","subAppContext":null,)"
            R"("keystrokeCount":0,"clickCount":0,"idlePeriods":[],"isBrowser":false,"isIde":true}])");
  EXPECT_EQ(support::compact_json_text(std::vector<AppSession>{}), "[]");
}

TEST_F(SessionRowsFixture, EventsLeaveOutAbsentMembersAndCountOnlyIntegerCounts) {
  exec(R"(INSERT INTO app_sessions (id, app_name, bundle_id, start_time, date) VALUES (7, 'A', 'a', 0, '2024-03-01'))");
  struct Case {
    const char* metadata;  // SQL literal
    int64_t count;
  };
  const Case cases[] = {{R"('{"count":5}')", 5}, {"NULL", 1},          {"'not json'", 1},
                        {"'{}'", 1},             {R"('{"count":2.5}')", 1}, {R"('{"count":"7"}')", 1}};
  for (const auto& c : cases)
    exec(std::string("INSERT INTO activity_events (type, app_name, bundle_id, timestamp, date, metadata, session_id) "
                     "VALUES ('keystroke', 'A', 'a', 10, '2024-03-01', ") +
         c.metadata + ", 7)");
  exec("INSERT INTO activity_events (type, app_name, bundle_id, timestamp, date) "
       "VALUES ('app_activated', 'A', 'a', 'noon', '2024-03-01')");  // unreadable timestamp: skipped
  exec("INSERT INTO activity_events (type, app_name, bundle_id, timestamp, date, sub_app, sub_app_context) "
       "VALUES ('app_activated', 'B', 'b', 20, '2024-03-02', 'site.org', '{}')");
  const auto list = events();
  ASSERT_EQ(list.size(), std::size(cases) + 1);
  for (size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(list[i].count, cases[i].count) << cases[i].metadata;
  EXPECT_EQ(support::to_json_text(event_to_json(list[0])),
            R"({"id":1,"type":"keystroke","appName":"A","bundleId":"a","timestamp":10,"date":"2024-03-01",)"
            R"("count":5,"metadata":"{\"count\":5}","sessionId":7})");
  EXPECT_EQ(support::to_json_text(event_to_json(list.back())),
            R"({"id":8,"type":"app_activated","appName":"B","bundleId":"b","timestamp":20,"date":"2024-03-02",)"
            R"("count":1,"subApp":"site.org","subAppContext":"{}"})");
  ActivityEvent bare;
  bare.type = "mouse_click";
  EXPECT_EQ(support::to_json_text(event_to_json(bare)),
            R"({"type":"mouse_click","appName":"","bundleId":"","timestamp":0,"date":"","count":1})");
}

TEST_F(SessionRowsFixture, IdlePeriodsAreAttachedPerSessionInStartOrder) {
  exec(R"(INSERT INTO app_sessions (id, app_name, bundle_id, start_time, date) VALUES
    (1, 'A', 'a', 0, '2024-03-01'), (2, 'B', 'b', 0, '2024-03-01'), (3, 'C', 'c', 0, '2024-03-01'))");
  exec(R"(INSERT INTO session_idle_periods (id, session_id, start_time, end_time, duration_ms) VALUES
    (10, 2, 500, 600, 100), (11, 1, 300, 400, 100), (12, 2, 100, 200, 100), (13, 1, 50, NULL, NULL),
    (14, 1, 100, 150, 50))");
  auto list = sessions();
  attach_idle_periods(*app.state->pool, list);
  ASSERT_EQ(list.size(), 3u);
  EXPECT_EQ(list[0].idle_periods, (std::vector<IdlePeriod>{{14, 1, 100, 150, 50}, {11, 1, 300, 400, 100}}));
  EXPECT_EQ(list[1].idle_periods, (std::vector<IdlePeriod>{{12, 2, 100, 200, 100}, {10, 2, 500, 600, 100}}));
  EXPECT_TRUE(list[2].idle_periods.empty());
  Json entry = Json::object();
  write_idle_periods(entry, list[1].idle_periods);
  EXPECT_EQ(support::to_json_text(entry),
            R"({"idlePeriods":[{"id":12,"sessionId":2,"startTime":100,"endTime":200,"durationMs":100},)"
            R"({"id":10,"sessionId":2,"startTime":500,"endTime":600,"durationMs":100}]})");
}

TEST(SessionRowsPool, AnEmptyListNeedsNoConnection) {
  database::PoolConfig config;
  config.max_size = 1;
  config.connection_timeout = std::chrono::milliseconds(50);
  testkit::TestApp app(config);
  auto held = app.state->get_connection();
  std::vector<AppSession> none;
  EXPECT_NO_THROW(attach_idle_periods(*app.state->pool, none));
  std::vector<AppSession> one(1);
  EXPECT_THROW(attach_idle_periods(*app.state->pool, one), database::DbError);
}
