#pragma once
// What a user who started the program from the desktop is told when its
// database cannot be opened: which file, why in plain words, and what they
// can do about it. The program quits after the message; the file stays as
// it was.
#include <filesystem>
#include <string>

namespace tamrix::app_setup {

struct StartFailureText {
  std::string title;    // the message window's title
  std::string heading;  // one line, in bold
  std::string body;     // the file, the reason, the remedy, the technical text
};

// `error` is the database layer's text, which carries SQLite's own words for
// the cause ("file is not a database", "database is locked", ...).
StartFailureText start_failure_text(const std::filesystem::path& database, const std::string& error);

}  // namespace tamrix::app_setup
