#pragma once
// The category model: 19 categories, three productivity classes, their texts
// and the keyword guess for applications no table knows. Pure functions.
//
// Only the name texts travel (database, JSON, page); the enum order is just
// the index of the tables behind these functions.
#include <array>
#include <string>
#include <string_view>

namespace tamrix::types::defaults {

enum class Category {
  Development,
  Productivity,
  Communication,
  Design,
  Entertainment,
  Social,
  Utilities,
  Finance,
  Reference,
  Browsers,
  Learning,
  Freelance,
  Gaming,
  News,
  Search,
  Shopping,
  Sports,
  Business,
  Other,
};

enum class ProductivityType { Productive, Neutral, Distracting };

inline constexpr std::array<Category, 19> ALL_CATEGORIES = {
    Category::Development, Category::Productivity, Category::Communication, Category::Design,
    Category::Entertainment, Category::Social, Category::Utilities, Category::Finance,
    Category::Reference, Category::Browsers, Category::Learning, Category::Freelance,
    Category::Gaming, Category::News, Category::Search, Category::Shopping,
    Category::Sports, Category::Business, Category::Other,
};

// Exact, case-sensitive match of one of the 19 names; every other text is Other.
Category category_from_name(std::string_view name);
std::string_view category_name(Category category);
ProductivityType category_default_productivity(Category category);

// "productive" and "distracting" exactly; every other text is neutral.
ProductivityType productivity_from_name(std::string_view name);
std::string_view productivity_name(ProductivityType type);

// A category from keywords in the identifier, after full Unicode
// lower-casing; the first keyword found (in a fixed order) decides, e.g.
// "com.adobe.mail" -> Design ("adobe" is tried before "mail"),
// "com.apple.Mail" -> Communication, "com.apple.systempreferences" -> Other.
Category guess_category(std::string_view identifier);

}  // namespace tamrix::types::defaults
