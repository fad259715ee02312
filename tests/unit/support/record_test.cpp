#include "support/record.h"

#include <gtest/gtest.h>

#include "support/record_text.h"

namespace tamrix::support {
namespace {

struct Inner {
  int32_t level = 0;
};

struct Sample {
  int64_t id = 0;
  std::string name;
  std::optional<int64_t> end;       // written as null when absent
  std::optional<std::string> note;  // left out when absent
  std::vector<Inner> items;
  float share = 0;
  bool flag = true;  // a missing key keeps true
};

}  // namespace

template <>
struct Record<Inner> {
  static constexpr std::string_view name = "Inner";
  static constexpr auto fields = std::tuple{field("level", &Inner::level)};
};

template <>
struct Record<Sample> {
  static constexpr std::string_view name = "Sample";
  static constexpr auto fields =
      std::tuple{field("id", &Sample::id),      field("name", &Sample::name),
                 field("end", &Sample::end),    field("note", &Sample::note, Absent::Omit),
                 field("items", &Sample::items), field("share", &Sample::share),
                 defaulted("flag", &Sample::flag)};
};

namespace {

TEST(Record, WritesKeysInDeclaredOrderWithEachAbsentRule) {
  Sample s;
  s.id = 7;
  s.name = "x";
  s.items = {{3}};
  s.share = 1.0f / 3.0f * 100.0f;
  EXPECT_EQ(to_json_text(to_json(s)),
            R"({"id":7,"name":"x","end":null,"items":[{"level":3}],"share":33.333336,"flag":true})");
  s.note = "n";
  s.end = 9;
  s.share = 0;
  EXPECT_EQ(to_json_text(to_json(s)),
            R"({"id":7,"name":"x","end":9,"note":"n","items":[{"level":3}],"share":0.0,"flag":true})");
}

TEST(Record, FloatsKeepTheirShortestText) {
  EXPECT_EQ(to_json_text(to_json(8.0f / 3.0f)), "2.6666667");
  EXPECT_EQ(to_json_text(to_json(std::nanf(""))), "null");
}

TEST(Record, ReadsBackWhatItWrites) {
  Sample s;
  s.id = 1;
  s.name = "a";
  s.note = "b";
  s.items = {{1}, {2}};
  s.flag = false;
  Sample back;
  ASSERT_EQ(read_json(to_json(s), back), std::nullopt);
  EXPECT_EQ(back.note, "b");
  EXPECT_EQ(back.items.size(), 2u);
  EXPECT_FALSE(back.flag);
}

TEST(Record, RefusesWithOneReasonAndLeavesTheTarget) {
  struct Case {
    const char* input;
    const char* reason;
  } cases[] = {
      {R"({"name":"a","items":[],"share":1})", "missing field `id`"},
      {R"({"id":"1","name":"a","items":[],"share":1})", R"(invalid type: string "1", expected i64)"},
      {R"({"id":1.5,"name":"a","items":[],"share":1})", "invalid type: floating point `1.5`, expected i64"},
      {R"({"id":1,"name":"a","items":[{"level":3000000000}],"share":1})",
       "invalid value: integer `3000000000`, expected i32"},
      {R"({"id":1,"name":"a","items":{},"share":1})", "invalid type: map, expected a sequence"},
      {R"({"id":1,"name":"a","items":[5],"share":1})", "invalid type: integer `5`, expected struct Inner"},
      {R"([1])", "invalid type: sequence, expected struct Sample"},
      {R"({"id":1,"name":"a","items":[],"share":1,"flag":null})", "invalid type: null, expected a boolean"},
  };
  for (const auto& c : cases) {
    Sample out;
    out.id = 42;
    auto parsed = parse_strict(c.input);
    ASSERT_TRUE(parsed.value) << c.input;
    EXPECT_EQ(read_json(*parsed.value, out).value_or(""), c.reason) << c.input;
    EXPECT_EQ(out.id, 42) << c.input;
  }
}

TEST(Record, AbsentAndNullOptionalsReadEmptyAndUnknownKeysAreIgnored) {
  Sample out;
  auto parsed = parse_strict(R"({"id":1,"name":"a","end":null,"items":[],"share":2,"extra":[1]})");
  ASSERT_EQ(read_json(*parsed.value, out), std::nullopt);
  EXPECT_FALSE(out.end);
  EXPECT_FALSE(out.note);
  EXPECT_TRUE(out.flag);
}


// The short table: the same rules as Sample's, keys from the member names.
struct ShortSample {
  int64_t id = 0;
  std::string display_name;
  std::optional<int64_t> end_time;
  std::optional<std::string> note;
  std::vector<Inner> items;
  bool flag = true;
  std::optional<std::string> mac_os;

  static constexpr std::string_view record_name = "ShortSample";
  TAMRIX_FIELDS(ShortSample, id, display_name, end_time, note | omit, items, flag | or_default,
                mac_os | key("macOS") | omit);
};

struct Counts {
  int32_t top_3_count = 0;

  static constexpr std::string_view record_name = "Counts";
  TAMRIX_FIELDS(Counts, top_3_count);
};

TEST(Record, ShortTableKeysAreTheMembersInCamelCaseWithTheirOptions) {
  ShortSample s;
  s.id = 7;
  s.display_name = "x";
  s.items = {{3}};
  EXPECT_EQ(to_json_text(to_json(s)), R"({"id":7,"displayName":"x","endTime":null,"items":[{"level":3}],"flag":true})");
  s.note = "n";
  s.mac_os = "m";
  s.end_time = 9;
  EXPECT_EQ(to_json_text(to_json(s)),
            R"({"id":7,"displayName":"x","endTime":9,"note":"n","items":[{"level":3}],"flag":true,"macOS":"m"})");
  EXPECT_EQ(to_json_text(to_json(Counts{4})), R"({"top3Count":4})");

  struct Case {
    const char* input;
    const char* reason;
  } cases[] = {
      {R"({"displayName":"a","items":[]})", "missing field `id`"},
      {R"({"id":1,"display_name":"a","items":[]})", "missing field `displayName`"},
      {R"({"id":1,"displayName":"a"})", "missing field `items`"},
      {R"({"id":1,"displayName":"a","items":[],"macOS":5})", "invalid type: integer `5`, expected a string"},
      {R"([1])", "invalid type: sequence, expected struct ShortSample"},
  };
  for (const auto& c : cases) {
    ShortSample out;
    auto parsed = parse_strict(c.input);
    ASSERT_TRUE(parsed.value) << c.input;
    EXPECT_EQ(read_json(*parsed.value, out).value_or(""), c.reason) << c.input;
  }

  ShortSample back;
  auto parsed = parse_strict(R"({"id":1,"displayName":"a","items":[],"macOS":"m"})");
  ASSERT_EQ(read_json(*parsed.value, back), std::nullopt);
  EXPECT_TRUE(back.flag);
  EXPECT_EQ(back.mac_os, "m");
  EXPECT_FALSE(back.note);
}

// The writers straight onto text give the tree's own text in both layouts,
// and as the inside of one JSON string, for every kind of value and string
// the tree escapes or repairs, at any depth.
TEST(Record, TextWritersGiveTheTreesText) {
  std::vector<Sample> samples(3);
  samples[0] = {-7, "plain", std::nullopt, std::nullopt, {}, 0.1f, false};
  samples[1] = {1, "quote\" back\\ tab\t nl\n cr\r bell\x07 bs\b ff\f us\x1f del\x7f caf\xC3\xA9 \xF0\x9F\x98\x80",
                int64_t{1} << 62, "", {{1}, {-2}}, 2.5f, true};
  samples[2] = {0, "broken \xC3 and \xFF", 0, "nul \0 inside", {{INT32_MIN}}, -0.0f, true};
  samples[2].name.push_back('\0');
  for (const auto& sample : samples) {
    const Json tree = to_json(sample);
    EXPECT_EQ(compact_json_text(sample), to_json_text(tree));
    std::string pretty;
    PlainText sink{pretty};
    PrettyWriter<PlainText>(sink).write(sample, 0);
    EXPECT_EQ(pretty, to_pretty_json_text(tree));

    // Escaped once more (in one pass over each string), as a string's text.
    std::string quoted;
    QuotedText quoted_sink{quoted};
    PrettyWriter<QuotedText>(quoted_sink).write(sample, 0);
    EXPECT_EQ('"' + quoted + '"', to_json_text(Json(pretty)));

    // Deeper than one piece of blanks holds, each line starts further in.
    std::string deep;
    PlainText deep_sink{deep};
    PrettyWriter<PlainText>(deep_sink).write(sample, 40);
    std::string shifted;
    for (char c : pretty) shifted += c == '\n' ? "\n" + std::string(80, ' ') : std::string(1, c);
    EXPECT_EQ(deep, shifted);
  }
  EXPECT_EQ(compact_json_text(samples), to_json_text(to_json(samples)));
  EXPECT_EQ(compact_json_text(std::vector<Sample>{}), "[]");
}

}  // namespace
}  // namespace tamrix::support
