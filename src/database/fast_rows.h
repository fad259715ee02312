#pragma once
// A statement stepped and read through SQLite's own calls, for statements
// of tens of thousands of rows, where a Column object per value read costs
// as much as the statement: the types are checked by the caller, by hand
// (rows.h has the strict reads). Not cached; prepared for each use.
#include <sqlite3.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "database/connection.h"

namespace tamrix::database {

class FastRows {
 public:
  // Throws SQLite::Exception when the text cannot be prepared.
  FastRows(Connection& conn, const std::string& sql);
  ~FastRows();
  FastRows(const FastRows&) = delete;
  FastRows& operator=(const FastRows&) = delete;

  void bind(int index, std::string_view text);
  // The next row, false after the last; throws SQLite::Exception when a step fails.
  bool step();

  int type(int column) const { return sqlite3_column_type(stmt_, column); }
  bool is_text(int column) const { return type(column) == SQLITE_TEXT; }
  bool is_integer(int column) const { return type(column) == SQLITE_INTEGER; }
  // The bytes of a TEXT column as stored, valid until the next step.
  std::string_view text(int column) const {
    const auto* data = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column));
    return {data, static_cast<size_t>(sqlite3_column_bytes(stmt_, column))};
  }
  // A TEXT or NULL column.
  std::optional<std::string_view> opt_text(int column) const {
    if (type(column) == SQLITE_NULL) return std::nullopt;
    return text(column);
  }
  int64_t i64(int column) const { return sqlite3_column_int64(stmt_, column); }

 private:
  sqlite3* db_;
  sqlite3_stmt* stmt_ = nullptr;
};

// For maps of texts looked up by the views a FastRows hands out
// (std::unordered_map<std::string, V, TextHash, std::equal_to<>>).
struct TextHash {
  using is_transparent = void;
  size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
};

}  // namespace tamrix::database
