#include "database/record_rows.h"

#include <SQLiteCpp/Database.h>
#include <gtest/gtest.h>

using namespace tamrix;
using database::Odd;

namespace {

struct Visit {
  int64_t id = 0;
  std::string site_name;
  std::optional<int64_t> end_time;
  bool pinned = false;
  std::vector<int32_t> marks;  // stored as JSON text
  int64_t shown = 0;           // worked out after the row

  static constexpr std::string_view record_name = "Visit";
  TAMRIX_FIELDS(Visit, id, site_name, end_time, pinned, marks, shown | not_stored);
};

std::vector<Visit> visits(const std::string& select, Odd odd = Odd::SkipRow, const Visit& blank = {}) {
  SQLite::Database db(":memory:", SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
  SQLite::Statement stmt(db, select);
  return database::read_records<Visit>(stmt, odd, blank);
}

TEST(RecordRows, TheSelectListIsTheStoredMembersAndColumnsAreMatchedByName) {
  EXPECT_EQ(database::column_list<Visit>(), "id, site_name, end_time, pinned, marks");
  EXPECT_EQ(database::column_list<Visit>("v"), "v.id, v.site_name, v.end_time, v.pinned, v.marks");
  // Order of the columns does not matter; a member left out keeps the blank's value.
  Visit blank;
  blank.marks = {9};
  const auto list = visits("SELECT 'a.org' AS site_name, 7 AS id, 2 AS pinned, 5 AS shown", Odd::SkipRow, blank);
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0].id, 7);
  EXPECT_EQ(list[0].site_name, "a.org");
  EXPECT_TRUE(list[0].pinned);
  EXPECT_EQ(list[0].shown, 5);  // not stored, yet read when a select names it
  EXPECT_EQ(list[0].marks, std::vector<int32_t>{9});
  EXPECT_FALSE(list[0].end_time);
}

TEST(RecordRows, AValueOfAnotherTypeDropsItsRowUnlessItIsAnOptionalReadAsAbsent) {
  struct Case {
    const char* end_time;  // SQL literal
    Odd odd;
    bool kept;
    std::optional<int64_t> read;
  };
  const Case cases[] = {
      {"4", Odd::SkipRow, true, 4},         {"NULL", Odd::SkipRow, true, std::nullopt},
      {"'late'", Odd::SkipRow, false, {}},  {"'late'", Odd::Absent, true, std::nullopt},
      {"2.5", Odd::Absent, true, std::nullopt},
  };
  for (const auto& c : cases) {
    const auto list = visits(std::string("SELECT 1 AS id, 's' AS site_name, ") + c.end_time +
                                 " AS end_time UNION ALL SELECT 2, 't', 8",
                             c.odd);
    ASSERT_EQ(list.size(), c.kept ? 2u : 1u) << c.end_time;
    if (c.kept) EXPECT_EQ(list[0].end_time, c.read) << c.end_time;
    EXPECT_EQ(list.back().end_time, 8);  // the other row reads either way
  }
  // A required member is strict whatever the mode.
  EXPECT_TRUE(visits("SELECT 'one' AS id", Odd::Absent).empty());
  EXPECT_TRUE(visits("SELECT 1 AS id, 5 AS site_name", Odd::Absent).empty());
}

TEST(RecordRows, AJsonTextMemberThatDoesNotReadKeepsTheBlanksValue) {
  Visit blank;
  blank.marks = {1, 2};
  const auto list = visits(
      "SELECT 1 AS id, '[80, 100]' AS marks UNION ALL SELECT 2, '[80.5]' UNION ALL SELECT 3, 'x' "
      "UNION ALL SELECT 4, NULL UNION ALL SELECT 5, '[]'",
      Odd::SkipRow, blank);
  ASSERT_EQ(list.size(), 5u);
  EXPECT_EQ(list[0].marks, (std::vector<int32_t>{80, 100}));
  EXPECT_EQ(list[1].marks, (std::vector<int32_t>{1, 2}));
  EXPECT_EQ(list[2].marks, (std::vector<int32_t>{1, 2}));
  EXPECT_EQ(list[3].marks, (std::vector<int32_t>{1, 2}));
  EXPECT_EQ(list[4].marks, std::vector<int32_t>{});
}

// Whole-number lists are read without a JSON parse; every text must read as
// the JSON road reads it.
TEST(RecordRows, AListOfWholeNumbersReadsAsItsJsonDoes) {
  const std::vector<std::string> texts = {
      "[1,2,3]", " [ 7 ,\t8 ]\n", "[]", "[ ]", "[0]", "[2147483647]", "[2147483648]", "[01]", "[-1]", "[-0]",
      "[1,]", "[,1]", "[1 2]", "[1e2]", "[1.0]", "[1]x", "", "[\"1\"]", "[[1]]", "[1", "1"};
  SQLite::Database db(":memory:", SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
  for (const auto& text : texts) {
    Visit blank;
    blank.marks = {9};
    SQLite::Statement stmt(db, "SELECT 1 AS id, ?1 AS marks");
    stmt.bind(1, text);
    const auto list = database::read_records<Visit>(stmt, Odd::SkipRow, blank);
    ASSERT_EQ(list.size(), 1u) << text;
    std::vector<int32_t> expected = blank.marks;
    if (auto parsed = support::parse_strict(text); parsed.value) {
      std::vector<int32_t> read;
      if (!support::read_json(*parsed.value, read)) expected = read;
    }
    EXPECT_EQ(list[0].marks, expected) << text;
  }
}

TEST(RecordRows, AColumnNoMemberTakesIsAFaultOfTheSelectUnlessTheReaderTakesIt) {
  // Before, a reader counted columns: one added in the wrong place read silently into the next member.
  EXPECT_THROW(visits("SELECT 1 AS id, 2 AS visits"), std::logic_error);
  SQLite::Database db(":memory:", SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
  SQLite::Statement stmt(db, "SELECT 1 AS id, 'ctx' AS context");
  const database::RecordRows<Visit> rows(stmt, Odd::SkipRow, {"context"});
  ASSERT_TRUE(stmt.executeStep());
  Visit v;
  rows.read(stmt, v);
  EXPECT_EQ(v.id, 1);
  EXPECT_EQ(database::read_text(stmt, stmt.getColumnIndex("context")), "ctx");
}

}  // namespace
