#include "types/defaults/category.h"

#include <gtest/gtest.h>

#include <map>

using namespace tamrix::types::defaults;

TEST(CategoryModel, NamesRoundTripAndOnlyExactNamesFold) {
  for (Category c : ALL_CATEGORIES) EXPECT_EQ(category_from_name(category_name(c)), c) << category_name(c);
  EXPECT_EQ(category_name(Category::Development), "Development");
  EXPECT_EQ(category_name(Category::Other), "Other");
  EXPECT_EQ(category_from_name("News"), Category::News);
  // Case, blanks and unknown texts never match a category.
  for (const char* text : {"news", " News", "NEWS", "News ", "", "Browser"})
    EXPECT_EQ(category_from_name(text), Category::Other) << '"' << text << '"';
}

TEST(CategoryModel, DefaultClassesAreSixProductiveFourDistractingNineNeutral) {
  std::map<ProductivityType, std::vector<std::string_view>> by_class;
  for (Category c : ALL_CATEGORIES) by_class[category_default_productivity(c)].push_back(category_name(c));
  EXPECT_EQ(by_class[ProductivityType::Productive],
            (std::vector<std::string_view>{"Development", "Productivity", "Design", "Learning", "Freelance", "Business"}));
  EXPECT_EQ(by_class[ProductivityType::Distracting],
            (std::vector<std::string_view>{"Entertainment", "Social", "Gaming", "Sports"}));
  EXPECT_EQ(by_class[ProductivityType::Neutral].size(), 9u);
}

TEST(CategoryModel, ProductivityTextsAreExact) {
  EXPECT_EQ(productivity_from_name("productive"), ProductivityType::Productive);
  EXPECT_EQ(productivity_from_name("distracting"), ProductivityType::Distracting);
  for (const char* text : {"neutral", "Productive", "Distracting", "", "focus"})
    EXPECT_EQ(productivity_from_name(text), ProductivityType::Neutral) << text;
  for (auto t : {ProductivityType::Productive, ProductivityType::Neutral, ProductivityType::Distracting})
    EXPECT_EQ(productivity_from_name(productivity_name(t)), t);
}

TEST(CategoryModel, GuessTakesTheEarliestRuleAfterLowerCasing) {
  struct Case {
    const char* id;
    Category expected;
  };
  const Case cases[] = {
      {"com.adobe.mail", Category::Design},  // "adobe" is tried before "mail"
      {"com.apple.Terminal", Category::Development},
      {"com.apple.Mail", Category::Communication},  // lower-casing comes first
      {"com.google.gmailwrapper", Category::Communication},  // substring, not a whole word
      {"com.apple.Music", Category::Entertainment},
      {"com.apple.Notes", Category::Productivity},
      {"com.apple.finder", Category::Utilities},
      {"com.apple.systempreferences", Category::Other},
      {"com.google.Chrome", Category::Browsers},
      {"", Category::Other},
      {"x.terminal.music", Category::Development},
      {"x.music.zoom", Category::Communication},
      {"com.JetBrains.Music", Category::Development},
      {"com.example.WARP", Category::Development},
      // Full Unicode lower-casing: the Kelvin sign lowers to an ASCII "k",
      // which ASCII-only folding would miss.
      {"com.bohemiancoding.S\u212AETCH", Category::Design},
      {"\xff\xfe.notion", Category::Productivity},  // invalid bytes do not stop the guess
  };
  for (const auto& c : cases) EXPECT_EQ(guess_category(c.id), c.expected) << c.id;
}
