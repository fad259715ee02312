#include "types/defaults/category.h"

#include <glib.h>

#include <memory>
#include <vector>

#include "support/utf8.h"

namespace tamrix::types::defaults {
namespace {

struct CategoryInfo {
  std::string_view name;
  ProductivityType productivity;
};

using P = ProductivityType;
constexpr std::array<CategoryInfo, 19> kCategories = {{
    {"Development", P::Productive},
    {"Productivity", P::Productive},
    {"Communication", P::Neutral},
    {"Design", P::Productive},
    {"Entertainment", P::Distracting},
    {"Social", P::Distracting},
    {"Utilities", P::Neutral},
    {"Finance", P::Neutral},
    {"Reference", P::Neutral},
    {"Browsers", P::Neutral},
    {"Learning", P::Productive},
    {"Freelance", P::Productive},
    {"Gaming", P::Distracting},
    {"News", P::Neutral},
    {"Search", P::Neutral},
    {"Shopping", P::Neutral},
    {"Sports", P::Distracting},
    {"Business", P::Productive},
    {"Other", P::Neutral},
}};

struct KeywordRule {
  std::vector<std::string_view> keywords;
  Category category;
};

// Order matters: an identifier holding words of several rows takes the
// earliest row ("jetbrains" before "terminal", "zoom" before "music").
const KeywordRule kGuessRules[] = {
    {{"jetbrains"}, Category::Development},
    {{"adobe"}, Category::Design},
    {{"terminal", "iterm", "warp"}, Category::Development},
    {{"mail", "outlook", "slack", "discord", "teams", "zoom"}, Category::Communication},
    {{"music", "spotify", "podcast"}, Category::Entertainment},
    {{"notes", "notion", "obsidian"}, Category::Productivity},
    {{"figma", "sketch", "photoshop"}, Category::Design},
    {{"finder", "preview", "settings"}, Category::Utilities},
    {{"chrome", "safari", "firefox", "browser"}, Category::Browsers},
};

std::string unicode_lower(std::string_view text) {
  const std::string valid = support::sanitize_utf8(text);
  std::unique_ptr<gchar, decltype(&g_free)> lowered(g_utf8_strdown(valid.data(), static_cast<gssize>(valid.size())),
                                                   &g_free);
  return lowered ? std::string(lowered.get()) : valid;
}

}  // namespace

Category category_from_name(std::string_view name) {
  for (size_t i = 0; i < kCategories.size(); ++i)
    if (kCategories[i].name == name) return static_cast<Category>(i);
  return Category::Other;
}

std::string_view category_name(Category category) { return kCategories[static_cast<size_t>(category)].name; }

ProductivityType category_default_productivity(Category category) {
  return kCategories[static_cast<size_t>(category)].productivity;
}

ProductivityType productivity_from_name(std::string_view name) {
  if (name == "productive") return ProductivityType::Productive;
  if (name == "distracting") return ProductivityType::Distracting;
  return ProductivityType::Neutral;
}

std::string_view productivity_name(ProductivityType type) {
  switch (type) {
    case ProductivityType::Productive: return "productive";
    case ProductivityType::Distracting: return "distracting";
    case ProductivityType::Neutral: break;
  }
  return "neutral";
}

Category guess_category(std::string_view identifier) {
  const std::string lowered = unicode_lower(identifier);
  for (const auto& rule : kGuessRules)
    for (std::string_view keyword : rule.keywords)
      if (lowered.find(keyword) != std::string::npos) return rule.category;
  return Category::Other;
}

}  // namespace tamrix::types::defaults
