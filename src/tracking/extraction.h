#pragma once
// Window titles read as data: the page title inside a browser's window title,
// and the open file and project inside an IDE's. Pure functions of the text,
// safe on any thread. Titles come from other programs: invalid UTF-8 is
// replaced before parsing.
//
//   clean_browser_title("Inbox (3) - Gmail - Google Chrome") → "Inbox (3) - Gmail"
//   extract_project_name("README.md — backend — Visual Studio Code")
//     → file "README.md", project "backend"
#include <optional>
#include <string>
#include <string_view>

namespace tamrix::tracking::extraction {

// Control characters, zero-width spaces and byte-order marks dropped, the
// rest trimmed; then at most one browser suffix, profile tail or last
// separator removed. None when nothing is left.
std::optional<std::string> clean_browser_title(std::string_view title);

struct ProjectTitle {
  std::optional<std::string> file_name;
  std::optional<std::string> project_name;  // may be empty text: the title had an empty part
};

// The first separator the title holds (" — ", then " – ", then " - ")
// decides how it splits into file and project.
ProjectTitle extract_project_name(std::string_view title);

// Removes leading and trailing characters with the Unicode White_Space property.
std::string trim_white_space(std::string_view text);

}  // namespace tamrix::tracking::extraction
