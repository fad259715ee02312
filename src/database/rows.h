#pragma once
// Strict column reads: a column is read only as the type it holds. A TEXT
// where an integer belongs, or NULL where a value is required, throws
// RowError, so a report can skip that row instead of inventing a value.
#include <SQLiteCpp/Statement.h>

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace tamrix::database {

struct RowError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

int64_t read_i64(SQLite::Statement& s, int column);
int32_t read_i32(SQLite::Statement& s, int column);
double read_f64(SQLite::Statement& s, int column);  // INTEGER or REAL
std::string read_text(SQLite::Statement& s, int column);
bool read_bool(SQLite::Statement& s, int column);  // an INTEGER, non-zero is true

std::optional<int64_t> read_opt_i64(SQLite::Statement& s, int column);
std::optional<int32_t> read_opt_i32(SQLite::Statement& s, int column);
std::optional<double> read_opt_f64(SQLite::Statement& s, int column);
std::optional<std::string> read_opt_text(SQLite::Statement& s, int column);

// A TEXT column's bytes as stored (not repaired), valid until the statement
// steps again: for look-ups on many rows without a copy each.
std::string_view read_text_view(SQLite::Statement& s, int column);
std::optional<std::string_view> read_opt_text_view(SQLite::Statement& s, int column);

// read_text into a string kept between rows, reusing its storage.
void read_text_into(SQLite::Statement& s, int column, std::string& out);
void read_opt_text_into(SQLite::Statement& s, int column, std::optional<std::string>& out);

// The placeholders of an IN list of n values: "?,?,?".
std::string placeholders(size_t n);

// Binds an optional value: NULL when absent.
void bind_opt(SQLite::Statement& s, int index, const std::optional<std::string>& v);
void bind_opt(SQLite::Statement& s, int index, const std::optional<int64_t>& v);

}  // namespace tamrix::database
