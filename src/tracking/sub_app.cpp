#include "tracking/sub_app.h"

#include "tracking/classification.h"
#include "tracking/domain.h"
#include "tracking/extraction.h"

namespace tamrix::tracking {

std::optional<std::string> sub_app_of(std::string_view bundle_id, const std::optional<std::string>& title,
                                      const std::optional<std::string>& url) {
  if (is_ide_app(bundle_id)) {
    if (!title) return std::nullopt;
    return extraction::extract_project_name(*title).project_name;
  }
  if (!is_browser_app(bundle_id)) return std::nullopt;
  // An address, even an empty one, decides; the title only stands in without one.
  if (url) return address_domain(*url);
  if (title) return extraction::clean_browser_title(*title);
  return std::nullopt;
}

}  // namespace tamrix::tracking
