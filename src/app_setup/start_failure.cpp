#include "app_setup/start_failure.h"

#include <system_error>

namespace tamrix::app_setup {
namespace {

struct Explanation {
  const char* reason;
  const char* remedy;
};

// SQLite's texts for its result codes, as sqlite3_errstr words them; the
// first one the error holds decides.
struct Cause {
  const char* words;
  Explanation explanation;
};

constexpr Explanation kDamaged{"The file is damaged or is not a Tamrix database.",
                               "Restore the file from a backup, or move it somewhere else to start again with an "
                               "empty history."};
constexpr Explanation kLocked{"Another program is using the file and keeps it locked.",
                              "Close the other program (or the other copy of Tamrix), then start Tamrix again."};
constexpr Explanation kReadOnly{"Tamrix may not write to the file.",
                                "Make the file and its folder writable for your user, then start Tamrix again."};

constexpr Cause kCauses[] = {
    {"file is not a database", kDamaged},
    {"database disk image is malformed", kDamaged},
    {"database is locked", kLocked},
    {"database table is locked", kLocked},
    {"attempt to write a readonly database", kReadOnly},
    {"access permission denied", kReadOnly},
    {"authorization denied", kReadOnly},
    {"database or disk is full", {"The disk is full.", "Free some space on the disk, then start Tamrix again."}},
    {"disk I/O error",
     {"The disk reported an error while reading or writing the file.",
      "Free some space on the disk and check it for errors, then start Tamrix again."}},
    {"unable to open database file",
     {"The file cannot be opened.",
      "Check that its folder exists and that you may read and write it, then start Tamrix again."}},
};

Explanation explain(const std::filesystem::path& database, const std::string& error) {
  std::error_code ec;
  if (std::filesystem::is_directory(database, ec))
    return {"There is a folder where the database file belongs.",
            "Move that folder somewhere else, or put a backup of the database file in its place."};
  for (const auto& cause : kCauses)
    if (error.find(cause.words) != std::string::npos) return cause.explanation;
  return {"The database could not be opened.",
          "Free some space on the disk, close any other program that uses the file, or restore the file from a "
          "backup."};
}

}  // namespace

StartFailureText start_failure_text(const std::filesystem::path& database, const std::string& error) {
  const Explanation why = explain(database, error);
  StartFailureText text;
  text.title = "Tamrix cannot start";
  text.heading = "Tamrix cannot open its database";
  text.body = database.string() + "\n\n" + why.reason + "\n" + why.remedy +
              "\n\nThe file has been left as it is. Tamrix will now quit.";
  if (!error.empty()) text.body += "\n\nDetails: " + error;
  return text;
}

}  // namespace tamrix::app_setup
