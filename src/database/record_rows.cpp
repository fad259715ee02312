#include "database/record_rows.h"

#include <cctype>

namespace tamrix::database::record_rows {

bool names_key(std::string_view column, std::string_view key) {
  size_t k = 0;
  for (const char c : column) {
    if (c == '_') continue;
    if (k == key.size() || std::tolower(static_cast<unsigned char>(c)) !=
                               std::tolower(static_cast<unsigned char>(key[k])))
      return false;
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

}  // namespace tamrix::database::record_rows
