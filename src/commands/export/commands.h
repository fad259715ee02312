#pragma once
// The export command handlers, registered by register_export_commands.
#include <filesystem>
#include <optional>
#include <string>
#include <variant>

#include "lib/dispatcher.h"

namespace tamrix::commands::export_data {

// What export_for_llm is asked for (the save command may be asked the same).
struct ExportRequest {
  std::string start;
  std::string end;
  std::string format;  // "markdown", anything else JSON
};
// Reads startDate, endDate and format; throws the dispatcher's BindError.
ExportRequest export_request(const lib::Args& args);

// The document for language-model tools, as export_for_llm's reply (Reply)
// or as the text a file receives (File); a refusal is a failed reply in both.
// A JSON reply stops being read once its text passes `reply_limit` and
// answers "Reply too large (about …)"; a file's text is always whole.
enum class DocumentForm { Reply, File };
std::variant<std::string, lib::Reply> export_document(const AppState& state, shell::Shell* emitter,
                                                      const ExportRequest& request, DocumentForm form,
                                                      size_t reply_limit = lib::kMaxReplyBytes);

// export_save_file: opens the save panel and answers once it closes: true
// (written), false (closed without a choice) or the system's error text; no
// pool thread waits while the panel is open. Given startDate, endDate and
// format instead of content, it writes what export_for_llm would answer,
// built only once the file is chosen: a document too large to carry to the
// page still reaches a file.
lib::Reply export_save_file(const lib::Args& args, lib::CommandContext& ctx);

// The panel's completion: writes `content` whole to the chosen file through
// a temporary file renamed over it, so a failed write leaves the old file.
lib::Reply write_export_file(const std::optional<std::filesystem::path>& chosen, const std::string& content);

}  // namespace tamrix::commands::export_data
