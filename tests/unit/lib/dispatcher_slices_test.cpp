// The page rebuilds a large reply from slices of its text as the plan says;
// here the same rebuild, done with the JSON library, must give the value
// that one parse of the whole text gives, key order included.
#include <gtest/gtest.h>

#include "lib/dispatcher_slices.h"
#include "support/json.h"

using namespace tamrix;
using namespace tamrix::lib;

namespace {

struct Rebuilt {
  std::string_view text;
  size_t slice_bytes;
  size_t longest_cut = 0;  // the longest slice that was not one whole value

  std::string_view cut(const Json& part, size_t from) {
    const auto a = part[from].get<size_t>();
    const auto b = part[from + 1].get<size_t>();
    return text.substr(a, b - a);
  }

  Json value(const Json& plan) {
    switch (plan[0].get<int>()) {
      case 0: return Json::parse(cut(plan, 1));
      case 1: {
        Json out = Json::array();
        for (const auto& part : plan[1]) {
          if (part[0] == 3) {
            longest_cut = std::max(longest_cut, cut(part, 1).size());
            for (auto& element : Json::parse("[" + std::string(cut(part, 1)) + "]")) out.push_back(element);
          } else {
            out.push_back(value(part));
          }
        }
        return out;
      }
      case 2: {
        Json out = Json::object();
        for (const auto& part : plan[1]) {
          if (part[0] == 4) {
            longest_cut = std::max(longest_cut, cut(part, 1).size());
            const Json members = Json::parse("{" + std::string(cut(part, 1)) + "}");
            for (const auto& [key, member] : members.items()) out[key] = member;
          } else {
            out[Json::parse(cut(part, 1)).get<std::string>()] = value(part[3]);
          }
        }
        return out;
      }
    }
    throw std::runtime_error("unknown plan part " + plan.dump());
  }
};

Json rebuilt(std::string_view text, size_t slice_bytes, size_t* longest_cut = nullptr) {
  Rebuilt r{text, slice_bytes};
  Json out = r.value(Json::parse(reply_slice_plan(text, slice_bytes)));
  if (longest_cut) *longest_cut = r.longest_cut;
  return out;
}

// Nested arrays and objects, keys that sort differently from their order,
// escapes that end just before a quote, brackets inside strings, text of two
// to four bytes a character, empty containers and numbers of every form.
Json awkward_report() {
  Json days = Json::array();
  for (int d = 0; d < 40; ++d) {
    Json sessions = Json::array();
    for (int s = 0; s < 6; ++s)
      sessions.push_back({{"zTitle", "Öffnen \"quoted\" \\ [x] {y} </script> \u2028 日本語 🚀 " + std::to_string(s) + "\\"},
                          {"app", "a\\\"b"},
                          {"ms", -1.5e-3 * s},
                          {"tags", Json::array({Json::array(), Json::object(), nullptr, true, false, s})}});
    days.push_back({{"date", "2025-01-" + std::to_string(d)}, {"sessions", sessions}, {"empty", Json::array()}});
  }
  return {{"meta", {{"b", 1}, {"a", 2}}}, {"days", days}, {"note", std::string(3000, 'n')}, {"last", 0}};
}

TEST(ReplySlices, ARebuiltReplyIsTheValueOfOneParse) {
  const Json report = awkward_report();
  const std::string texts[] = {report.dump(), report.dump(2), report.dump(-1, ' ', true)};
  for (const auto& text : texts) {
    for (size_t slice_bytes : {1, 16, 200, 4096, 1 << 20}) {
      SCOPED_TRACE(testing::Message() << text.substr(0, 20) << " in slices of " << slice_bytes);
      size_t longest = 0;
      const Json got = rebuilt(text, slice_bytes, &longest);
      EXPECT_EQ(got.dump(), Json::parse(text).dump());
      EXPECT_LE(longest, slice_bytes);
    }
  }
}

TEST(ReplySlices, SmallOrOddTextsAreOneSlice) {
  struct Case {
    std::string text;
    std::string plan;
  } cases[] = {
      {R"({"a": [1, 2, 3, 4, 5], "b": 0})", "[2,[[5,1,4,[1,[[3,7,14],[3,16,20]]]],[4,23,29]]]"},
      {R"([1])", "[0,0,3]"},
      {R"("a long string stays one value")", "[0,0,31]"},
      {"  [ ]  ", "[0,2,5]"},
      // Not one JSON value: the page's parse refuses it, as it would the whole.
      {R"([1, 2, 3, 4, 5})", "[0,0,15]"},
      {R"([1, 2, 3, 4, 5,])", "[0,0,16]"},
      {R"({"a": 1, "b": 2} x)", "[0,0,18]"},
      {R"({"a" 1, "b": 2222})", "[0,0,18]"},
      {R"(["unterminated, 1, 2, 3])", "[0,0,24]"},
      {"", "[0,0,0]"},
  };
  for (const auto& c : cases) EXPECT_EQ(reply_slice_plan(c.text, 8), c.plan) << c.text;
}

}  // namespace
