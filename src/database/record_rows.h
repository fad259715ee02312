#pragma once
// A record read from a row through its own field table: each member reads
// the result column of its name (start_time for the member start_time), so a
// select says which columns it wants and no reader counts them.
//
//   struct Span { int64_t id = 0; std::optional<int64_t> end_time; int64_t shown = 0;
//                 TAMRIX_FIELDS(Span, id, end_time, shown | not_stored); };
//   column_list<Span>()                          -> "id, end_time"
//   read_records<Span>("SELECT id, end_time ...") -> [{1, {}}, {2, 9}]
//
// Columns are read strictly (rows.h): an integer member from an INTEGER, a
// text from a TEXT, a bool from an INTEGER (non-zero is true), a double from
// either number, a fixed text (support/fixed_text.h) from a TEXT that is one
// of its texts; anything else throws RowError, so the row can be skipped. An
// optional member reads NULL as absent, and with Odd::Absent any other type as
// absent too. A member of any other type (a list, a record) is
// stored as its JSON text: NULL or text that does not read as it leaves the
// member as it was. A member the select leaves out keeps its value; a result
// column no member is named for is a fault of the select (std::logic_error)
// unless the reader says it reads that column itself.
#include <SQLiteCpp/Exception.h>
#include <SQLiteCpp/Statement.h>
#include <sqlite3.h>

#include <algorithm>
#include <array>
#include <initializer_list>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <vector>

#include "database/rows.h"
#include "support/fixed_text.h"
#include "support/record.h"

namespace tamrix::database {

// What an optional member makes of a column of another type.
enum class Odd { SkipRow, Absent };

namespace record_rows {

// "start_time" names the member whose key is "startTime".
bool names_key(std::string_view column, std::string_view key);
// "startTime" -> "start_time".
std::string column_of_key(std::string_view key);
// Whether the column holds a value of the integer, real or text kind `M` reads.
template <class M>
bool holds(SQLite::Statement& s, int column) {
  const int type = s.getColumn(column).getType();
  if constexpr (std::is_same_v<M, std::string> || support::FixedText<M>) return type == SQLITE_TEXT;
  else if constexpr (std::is_floating_point_v<M>) return type == SQLITE_INTEGER || type == SQLITE_FLOAT;
  else return type == SQLITE_INTEGER;
}
// A TEXT column holding one of the enumeration's texts; any other throws RowError.
template <support::FixedText E>
E read_fixed_text(SQLite::Statement& s, int column) {
  const auto text = read_text_view(s, column);
  if (const auto value = support::from_text<E>(text)) return *value;
  throw RowError(support::unknown_variant_text<E>(text) + " at column " + s.getColumnName(column));
}
// Reads the JSON text of a member of a type that has no column type.
bool read_json_text(SQLite::Statement& s, int column, Json& out);
// A TEXT column holding a plain list of whole numbers ("[1,2,3]": no signs,
// exponents or leading zeros), read without a JSON parse; false for
// anything else, which the JSON road then reads as it always did.
bool read_plain_int_list(SQLite::Statement& s, int column, std::vector<int32_t>& out);

template <class M>
void read_column(SQLite::Statement& s, int column, M& out, Odd odd) {
  if constexpr (std::is_same_v<M, bool>) out = read_bool(s, column);
  else if constexpr (std::is_same_v<M, int64_t>) out = read_i64(s, column);
  else if constexpr (std::is_same_v<M, int32_t>) out = read_i32(s, column);
  else if constexpr (std::is_same_v<M, double>) out = read_f64(s, column);
  else if constexpr (std::is_same_v<M, std::string>) read_text_into(s, column, out);
  else if constexpr (support::FixedText<M>) out = read_fixed_text<M>(s, column);
  else if constexpr (support::is_optional<M>::value) {
    using V = typename M::value_type;
    if (s.getColumn(column).isNull() || (odd == Odd::Absent && !holds<V>(s, column))) {
      out.reset();
      return;
    }
    V value{};
    read_column(s, column, value, odd);
    out = std::move(value);
  } else {
    // A goal's weekdays, read on every switch's limit check.
    if constexpr (std::is_same_v<M, std::vector<int32_t>>)
      if (read_plain_int_list(s, column, out)) return;
    Json json;
    if (!read_json_text(s, column, json)) return;
    M value{};
    if (!support::read_json(json, value)) out = std::move(value);
  }
}

}  // namespace record_rows

// The select list of a record's stored members, in table order: "id, app_name, …",
// each after `table.` when a table is named.
template <class T>
std::string column_list(std::string_view table = {}) {
  std::string out;
  const std::string prefix = table.empty() ? "" : std::string(table) + ".";
  std::apply(
      [&](const auto&... f) {
        ((f.stored ? void(out += (out.empty() ? "" : ", ") + prefix + record_rows::column_of_key(f.key)) : void()),
         ...);
      },
      support::Record<T>::fields);
  return out;
}

// The result columns of one statement matched to the members of T, once,
// then read from each row.
template <class T>
class RecordRows {
  static constexpr size_t kFields = std::tuple_size_v<std::decay_t<decltype(support::Record<T>::fields)>>;

 public:
  // `others` names the result columns the caller reads itself (by
  // Statement::getColumnIndex), which no member takes.
  explicit RecordRows(SQLite::Statement& s, Odd odd = Odd::SkipRow,
                      std::initializer_list<std::string_view> others = {})
      : odd_(odd) {
    columns_.fill(-1);
    for (int c = 0; c < s.getColumnCount(); ++c) {
      const std::string_view name = s.getColumnName(c);
      size_t i = 0;
      bool found = false;
      std::apply(
          [&](const auto&... f) {
            ((record_rows::names_key(name, f.key) && !found ? (columns_[i] = c, found = true) : false, ++i), ...);
          },
          support::Record<T>::fields);
      if (!found && std::find(others.begin(), others.end(), name) == others.end())
        throw std::logic_error(std::string("column ") + std::string(name) + " names no member of " +
                               std::string(support::Record<T>::name));
    }
  }

  // Fills the members the select names from the current row; throws RowError.
  void read(SQLite::Statement& s, T& out) const {
    size_t i = 0;
    std::apply(
        [&](const auto&... f) {
          ((columns_[i] >= 0 ? record_rows::read_column(s, columns_[i], out.*(f.member), odd_) : void(), ++i), ...);
        },
        support::Record<T>::fields);
  }

  // The row over a copy of `blank`, whose members the select leaves out stay.
  T read(SQLite::Statement& s, const T& blank) const {
    T out = blank;
    read(s, out);
    return out;
  }

 private:
  std::array<int, kFields> columns_{};
  Odd odd_;
};

// Steps through the statement, handing `each` one row at a time: a row that
// does not read is left out, a failure while stepping ends the rows there.
// Each row starts from `blank`.
template <class T, class Each>
void for_each_record(SQLite::Statement& s, Odd odd, const T& blank, Each&& each) {
  try {
    if (!s.executeStep()) return;
    const RecordRows<T> rows(s, odd);
    do {
      std::optional<T> row;
      try {
        row = rows.read(s, blank);
      } catch (const RowError&) {
        continue;
      }
      each(std::move(*row));
    } while (s.executeStep());
  } catch (const SQLite::Exception&) {
  }
}

// Every row as for_each_record reads it, in a list.
template <class T>
std::vector<T> read_records(SQLite::Statement& s, Odd odd = Odd::SkipRow, const T& blank = T{}) {
  std::vector<T> out;
  for_each_record(s, odd, blank, [&](T&& row) { out.push_back(std::move(row)); });
  return out;
}

}  // namespace tamrix::database
