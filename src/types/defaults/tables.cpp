#include "types/defaults/tables.h"

#include <fmt/format.h>

#include <atomic>
#include <memory>
#include <mutex>

#include "platform/paths.h"
#include "support/file_read.h"
#include "support/log.h"
#include "support/utf8.h"
#include "types/defaults/builtin_tables.h"

namespace tamrix::types::defaults {
namespace {

template <typename Row>
std::optional<std::vector<Row>> rows_from_json(const Json& value, std::string& error) {
  if (!value.is_array()) {
    error = support::type_error_text(value, "a sequence");
    return std::nullopt;
  }
  std::vector<Row> rows(value.size());
  for (size_t i = 0; i < value.size(); ++i) {
    if (auto err = support::read_json(value[i], rows[i])) {
      error = fmt::format("row {}: {}", i, *err);
      return std::nullopt;
    }
  }
  return rows;
}

std::optional<Json> parse_text(std::string_view text, std::string& error) {
  // The strict reader would repair bad bytes; a table file must not need it.
  if (!support::is_valid_utf8(text)) {
    error = "stream did not contain valid UTF-8";
    return std::nullopt;
  }
  auto parsed = support::parse_strict(text);
  if (!parsed.value) error = parsed.error;
  return std::move(parsed.value);
}

std::optional<std::string> read_file(const std::filesystem::path& path, std::string& error) {
  std::string text;
  if (auto failed = support::read_whole_file(path, text)) {
    error = *failed;
    return std::nullopt;
  }
  return text;
}

template <typename Table, typename Row, typename KeyOf>
Table build_table(const std::optional<std::filesystem::path>& dir, const char* file_name, std::string_view builtin,
                  std::optional<std::vector<Row>> (*parse)(std::string_view, std::string&), KeyOf key_of) {
  std::string error;
  std::optional<std::vector<Row>> rows;
  if (dir) {
    const auto path = *dir / file_name;
    std::error_code ec;
    if (std::filesystem::is_regular_file(path, ec)) {
      if (auto text = read_file(path, error)) rows = parse(*text, error);
      // The file stays as the user left it; its edits are what is lost.
      if (!rows)
        log::error("tamrix_lib::types::defaults", "Ignoring {}: {}; the built-in table is used instead",
                   path.string(), error);
    }
  }
  std::string ignored;
  if (!rows) rows = parse(builtin, ignored);
  Table table;
  if (rows)
    for (auto& row : *rows) {
      std::string key = key_of(row);
      table.insert_or_assign(std::move(key), std::move(row));
    }
  return table;
}

// Built once, then read without a lock. Unlike std::call_once this can be
// forgotten again by tests; the forgotten tables are kept alive because
// readers may still hold references into them.
template <typename Table>
class OnceTable {
 public:
  template <typename Build>
  const Table& get(Build build) {
    if (const Table* t = built_.load(std::memory_order_acquire)) return *t;
    std::lock_guard lock(mutex_);
    if (const Table* t = built_.load(std::memory_order_relaxed)) return *t;
    tables_.push_back(std::make_unique<const Table>(build()));
    built_.store(tables_.back().get(), std::memory_order_release);
    return *tables_.back();
  }
  void forget() {
    std::lock_guard lock(mutex_);
    built_.store(nullptr, std::memory_order_release);
  }

 private:
  std::atomic<const Table*> built_{nullptr};
  std::mutex mutex_;
  std::vector<std::unique_ptr<const Table>> tables_;
};

OnceTable<AppTable>& app_once() {
  static OnceTable<AppTable> once;
  return once;
}
OnceTable<DomainTable>& domain_once() {
  static OnceTable<DomainTable> once;
  return once;
}

}  // namespace

std::optional<std::filesystem::path> defaults_dir() {
  auto data = platform::app_data_dir();
  if (!data) return std::nullopt;
  return *data / "defaults";
}

std::optional<std::vector<AppMapping>> app_rows_from_json(const Json& value, std::string& error) {
  return rows_from_json<AppMapping>(value, error);
}

std::optional<std::vector<DomainMapping>> domain_rows_from_json(const Json& value, std::string& error) {
  return rows_from_json<DomainMapping>(value, error);
}

std::optional<std::vector<AppMapping>> parse_app_rows(std::string_view text, std::string& error) {
  auto value = parse_text(text, error);
  if (!value) return std::nullopt;
  return app_rows_from_json(*value, error);
}

std::optional<std::vector<DomainMapping>> parse_domain_rows(std::string_view text, std::string& error) {
  auto value = parse_text(text, error);
  if (!value) return std::nullopt;
  return domain_rows_from_json(*value, error);
}

Json app_rows_to_json(const std::vector<AppMapping>& rows) { return support::to_json(rows); }
Json domain_rows_to_json(const std::vector<DomainMapping>& rows) { return support::to_json(rows); }

AppTable build_app_table(const std::optional<std::filesystem::path>& dir) {
  return build_table<AppTable>(dir, "apps.json", builtin_apps_json(), parse_app_rows,
                               [](const AppMapping& r) { return r.bundle_id; });
}

DomainTable build_domain_table(const std::optional<std::filesystem::path>& dir) {
  return build_table<DomainTable>(dir, "domains.json", builtin_domains_json(), parse_domain_rows,
                                  [](const DomainMapping& r) { return r.domain; });
}

const AppTable& load_app_defaults() {
  return app_once().get([] { return build_app_table(defaults_dir()); });
}

const DomainTable& load_domain_defaults() {
  return domain_once().get([] { return build_domain_table(defaults_dir()); });
}

std::optional<std::pair<Category, std::string>> lookup_app_default(std::string_view bundle_id) {
  const auto& table = load_app_defaults();
  auto it = table.find(std::string(bundle_id));
  if (it == table.end()) return std::nullopt;
  return std::pair{category_from_name(it->second.category), it->second.productivity};
}

std::optional<std::pair<ProductivityType, std::string>> lookup_domain_default(std::string_view domain) {
  const auto& table = load_domain_defaults();
  auto find = [&](std::string_view key) -> std::optional<std::pair<ProductivityType, std::string>> {
    auto it = table.find(std::string(key));
    if (it == table.end()) return std::nullopt;
    return std::pair{productivity_from_name(it->second.productivity), it->second.category};
  };
  if (auto hit = find(domain)) return hit;
  std::string_view rest = domain;
  if (rest.starts_with("www.")) {
    rest.remove_prefix(4);
    if (auto hit = find(rest)) return hit;
  }
  const auto last_dot = rest.rfind('.');
  if (last_dot == std::string_view::npos) return std::nullopt;
  const std::string_view last = rest.substr(last_dot + 1);
  const std::string_view head = rest.substr(0, last_dot);
  const auto prev_dot = head.rfind('.');
  const std::string_view second = prev_dot == std::string_view::npos ? head : head.substr(prev_dot + 1);
  if (second.size() + 1 + last.size() > 64) return std::nullopt;
  return find(std::string(second) + "." + std::string(last));
}

void reset_default_tables_for_tests() {
  app_once().forget();
  domain_once().forget();
}

}  // namespace tamrix::types::defaults
