// export_save_file and its panel completion, write_export_file.
#include "commands/export/commands.h"
#include "commands/export/helpers.h"
#include "shell/shell.h"
#include "support/file_write.h"

namespace tamrix::commands::export_data {
namespace {

// What the panel's completion needs. Dropped without an answer (the panel
// never closed, or could not open) it answers "Dialog channel closed".
struct SaveRequest {
  SaveRequest(std::shared_ptr<lib::ReplyChannel> r, std::string c) : reply(std::move(r)), content(std::move(c)) {}
  SaveRequest(const SaveRequest&) = delete;
  SaveRequest& operator=(const SaveRequest&) = delete;
  ~SaveRequest() { reply->send(lib::Reply::fail("Dialog channel closed")); }
  std::shared_ptr<lib::ReplyChannel> reply;
  std::string content;
  // Set: the document is built here, once the file is chosen.
  std::optional<ExportRequest> document;
  const AppState* state = nullptr;
};

lib::Reply write_requested(SaveRequest& request, const std::filesystem::path& path, shell::Shell* shell) {
  if (!request.document) return write_export_file(path, request.content);
  auto made = export_document(*request.state, shell, *request.document, DocumentForm::File);
  if (auto* refused = std::get_if<lib::Reply>(&made)) return std::move(*refused);
  return write_export_file(path, std::get<std::string>(made));
}

}  // namespace

lib::Reply write_export_file(const std::optional<std::filesystem::path>& chosen, const std::string& content) {
  if (!chosen) return lib::Reply::ok(false);
  if (auto failed = support::write_file_atomically(*chosen, content)) return lib::Reply::fail(*failed);
  return lib::Reply::ok(true);
}

lib::Reply export_save_file(const lib::Args& args, lib::CommandContext& ctx) {
  std::optional<ExportRequest> document;
  std::string content;
  // A content, if given, decides (and is read only once).
  auto given = args.document("content");
  if (given)
    content = std::move(*given);
  else if (args.optional<std::string>("startDate"))
    document = export_request(args);
  else
    content = args.required<std::string>("content");  // answers that it is missing
  const auto default_filename = args.required<std::string>("defaultFilename");
  auto request = std::make_shared<SaveRequest>(ctx.reply, std::move(content));
  request->document = std::move(document);
  request->state = ctx.state;
  shell::Shell* shell = ctx.shell;
  shell->save_panel(default_filename, {save_filter_for(default_filename)},
                    [shell, request](std::optional<std::filesystem::path> chosen) {
                      if (!chosen) {
                        request->reply->send(write_export_file(chosen, request->content));
                        return;
                      }
                      // The write runs on the pool, not on the main thread
                      // that the panel answers on.
                      shell->spawn_task([shell, request, path = std::move(*chosen)] {
                        request->reply->send(write_requested(*request, path, shell));
                      });
                    });
  return lib::Reply::later();
}

}  // namespace tamrix::commands::export_data
