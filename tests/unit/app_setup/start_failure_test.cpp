#include "app_setup/start_failure.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "support/temp_dir.h"

using namespace tamrix;

namespace {

// Each failure the database layer reports reads as its cause and what to do,
// under the file's name; before, the start ended with a line on a terminal
// a user who started from the desktop never sees.
TEST(StartFailure, NamesTheFileTheReasonAndTheRemedy) {
  testkit::TempDir dir;
  const auto database = dir / "activity.db";
  struct Case {
    const char* error;  // as the pool words it, with SQLite's text of the cause
    const char* reason;
    const char* remedy;
  } cases[] = {
      {"timed out waiting for connection: file is not a database", "damaged or is not a Tamrix database",
       "Restore the file from a backup"},
      {"database disk image is malformed", "damaged or is not a Tamrix database", "Restore the file from a backup"},
      {"timed out waiting for connection: database is locked", "Another program is using the file",
       "Close the other program"},
      {"attempt to write a readonly database", "may not write to the file", "writable"},
      {"database or disk is full", "The disk is full", "Free some space"},
      {"disk I/O error", "error while reading or writing", "Free some space"},
      {"timed out waiting for connection: unable to open database file", "cannot be opened", "folder exists"},
      {"something else", "could not be opened", "restore the file from a backup"},
  };
  for (const auto& c : cases) {
    const auto text = app_setup::start_failure_text(database, c.error);
    EXPECT_EQ(text.title, "Tamrix cannot start");
    EXPECT_EQ(text.body.rfind(database.string() + "\n", 0), 0u) << text.body;
    EXPECT_NE(text.body.find(c.reason), std::string::npos) << c.error << ": " << text.body;
    EXPECT_NE(text.body.find(c.remedy), std::string::npos) << c.error << ": " << text.body;
    EXPECT_NE(text.body.find(std::string("Details: ") + c.error), std::string::npos) << text.body;
  }

  // A folder where the file belongs is said as such, whatever SQLite calls it.
  std::filesystem::create_directories(database);
  EXPECT_NE(app_setup::start_failure_text(database, "unable to open database file").body.find("There is a folder"),
            std::string::npos);
}

}  // namespace
