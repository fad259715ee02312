#pragma once
// A category the user chose for an application or one of its sub-applications.
#include <cstdint>
#include <optional>
#include <string>

#include "support/record.h"

namespace tamrix::commands {

// An app_categories row; a productivity type or sub-application that is not
// text is left out.
struct AppCategory {
  int64_t id = 0;
  std::string bundle_id;
  std::string app_name;
  std::string category;
  std::optional<std::string> productivity_type;
  std::optional<std::string> sub_app;
  int64_t updated_at = 0;

  static constexpr std::string_view record_name = "AppCategory";
  TAMRIX_FIELDS(AppCategory, id, bundle_id, app_name, category, productivity_type | omit, sub_app | omit, updated_at);
};

}  // namespace tamrix::commands
