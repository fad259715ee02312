#include "support/fixed_text.h"

#include <SQLiteCpp/Database.h>
#include <gtest/gtest.h>

#include "database/record_rows.h"
#include "lib/contract.h"

namespace tamrix::testing_texts {

enum class Mood { Calm, Busy, Lost };
TAMRIX_TEXTS(Mood, "Mood", {Mood::Calm, "calm"}, {Mood::Busy, "busy"}, {Mood::Lost, "lost-track"});
enum class Side { Left, Right };
TAMRIX_TEXTS(Side, "Side", {Side::Left, "left"}, {Side::Right, "right"});

struct Day {
  int64_t id = 0;
  Mood mood = Mood::Calm;
  std::optional<Side> side;

  static constexpr std::string_view record_name = "Day";
  TAMRIX_FIELDS(Day, id, mood, side | omit);
};

}  // namespace tamrix::testing_texts

namespace {

using namespace tamrix;
using testing_texts::Day;
using testing_texts::Mood;
using testing_texts::Side;

TEST(FixedTexts, AreWrittenAsTheirTextsAndReadOnlyFromThem) {
  EXPECT_EQ(support::to_json_text(support::to_json(Day{7, Mood::Lost, Side::Right})),
            R"({"id":7,"mood":"lost-track","side":"right"})");
  struct Case {
    const char* json;
    std::optional<std::string> error;
  };
  const Case cases[] = {
      {R"({"id":1,"mood":"busy"})", std::nullopt},
      {R"({"id":1,"mood":"Busy"})", "unknown variant `Busy`, expected one of `calm`, `busy`, `lost-track`"},
      {R"({"id":1,"mood":"calm","side":"up"})", "unknown variant `up`, expected `left` or `right`"},
      {R"({"id":1,"mood":2})", "invalid type: integer `2`, expected a string"},
  };
  for (const auto& c : cases) {
    Day day;
    EXPECT_EQ(support::read_json(*support::parse_strict(c.json).value, day), c.error) << c.json;
  }
  EXPECT_EQ(fmt::format("{}", Mood::Lost), "lost-track");
}

TEST(FixedTexts, AreNamedUnionsOnThePage) {
  lib::RecordShapes shapes;
  EXPECT_EQ(lib::page_type<Day>(shapes), "Day");
  EXPECT_EQ(shapes.aliases.at("Mood"), "'calm' | 'busy' | 'lost-track'");
  EXPECT_EQ(shapes.aliases.at("Side"), "'left' | 'right'");
  EXPECT_EQ(shapes.records.at("Day")[1].type, "Mood");
}

TEST(FixedTexts, ARowWhoseTextIsNoneOfThemIsLeftOut) {
  SQLite::Database db(":memory:", SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
  SQLite::Statement stmt(db,
                         "SELECT 1 AS id, 'busy' AS mood, NULL AS side UNION ALL SELECT 2, 'Busy', NULL "
                         "UNION ALL SELECT 3, 'calm', 'left' UNION ALL SELECT 4, 'calm', 'up'");
  const auto days = database::read_records<Day>(stmt);
  ASSERT_EQ(days.size(), 2u);
  EXPECT_EQ(days[0].mood, Mood::Busy);
  EXPECT_FALSE(days[0].side);
  EXPECT_EQ(days[1].side, Side::Left);
}

}  // namespace
