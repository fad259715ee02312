#include "services/project_tracker/tracker.h"

#include <gtest/gtest.h>

#include "support/capture_rows.h"
#include "support/clock.h"
#include "support/git_home.h"
#include "support/test_state.h"

namespace tamrix::services::project_tracker {
namespace {

using testkit::session_rows;

class ProjectSessions : public ::testing::Test {
 protected:
  void SetUp() override { support::set_clock(clock); }
  void TearDown() override { support::set_clock(std::make_shared<support::SystemClock>()); }

  std::optional<int64_t> work_on(const std::string& project, const std::string& bundle = "com.microsoft.VSCode") {
    tracking::ProjectInfo info;
    if (starts_new_session(tracker, project)) info = tracking::discover_project(project);
    app.written([&](auto& q) { handle_project_change(tracker, q, {bundle, "Code", project, "x — " + project}, info); });
    clock->advance(2000);
    return tracker.session_id;
  }

  testkit::GitHome home;
  std::shared_ptr<support::ManualClock> clock = std::make_shared<support::ManualClock>(1'700'000'000'000);
  testkit::TestApp app;
  ProjectTracker tracker;
};

TEST_F(ProjectSessions, SameProjectKeepsItsSessionAndAChangeClosesIt) {
  const auto repo = home.repository("Projects/api");
  const auto first = work_on("api");
  EXPECT_EQ(work_on("api"), first);  // no discovery, no row
  work_on("web");
  const auto rows = session_rows(*app.state, "project");
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].id, first);
  EXPECT_EQ(rows[0].duration_ms, 4000);
  EXPECT_EQ(rows[0].sub_app, "api");
  EXPECT_EQ(rows[0].sub_app_context, "{\"gitBranch\":\"main\",\"gitRepo\":null,\"ideName\":\"Code\",\"projectPath\":\"" +
                                         repo.string() + "\",\"windowTitle\":\"x — api\"}");
  EXPECT_EQ(rows[1].sub_app_context,
            R"({"gitBranch":null,"gitRepo":null,"ideName":"Code","projectPath":null,"windowTitle":"x — web"})");
  EXPECT_EQ(tracker.project_name, "web");
}

// A new session used to close every row of the IDE still at 0 ms "now":
// one closed the moment it opened (the IDE in front for less than a
// millisecond) took in the time until the IDE's next project.
TEST_F(ProjectSessions, ANewSessionClosesOnlyTheTrackersOwnRow) {
  app.written([&](auto& q) {
    handle_project_change(tracker, q, {"com.microsoft.VSCode", "Code", "a", "x — a"}, {});
    end_project_session(tracker, q);  // in the millisecond it opened
  });
  clock->advance(60'000);
  work_on("b");
  work_on("c");
  const auto rows = session_rows(*app.state, "project");
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0].duration_ms, 0);
  EXPECT_EQ(rows[1].duration_ms, 2000);
}

TEST_F(ProjectSessions, TraversalInTheNameIsRecordedButNotLookedUp) {
  home.repository("secret");
  work_on("../secret");
  const auto rows = session_rows(*app.state, "project");
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].sub_app, "../secret");
  EXPECT_NE(rows[0].sub_app_context->find(R"("gitBranch":null,"gitRepo":null)"), std::string::npos);
  EXPECT_NE(rows[0].sub_app_context->find(R"("projectPath":null)"), std::string::npos);
}

}  // namespace
}  // namespace tamrix::services::project_tracker
