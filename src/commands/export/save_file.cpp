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
};

}  // namespace

lib::Reply write_export_file(const std::optional<std::filesystem::path>& chosen, const std::string& content) {
  if (!chosen) return lib::Reply::ok(false);
  if (auto failed = support::write_file_atomically(*chosen, content)) return lib::Reply::fail(*failed);
  return lib::Reply::ok(true);
}

lib::Reply export_save_file(const lib::Args& args, lib::CommandContext& ctx) {
  auto content = args.required<std::string>("content");
  const auto default_filename = args.required<std::string>("defaultFilename");
  auto request = std::make_shared<SaveRequest>(ctx.reply, std::move(content));
  shell::Shell* shell = ctx.shell;
  shell->save_panel(default_filename, {save_filter_for(default_filename)},
                    [shell, request](std::optional<std::filesystem::path> chosen) {
                      if (!chosen) {
                        request->reply->send(write_export_file(chosen, request->content));
                        return;
                      }
                      // The write runs on the pool, not on the main thread
                      // that the panel answers on.
                      shell->spawn_task([request, path = std::move(*chosen)] {
                        request->reply->send(write_export_file(path, request->content));
                      });
                    });
  return lib::Reply::later();
}

}  // namespace tamrix::commands::export_data
