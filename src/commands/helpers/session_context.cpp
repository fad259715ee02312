#include "commands/helpers/session_context.h"

namespace tamrix::commands::helpers {

SessionContext::SessionContext(const std::optional<std::string>& text) {
  if (!text) return;
  auto parsed = Json::parse(*text, nullptr, /*allow_exceptions=*/false);
  if (parsed.is_object()) object_ = std::move(parsed);
}

std::optional<std::string> SessionContext::text(std::string_view member) const {
  if (!object_.is_object()) return std::nullopt;
  auto it = object_.find(member);
  if (it == object_.end() || !it->is_string()) return std::nullopt;
  return it->get<std::string>();
}

}  // namespace tamrix::commands::helpers
