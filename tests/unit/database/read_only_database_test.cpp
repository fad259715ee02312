// A database made read-only before the start recorded nothing and said so
// only in the log, once per change. Once it could be written again it still
// took nothing until a restart: the connections opened meanwhile stayed
// read-only, and the -wal and -shm SQLite made beside it had its read-only
// mode.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "commands/tracker/recording.h"
#include "database/change_queue.h"
#include "lib/app_state.h"
#include "support/capture_rows.h"
#include "support/clock.h"
#include "support/log.h"
#include "support/test_state.h"

namespace tamrix::database {
namespace {

namespace fs = std::filesystem;

constexpr int64_t kStart = 1'709'535'600'000;
constexpr uid_t kNobody = 65534;

// Root writes through any mode: as root the test acts as nobody, owner of
// its folder, for as long as it runs.
class AsNobody {
 public:
  // Why the test cannot stop itself from writing the folder's files.
  std::optional<std::string> become_owner_of(const fs::path& dir) {
    if (::geteuid() != 0) return std::nullopt;
    if (::chown(dir.c_str(), kNobody, kNobody) != 0 || ::setegid(kNobody) != 0) return std::strerror(errno);
    if (::seteuid(kNobody) != 0) {
      const std::string why = std::strerror(errno);
      ::setegid(0);
      return why;
    }
    switched_ = true;
    return std::nullopt;
  }
  ~AsNobody() {
    if (switched_ && ::seteuid(0) == 0) ::setegid(0);
  }

 private:
  bool switched_ = false;
};

int count_lines(const log::Capture& logs, std::string_view text) {
  int n = 0;
  for (const auto& line : logs.lines()) n += line.find(text) != std::string::npos;
  return n;
}

std::vector<Json> recording_events(const testkit::FakeShell& shell) {
  std::vector<Json> out;
  for (const auto& e : shell.emitted())
    if (e.event == commands::kRecordingChanged) out.push_back(e.payload);
  return out;
}

TEST(ReadOnlyDatabase, ChangesWaitWhileItCannotBeWrittenAndAreWrittenOnceInOrderWhenItCan) {
  auto clock = std::make_shared<support::ManualClock>(kStart, 10'000'000);
  support::set_clock(clock);
  struct ResetClock {
    ~ResetClock() { support::set_clock(nullptr); }
  } reset_clock;
  AsNobody nobody;
  std::optional<std::string> cannot;
  fs::path db;
  testkit::TestApp app({}, [&](const fs::path& dir) {
    cannot = nobody.become_owner_of(dir);
    AppState::create(dir);  // makes the database; its end removes the -wal and -shm
    db = dir / "activity.db";
    fs::permissions(db, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  });
  if (cannot) GTEST_SKIP() << "running as root, and cannot act as nobody to make a file read-only: " << *cannot;
  commands::tell_page_of_recording(app.shell, *app.state);
  auto& sessions = *app.state->sessions;
  auto& queue = sessions.changes();
  log::Capture logs("info");

  sessions.start({}, services::activity_tracker::CurrentApp{"TextEdit", "com.apple.TextEdit", 1});
  clock->advance(2'000);
  sessions.switch_to({"Terminal", "com.apple.Terminal", 2}, clock->now_ms());
  clock->advance(kUnwritableRetryEveryMs);
  sessions.switch_to({"Calculator", "com.apple.calculator", 3}, clock->now_ms());

  EXPECT_TRUE(queue.waiting());
  const std::string reason = "attempt to write a readonly database";
  const Json not_recording = {{"recording", false}, {"reason", reason}, {"path", db.string()}};
  EXPECT_EQ(app.call("tracker_get_recording_status").value(), not_recording);
  EXPECT_EQ(recording_events(app.shell), std::vector<Json>{not_recording});
  // Said once, however many changes wait.
  EXPECT_EQ(count_lines(logs, "History is not being recorded: Tamrix cannot write to its database (" + reason +
                                  "): " + db.string()),
            1);
  EXPECT_FALSE(app.call("category_set", {{"bundleId", "b"}, {"appName", "B"}, {"category", "Work"}}).value());

  fs::permissions(db, fs::perms::owner_write, fs::perm_options::add);
  // Tried again only at its slower pace, without waking anything for it.
  EXPECT_FALSE(sessions.write_changes());
  clock->advance(kUnwritableRetryEveryMs);
  EXPECT_TRUE(sessions.write_changes());

  const Json recording = {{"recording", true}, {"path", db.string()}};
  EXPECT_EQ(app.call("tracker_get_recording_status").value(), recording);
  EXPECT_EQ(recording_events(app.shell), (std::vector<Json>{not_recording, recording}));
  EXPECT_EQ(count_lines(logs, "History is being recorded again"), 1);
  std::vector<std::string> rows;
  for (const auto& row : testkit::session_rows(*app.state, "app"))
    rows.push_back(row.app_name + " " + std::to_string(row.start_time - kStart) + "+" +
                   std::to_string(row.duration_ms.value_or(-1)));
  EXPECT_EQ(rows, (std::vector<std::string>{"TextEdit 0+2000", "Terminal 2000+5000", "Calculator 7000+0"}));
  EXPECT_EQ(testkit::event_rows(*app.state).size(), 5u);
  // The commands' own connections write again too.
  EXPECT_TRUE(app.call("category_set", {{"bundleId", "b"}, {"appName", "B"}, {"category", "Work"}}).value());
}

}  // namespace
}  // namespace tamrix::database
