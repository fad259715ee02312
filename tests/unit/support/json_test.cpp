#include <gtest/gtest.h>

#include "support/debug_format.h"
#include "support/json.h"
#include "support/utf8.h"

using namespace tamrix;
using namespace tamrix::support;

namespace {

TEST(StrictJson, RefusesWhatTheLibraryWouldAcceptSilently) {
  struct Case {
    const char* text;
    bool ok;
    const char* error_part;
  } cases[] = {
      {R"({"a":1,"b":2})", true, ""},
      {R"({"a":1,"a":2})", false, "duplicate key `a`"},
      {R"({"o":{"x":1,"x":1}})", false, "duplicate key `x`"},
      {R"([{"x":1},{"x":2}])", true, ""},  // same key in sibling objects is fine
      {R"({"a":1} x)", false, "syntax error"},
      {"", false, "syntax error"},
      {R"({"a":)", false, "syntax error"},
  };
  for (const auto& c : cases) {
    const auto r = parse_strict(c.text);
    EXPECT_EQ(r.value.has_value(), c.ok) << c.text;
    if (!c.ok) EXPECT_NE(r.error.find(c.error_part), std::string::npos) << c.text << " -> " << r.error;
  }
}

TEST(StrictJson, KeepsKeyOrder) {
  const auto r = parse_strict(R"({"z":1,"a":2,"m":3})");
  ASSERT_TRUE(r.value);
  EXPECT_EQ(to_json_text(*r.value), R"({"z":1,"a":2,"m":3})");
}

TEST(StrictJson, IntegersAreReadExactly) {
  auto parse = [](const char* t) { return *parse_strict(t).value; };
  EXPECT_EQ(as_i64(parse("9223372036854775807")), INT64_MAX);
  EXPECT_EQ(as_i64(parse("-9223372036854775808")), INT64_MIN);
  EXPECT_FALSE(as_i64(parse("9223372036854775808")));
  EXPECT_FALSE(as_i64(parse("1.0")));
  EXPECT_FALSE(as_i64(parse("1e3")));
  EXPECT_FALSE(as_i64(parse("\"5\"")));
  EXPECT_FALSE(as_i32(parse("2147483648")));
  EXPECT_EQ(as_i32(parse("-2147483648")), INT32_MIN);
  EXPECT_FALSE(as_u32(parse("-1")));
}

TEST(Utf8, InvalidSequencesAreReplacedNotThrown) {
  EXPECT_EQ(sanitize_utf8("ok \xC3\xA9"), "ok \xC3\xA9");
  EXPECT_EQ(sanitize_utf8("a\xFF" "b"), "a\xEF\xBF\xBD" "b");
  EXPECT_EQ(sanitize_utf8("\xE2\x82"), "\xEF\xBF\xBD");            // truncated sequence: one replacement
  EXPECT_EQ(sanitize_utf8("\xC0\xAF"), "\xEF\xBF\xBD\xEF\xBF\xBD");  // overlong
  EXPECT_EQ(sanitize_utf8("\xED\xA0\x80"), "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD");  // surrogate
  EXPECT_FALSE(is_valid_utf8("\xF5\x80\x80\x80"));
  // Past a long ASCII run, and cut short at its end.
  EXPECT_TRUE(is_valid_utf8("plain ascii text \xE2\x80\x94 Firefox"));
  EXPECT_FALSE(is_valid_utf8("sixteen ascii by\xFF"));
  EXPECT_FALSE(is_valid_utf8("eight by\xE2\x80"));
  // The writer never throws on bad text either.
  Json j = {{"title", std::string("bad \xFF title")}};
  EXPECT_EQ(to_json_text(j), "{\"title\":\"bad \xEF\xBF\xBD title\"}");
}

TEST(DebugFormat, OptionalsPrintAsTheLogLinesShowThem) {
  EXPECT_EQ(debug_optional(std::optional<std::string>{}), "None");
  EXPECT_EQ(debug_optional(std::optional<std::string>{"github.com"}), "Some(\"github.com\")");
  EXPECT_EQ(debug_optional(std::optional<std::string>{"a\"b"}), "Some(\"a\\\"b\")");
  EXPECT_EQ(debug_optional(std::optional<int64_t>{42}), "Some(42)");
}

}  // namespace
