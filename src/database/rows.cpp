#include "database/rows.h"

#include <SQLiteCpp/Column.h>
#include <fmt/format.h>
#include <sqlite3.h>

#include <limits>

#include "support/utf8.h"

namespace tamrix::database {
namespace {

const char* type_name(int t) {
  switch (t) {
    case SQLITE_INTEGER: return "Integer";
    case SQLITE_FLOAT: return "Real";
    case SQLITE_TEXT: return "Text";
    case SQLITE_BLOB: return "Blob";
    default: return "Null";
  }
}

[[noreturn]] void wrong(SQLite::Statement& s, int column, const char* wanted) {
  throw RowError(fmt::format("Invalid column type {} at index: {}, name: {} (expected {})",
                             type_name(s.getColumn(column).getType()), column, s.getColumnName(column), wanted));
}

}  // namespace

int64_t read_i64(SQLite::Statement& s, int column) {
  auto c = s.getColumn(column);
  if (c.getType() != SQLITE_INTEGER) wrong(s, column, "Integer");
  return c.getInt64();
}

int32_t read_i32(SQLite::Statement& s, int column) {
  const int64_t v = read_i64(s, column);
  if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max())
    throw RowError(fmt::format("Integer {} out of range at index {}", v, column));
  return static_cast<int32_t>(v);
}

double read_f64(SQLite::Statement& s, int column) {
  auto c = s.getColumn(column);
  if (c.getType() == SQLITE_FLOAT) return c.getDouble();
  if (c.getType() == SQLITE_INTEGER) return static_cast<double>(c.getInt64());
  wrong(s, column, "Real");
}

std::string read_text(SQLite::Statement& s, int column) {
  auto c = s.getColumn(column);
  if (c.getType() != SQLITE_TEXT) wrong(s, column, "Text");
  return support::sanitize_utf8(std::string_view(c.getText(), static_cast<size_t>(c.getBytes())));
}

bool read_bool(SQLite::Statement& s, int column) { return read_i64(s, column) != 0; }

std::optional<int64_t> read_opt_i64(SQLite::Statement& s, int column) {
  if (s.getColumn(column).isNull()) return std::nullopt;
  return read_i64(s, column);
}

std::optional<int32_t> read_opt_i32(SQLite::Statement& s, int column) {
  if (s.getColumn(column).isNull()) return std::nullopt;
  return read_i32(s, column);
}

std::optional<double> read_opt_f64(SQLite::Statement& s, int column) {
  if (s.getColumn(column).isNull()) return std::nullopt;
  return read_f64(s, column);
}

std::optional<std::string> read_opt_text(SQLite::Statement& s, int column) {
  if (s.getColumn(column).isNull()) return std::nullopt;
  return read_text(s, column);
}

std::string_view read_text_view(SQLite::Statement& s, int column) {
  auto c = s.getColumn(column);
  if (c.getType() != SQLITE_TEXT) wrong(s, column, "Text");
  return std::string_view(c.getText(), static_cast<size_t>(c.getBytes()));
}

std::optional<std::string_view> read_opt_text_view(SQLite::Statement& s, int column) {
  if (s.getColumn(column).isNull()) return std::nullopt;
  return read_text_view(s, column);
}

void read_text_into(SQLite::Statement& s, int column, std::string& out) {
  const auto raw = read_text_view(s, column);
  if (support::is_valid_utf8(raw))
    out.assign(raw);
  else
    out = support::sanitize_utf8(raw);
}

void read_opt_text_into(SQLite::Statement& s, int column, std::optional<std::string>& out) {
  if (s.getColumn(column).isNull()) {
    out.reset();
    return;
  }
  if (!out) out.emplace();
  read_text_into(s, column, *out);
}

std::string placeholders(size_t n) {
  std::string out;
  for (size_t i = 0; i < n; ++i) out += i ? ",?" : "?";
  return out;
}

void bind_opt(SQLite::Statement& s, int index, const std::optional<std::string>& v) {
  if (v) s.bind(index, *v);
  else s.bind(index);
}

void bind_opt(SQLite::Statement& s, int index, const std::optional<int64_t>& v) {
  if (v) s.bind(index, static_cast<int64_t>(*v));
  else s.bind(index);
}

}  // namespace tamrix::database
