// The default category tables as the settings page reads and edits them.
// A save replaces the file whole and leaves the tables of this run as they
// are: the saved rows take effect at the next start.
#include "commands/defaults.h"

#include "support/file_write.h"
#include "support/utf8.h"
#include "types/defaults/tables.h"

namespace tamrix::commands {
namespace {

namespace defaults = types::defaults;

template <typename Table, typename Row>
std::vector<Row> rows_of(const Table& table) {
  std::vector<Row> rows;
  rows.reserve(table.size());
  for (const auto& [key, row] : table) rows.push_back(row);
  return rows;
}

lib::Reply save_table(const Json& rows_json, const char* file_name) {
  auto dir = defaults::defaults_dir();
  if (!dir) return lib::Reply::fail("Could not get user data directory");
  std::error_code ec;
  std::filesystem::create_directories(*dir, ec);
  if (ec) return lib::Reply::fail("Failed to create directory: " + ec.message());
  std::string text;
  try {
    text = support::to_pretty_json_text(rows_json, 2);
  } catch (const std::exception& e) {
    return lib::Reply::fail(std::string("Failed to serialize: ") + e.what());
  }
  // Written aside and renamed, so an interrupted save cannot leave a cut
  // file that the next start would reject, losing every edit.
  if (auto error = support::write_file_atomically(*dir / file_name, text))
    return lib::Reply::fail("Failed to write file: " + *error);
  return lib::Reply::ok(nullptr);
}

lib::Reply get_all_app_defaults(const lib::Args&, lib::CommandContext&) {
  return lib::Reply::ok(
      defaults::app_rows_to_json(rows_of<defaults::AppTable, defaults::AppMapping>(defaults::load_app_defaults())));
}

lib::Reply get_all_domain_defaults(const lib::Args&, lib::CommandContext&) {
  return lib::Reply::ok(defaults::domain_rows_to_json(
      rows_of<defaults::DomainTable, defaults::DomainMapping>(defaults::load_domain_defaults())));
}

lib::Reply save_app_defaults(const lib::Args& args, lib::CommandContext&) {
  std::string error;
  auto rows = defaults::app_rows_from_json(args.required<Json>("apps"), error);
  if (!rows) throw args.invalid("apps", error);
  return save_table(defaults::app_rows_to_json(*rows), "apps.json");
}

lib::Reply save_domain_defaults(const lib::Args& args, lib::CommandContext&) {
  std::string error;
  auto rows = defaults::domain_rows_from_json(args.required<Json>("domains"), error);
  if (!rows) throw args.invalid("domains", error);
  return save_table(defaults::domain_rows_to_json(*rows), "domains.json");
}

lib::Reply get_defaults_path(const lib::Args&, lib::CommandContext&) {
  auto dir = defaults::defaults_dir();
  if (!dir) return lib::Reply::ok(nullptr);
  return lib::Reply::ok(support::sanitize_utf8(dir->string()));
}

}  // namespace

void register_defaults_commands(lib::CommandTable& table) {
  table.add_all(lib::RunMode::Sync, {
      TAMRIX_COMMAND(get_all_app_defaults, std::vector<types::defaults::AppMapping>).on_page("defaults.getApps"),
      TAMRIX_COMMAND(get_all_domain_defaults, std::vector<types::defaults::DomainMapping>)
          .on_page("defaults.getDomains"),
      TAMRIX_COMMAND(save_app_defaults, void, lib::required<std::vector<types::defaults::AppMapping>>("apps"))
          .on_page("defaults.saveApps"),
      TAMRIX_COMMAND(save_domain_defaults, void, lib::required<std::vector<types::defaults::DomainMapping>>("domains"))
          .on_page("defaults.saveDomains"),
      TAMRIX_COMMAND(get_defaults_path, std::optional<std::string>).on_page("defaults.getPath"),
  });
}

}  // namespace tamrix::commands
