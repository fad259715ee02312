#include "tracking/extraction.h"

#include <array>
#include <vector>

#include "support/utf8.h"

namespace tamrix::tracking::extraction {
namespace {

using support::is_white_space;
using support::next_code_point;

constexpr std::string_view kHyphen = " - ";
constexpr std::string_view kEnDash = " \u2013 ";
constexpr std::string_view kEmDash = " \u2014 ";

constexpr std::array<std::string_view, 16> kBrowserSuffixes = {
    " - Google Chrome", " \u2014 Google Chrome", " - Safari",  " \u2014 Safari",
    " - Mozilla Firefox", " \u2014 Mozilla Firefox", " - Microsoft Edge", " \u2014 Microsoft Edge",
    " - Brave", " \u2014 Brave", " - Opera", " \u2014 Opera",
    " - Vivaldi", " \u2014 Vivaldi", " - Arc", " \u2014 Arc",
};

bool is_dropped(char32_t c) { return c <= 0x1F || (c >= 0x7F && c <= 0x9F) || c == 0x200B || c == 0xFEFF; }

std::string trim_valid(std::string_view s) {
  size_t begin = std::string_view::npos, end = 0;
  for (size_t i = 0; i < s.size();) {
    const size_t at = i;
    if (!is_white_space(next_code_point(s, i))) {
      if (begin == std::string_view::npos) begin = at;
      end = i;
    }
  }
  if (begin == std::string_view::npos) return {};
  return std::string(s.substr(begin, end - begin));
}

std::vector<std::string_view> split(std::string_view s, std::string_view sep) {
  std::vector<std::string_view> parts;
  size_t start = 0;
  for (size_t at; (at = s.find(sep, start)) != std::string_view::npos; start = at + sep.size())
    parts.push_back(s.substr(start, at - start));
  parts.push_back(s.substr(start));
  return parts;
}

bool contains(std::string_view s, std::string_view part) { return s.find(part) != std::string_view::npos; }

std::optional<std::string> non_empty(std::string text) {
  if (text.empty()) return std::nullopt;
  return text;
}

}  // namespace

std::string trim_white_space(std::string_view text) { return trim_valid(support::sanitize_utf8(text)); }

std::optional<std::string> clean_browser_title(std::string_view raw) {
  const std::string valid = support::sanitize_utf8(raw);
  std::string kept;
  kept.reserve(valid.size());
  for (size_t i = 0; i < valid.size();) {
    const size_t at = i;
    if (!is_dropped(next_code_point(valid, i))) kept.append(valid, at, i - at);
  }
  const std::string t = trim_valid(kept);
  const std::string_view tv = t;

  for (auto suffix : kBrowserSuffixes) {
    if (tv.ends_with(suffix))
      if (auto page = non_empty(trim_valid(tv.substr(0, tv.size() - suffix.size())))) return page;
  }
  if (auto at = tv.find(" - Profile "); at != std::string_view::npos)
    if (auto page = non_empty(trim_valid(tv.substr(0, at)))) return page;
  for (auto sep : {kHyphen, kEmDash}) {
    if (auto at = tv.rfind(sep); at != std::string_view::npos)
      if (auto page = non_empty(trim_valid(tv.substr(0, at)))) return page;
  }
  return non_empty(t);
}

ProjectTitle extract_project_name(std::string_view raw) {
  const std::string valid = support::sanitize_utf8(raw);
  const std::string_view title = valid;
  ProjectTitle out;
  if (contains(title, kEmDash)) {
    const auto parts = split(title, kEmDash);
    if (parts.size() > 2) {
      out.file_name = trim_valid(parts[0]);
      out.project_name = trim_valid(parts[1]);
    } else {
      const std::string s = trim_valid(parts[1]);
      if (contains(s, "Visual Studio") || contains(s, "Xcode") || contains(s, "Cursor")) {
        out.project_name = trim_valid(parts[0]);
      } else {
        out.file_name = trim_valid(parts[0]);
        out.project_name = s;
      }
    }
  } else if (contains(title, kEnDash)) {
    const auto parts = split(title, kEnDash);
    out.file_name = trim_valid(parts[0]);
    out.project_name = trim_valid(parts[1]);
  } else if (contains(title, kHyphen)) {
    const auto parts = split(title, kHyphen);
    if (parts.size() > 2) {
      const auto last = parts.back();
      if (contains(last, "Visual Studio") || contains(last, "Code") || contains(last, "Cursor")) {
        out.file_name = trim_valid(parts[0]);
        out.project_name = trim_valid(parts[1]);
      }
    } else {
      const std::string s = trim_valid(parts[1]);
      out.file_name = trim_valid(parts[0]);
      if (!(contains(s, "Visual Studio") || contains(s, "Code") || contains(s, "Cursor") || contains(s, "Xcode")))
        out.project_name = s;
    }
  }
  return out;
}

}  // namespace tamrix::tracking::extraction
