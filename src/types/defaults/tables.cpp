#include "types/defaults/tables.h"

#include <fmt/format.h>

#include <array>
#include <atomic>
#include <memory>
#include <mutex>

#include "app_setup/paths.h"
#include "support/file_read.h"
#include "support/utf8.h"
#include "types/defaults/builtin_tables.h"

namespace tamrix::types::defaults {
namespace {

// Reads one row, as an object with the given keys or as an array of the
// values in key order, into `out` (one text per key).
template <size_t N>
bool read_row(const Json& row, const std::array<const char*, N>& keys, std::string_view type_name,
              std::array<std::string, N>& out, std::string& error) {
  auto take = [&](const Json& v, size_t i) {
    if (!v.is_string()) {
      error = fmt::format("invalid type: {}, expected a string", support::describe_value(v));
      return false;
    }
    out[i] = v.get<std::string>();
    return true;
  };
  if (row.is_array()) {
    if (row.size() != N) {
      error = fmt::format("invalid length {}, expected struct {} with {} elements", row.size(), type_name, N);
      return false;
    }
    for (size_t i = 0; i < N; ++i)
      if (!take(row[i], i)) return false;
    return true;
  }
  if (!row.is_object()) {
    error = fmt::format("invalid type: {}, expected struct {}", support::describe_value(row), type_name);
    return false;
  }
  for (size_t i = 0; i < N; ++i) {
    auto it = row.find(keys[i]);
    if (it == row.end()) {
      error = fmt::format("missing field `{}`", keys[i]);
      return false;
    }
    if (!take(*it, i)) return false;
  }
  return true;
}

template <typename Row, size_t N, typename Make>
std::optional<std::vector<Row>> rows_from_json(const Json& value, const std::array<const char*, N>& keys,
                                               std::string_view type_name, Make make, std::string& error) {
  if (!value.is_array()) {
    error = fmt::format("invalid type: {}, expected a sequence", support::describe_value(value));
    return std::nullopt;
  }
  std::vector<Row> rows;
  rows.reserve(value.size());
  std::array<std::string, N> fields;
  for (size_t i = 0; i < value.size(); ++i) {
    if (!read_row(value[i], keys, type_name, fields, error)) {
      error = fmt::format("row {}: {}", i, error);
      return std::nullopt;
    }
    rows.push_back(make(fields));
  }
  return rows;
}

constexpr std::array<const char*, 4> kAppKeys = {"bundleId", "name", "category", "productivity"};
constexpr std::array<const char*, 3> kDomainKeys = {"domain", "category", "productivity"};

AppMapping make_app(std::array<std::string, 4>& f) {
  return {std::move(f[0]), std::move(f[1]), std::move(f[2]), std::move(f[3])};
}
DomainMapping make_domain(std::array<std::string, 3>& f) { return {std::move(f[0]), std::move(f[1]), std::move(f[2])}; }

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

std::optional<std::string> read_file(const std::filesystem::path& path) {
  std::string text;
  if (support::read_whole_file(path, text)) return std::nullopt;
  return text;
}

template <typename Table, typename Row, typename KeyOf>
Table build_table(const std::optional<std::filesystem::path>& dir, const char* file_name, std::string_view builtin,
                  std::optional<std::vector<Row>> (*parse)(std::string_view, std::string&), KeyOf key_of) {
  std::string ignored;
  std::optional<std::vector<Row>> rows;
  if (dir) {
    std::error_code ec;
    if (std::filesystem::is_regular_file(*dir / file_name, ec))
      if (auto text = read_file(*dir / file_name)) rows = parse(*text, ignored);
  }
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
  auto data = app_setup::app_data_dir();
  if (!data) return std::nullopt;
  return *data / "defaults";
}

std::optional<std::vector<AppMapping>> app_rows_from_json(const Json& value, std::string& error) {
  return rows_from_json<AppMapping>(value, kAppKeys, "AppMapping", make_app, error);
}

std::optional<std::vector<DomainMapping>> domain_rows_from_json(const Json& value, std::string& error) {
  return rows_from_json<DomainMapping>(value, kDomainKeys, "DomainMapping", make_domain, error);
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

Json app_rows_to_json(const std::vector<AppMapping>& rows) {
  Json out = Json::array();
  for (const auto& r : rows)
    out.push_back(Json{{"bundleId", r.bundle_id}, {"name", r.name}, {"category", r.category},
                       {"productivity", r.productivity}});
  return out;
}

Json domain_rows_to_json(const std::vector<DomainMapping>& rows) {
  Json out = Json::array();
  for (const auto& r : rows)
    out.push_back(Json{{"domain", r.domain}, {"category", r.category}, {"productivity", r.productivity}});
  return out;
}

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
