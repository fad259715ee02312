// gtest first: Xlib defines None, Bool and Status as macros.
#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include "program.h"
#include "support/clock.h"
#include "support/temp_dir.h"
#include "x_client.h"

namespace tamrix {
namespace {

using namespace std::chrono_literals;
using testkit::Program;
using testkit::query;

constexpr const char* kFaketime = "/usr/lib/x86_64-linux-gnu/faketime/libfaketimeMT.so.1";

// The real program under Debian's libfaketime, its wall clock moved an hour
// on mid-run while the monotonic clock runs on, as a resume from sleep
// leaves it: the application in front was credited 3,603 s for 58 s.
TEST(ProgramClock, AnHourMovedOnMidRunIsCreditedToNobody) {
  if (!testkit::have_display()) GTEST_SKIP() << "needs an X display: run scripts/test-desktop.sh";
  if (!std::filesystem::exists(kFaketime)) GTEST_SKIP() << "libfaketime is not installed (scripts/install-deps.sh)";
  testkit::XClient x;
  x.clear_root();
  const Window editor = x.create_window({"zzapp", "Zzapp", 40004, "notes.txt"});
  const Window code = x.create_window({"code", "Code", 40002, "main.cpp - Visual Studio Code"});
  x.set_client_lists({editor, code});
  x.set_active(editor);

  testkit::TempDir home;
  const auto offset = home / "faketime";
  std::ofstream(offset) << "+0\n";
  struct Preload {  // for the program alone
    explicit Preload(const std::filesystem::path& file) {
      setenv("LD_PRELOAD", kFaketime, 1);
      setenv("FAKETIME_TIMESTAMP_FILE", file.c_str(), 1);
      setenv("FAKETIME_DONT_FAKE_MONOTONIC", "1", 1);
      setenv("FAKETIME_NO_CACHE", "1", 1);
    }
    ~Preload() {
      for (const char* name : {"LD_PRELOAD", "FAKETIME_TIMESTAMP_FILE", "FAKETIME_DONT_FAKE_MONOTONIC", "FAKETIME_NO_CACHE"})
        unsetenv(name);
    }
  };
  std::optional<Program> program;
  {
    Preload preload(offset);
    program.emplace(home);
  }
  const auto steady = [] { return support::SystemClock().monotonic_ms(); };
  ASSERT_TRUE(testkit::eventually(
      [&] { return query(*program, "SELECT COUNT(*) FROM app_sessions WHERE bundle_id = 'Zzapp'") == 1; }, 30s))
      << program->log();
  const int64_t in_front_since = steady();
  const auto zzapp_rows_lasting = [&](int64_t rows, int64_t ms) {
    return query(*program, "SELECT COUNT(*) FROM app_sessions WHERE bundle_id = 'Zzapp' AND session_type = 'app'") ==
               rows &&
           query(*program, "SELECT COALESCE(duration_ms, 0) FROM app_sessions WHERE bundle_id = 'Zzapp' AND "
                           "session_type = 'app' ORDER BY id DESC LIMIT 1") >= ms;
  };
  // A second in front before the jump, and a second after it, as the rows say.
  ASSERT_TRUE(testkit::eventually([&] { return zzapp_rows_lasting(1, 1000); }, 20s)) << program->log();
  std::ofstream(offset) << "+3600\n";
  ASSERT_TRUE(testkit::eventually([&] { return program->log().find("Clock moved") != std::string::npos; }, 20s))
      << program->log();
  ASSERT_TRUE(testkit::eventually([&] { return zzapp_rows_lasting(2, 1000); }, 20s)) << program->log();
  x.set_active(code);
  const int64_t in_front = steady() - in_front_since;
  ASSERT_TRUE(testkit::eventually(
      [&] { return query(*program, "SELECT COUNT(*) FROM app_sessions WHERE bundle_id = 'com.microsoft.VSCode'") == 1; },
      20s))
      << program->log();
  program->signal(SIGTERM);
  ASSERT_EQ(program->wait(20s), 0) << program->log();

  // Before the jump and after it, in two rows: neither holds the hour.
  EXPECT_EQ(query(*program, "SELECT COUNT(*) FROM app_sessions WHERE bundle_id = 'Zzapp' AND session_type = 'app'"), 2);
  const int64_t credited =
      query(*program, "SELECT SUM(duration_ms) FROM app_sessions WHERE bundle_id = 'Zzapp' AND session_type = 'app'");
  EXPECT_NEAR(static_cast<double>(credited), static_cast<double>(in_front), 1000.0) << program->log();
  EXPECT_EQ(query(*program, "SELECT COUNT(*) FROM app_sessions WHERE duration_ms < 0 OR duration_ms > 60000"), 0);
}

}  // namespace
}  // namespace tamrix
