#include "database/record_rows.h"

#include <sqlite3.h>

#include <limits>

namespace tamrix::database::record_rows {

namespace {

// Column names and keys are ASCII; the locale's tolower cost a call a letter.
constexpr char ascii_lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

bool names_key(std::string_view column, std::string_view key) {
  size_t k = 0;
  for (const char c : column) {
    if (c == '_') continue;
    if (k == key.size() || ascii_lower(c) != ascii_lower(key[k])) return false;
    ++k;
  }
  return k == key.size();
}

std::string column_of_key(std::string_view key) {
  std::string out;
  for (const char c : key) {
    if (c >= 'A' && c <= 'Z') {
      out += '_';
      out += static_cast<char>(c - 'A' + 'a');
    } else {
      out += c;
    }
  }
  return out;
}

bool read_json_text(SQLite::Statement& s, int column, Json& out) {
  if (s.getColumn(column).isNull()) return false;
  auto parsed = support::parse_strict(read_text_view(s, column));
  if (!parsed.value) return false;
  out = std::move(*parsed.value);
  return true;
}

bool read_plain_int_list(SQLite::Statement& s, int column, std::vector<int32_t>& out) {
  if (s.getColumn(column).getType() != SQLITE_TEXT) return false;
  const std::string_view text = read_text_view(s, column);
  const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
  size_t i = 0;
  const auto skip_blanks = [&] {
    while (i < text.size() && blank(text[i])) ++i;
  };
  skip_blanks();
  if (i == text.size() || text[i] != '[') return false;
  ++i;
  skip_blanks();
  std::vector<int32_t> values;
  if (i < text.size() && text[i] == ']') {
    ++i;
  } else {
    for (;;) {
      if (i == text.size() || text[i] < '0' || text[i] > '9') return false;
      if (text[i] == '0' && i + 1 < text.size() && text[i + 1] >= '0' && text[i + 1] <= '9') return false;
      int64_t v = 0;
      while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
        v = v * 10 + (text[i++] - '0');
        if (v > std::numeric_limits<int32_t>::max()) return false;
      }
      values.push_back(static_cast<int32_t>(v));
      skip_blanks();
      if (i == text.size()) return false;
      if (text[i] == ']') {
        ++i;
        break;
      }
      if (text[i] != ',') return false;
      ++i;
      skip_blanks();
    }
  }
  skip_blanks();
  if (i != text.size()) return false;
  out = std::move(values);
  return true;
}

}  // namespace tamrix::database::record_rows
