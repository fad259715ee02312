#pragma once
// Which kind of session row of an application counts toward goals. A
// browser's or an IDE's own 'app' rows cover the same minutes as its
// browser-tab and project rows, so exactly one kind counts per application:
//   browser or IDE        → only "browser_tab" and "project" rows;
//   any other application → only "app" rows and rows without a type.
// Example: a browser's "app" row counts for nothing, a text editor's
// "browser_tab" row neither.
#include <optional>
#include <string>
#include <string_view>

namespace tamrix::services::goals {

bool session_kind_counts(bool browser_or_ide, std::optional<std::string_view> session_type);
bool session_kind_counts(bool browser_or_ide, const std::optional<std::string>& session_type);

bool session_type_counts(std::string_view bundle_id, const std::optional<std::string>& session_type);

}  // namespace tamrix::services::goals
