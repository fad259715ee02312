#pragma once
// The context capture stores beside a tab or project session: JSON text of an
// object ({"title","url"} for a tab; {"ideName","windowTitle","projectPath",
// "gitRepo","gitBranch"} for a project). Reports read single members of it;
// text that is not a JSON object, or a member that is not a string, reads as
// absent and is never reported.
#include <optional>
#include <string>
#include <string_view>

#include "support/json.h"

namespace tamrix::commands::helpers {

class SessionContext {
 public:
  explicit SessionContext(const std::optional<std::string>& text);
  std::optional<std::string> text(std::string_view member) const;

 private:
  Json object_;  // null unless the text held an object
};

}  // namespace tamrix::commands::helpers
