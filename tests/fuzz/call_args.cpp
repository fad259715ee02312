#include "call_args.h"

#include <algorithm>
#include <array>
#include <limits>
#include <optional>

namespace tamrix::fuzz {

uint64_t ByteSource::u64() {
  uint64_t v = 0;
  for (int i = 0; i < 8; ++i) v = (v << 8) | byte();
  return v;
}

size_t ByteSource::below(size_t n) {
  if (n <= 1) return 0;
  if (n <= 256) return byte() % n;
  if (n <= 65536) return ((size_t{byte()} << 8) | byte()) % n;
  return static_cast<size_t>(u64() % n);
}

namespace {

// ---------------------------------------------------------------------------
// Values the generator draws from.

template <class T, size_t N>
const T& pick(ByteSource& b, const std::array<T, N>& from) {
  return from[b.below(N)];
}

// A size where the largest cost the most time: each is picked half as often
// as the one before it.
template <class T, size_t N>
T smaller_more_often(ByteSource& b, const std::array<T, N>& sizes) {
  const size_t draw = b.below(size_t{1} << N);
  for (size_t i = 0; i + 1 < N; ++i)
    if (draw >= (size_t{1} << (N - 1 - i))) return sizes[i];
  return sizes[N - 1];
}

// Payloads a hostile or careless caller sends as text.
constexpr std::array<std::string_view, 30> kHostileTexts = {
    "'; DROP TABLE app_sessions; --",
    "\" OR \"1\"=\"1",
    "x' UNION SELECT name, sql FROM sqlite_master --",
    "1; DELETE FROM goals",
    "%",
    "_",
    "%_%\\",
    "<script>alert(1)</script>",
    "<img src=x onerror=alert(1)>",
    "</script><script>alert(document.cookie)</script>",
    "javascript:alert(1)",
    "\"><svg onload=alert(1)>",
    "${alert(1)}",
    "{}",
    "{0}{1}{:>2147483647}",
    "%s%s%s%n",
    "../../../../etc/passwd",
    "/etc/passwd",
    "..",
    "a/../../b.md",
    "line\nbreak\r\nand\ttab",
    "\x1b[31mred\x1b[0m",
    std::string_view("nul\0inside", 10),
    "\u202egnp.exe",
    "\xef\xbb\xbf\u200b\u00a0",
    "\xf0\x9f\x98\x80\xf0\x9f\x91\xa9\xe2\x80\x8d\xf0\x9f\x92\xbb",
    "   ",
    "",
    "null",
    "-1",
};

// Sequences that are not UTF-8. Written as placeholders first and put into
// place when the call is sent: as raw bytes into the message text, or into
// the argument's string when the call goes to the dispatcher directly.
constexpr std::array<std::string_view, 7> kBadBytes = {
    "\xff", "\xc3", "\xed\xa0\x80", "\xc0\xaf", "\xf4\x90\x80\x80", "\x80\x80", "\xfe\xfe\xff",
};

// Placeholders live inside generated strings between two U+0001 marks.
constexpr char kMark = '\x01';
std::string placeholder(std::string_view what) { return std::string(1, kMark) + std::string(what) + kMark; }

// A JSON escape that is a lone surrogate: valid JSON text, not a character.
constexpr std::array<std::string_view, 4> kLoneSurrogates = {"\\ud800", "\\udbff", "\\udc00", "\\ud800\\u0041"};

constexpr std::array<std::string_view, 7> kBundleIds = {"com.google.Chrome",  "com.microsoft.VSCode",
                                                        "com.apple.Terminal", "com.tamrix.app",
                                                        "com.apple.Safari",   "org.example.unknown",
                                                        ""};
constexpr std::array<std::string_view, 6> kAppNames = {"Google Chrome", "Code", "Terminal", "Tamrix", "Safari", ""};
constexpr std::array<std::string_view, 10> kCategories = {
    "Development", "Productivity", "Entertainment", "Social", "Other", "Leisure", "Reading", "development", "", "News"};
constexpr std::array<std::string_view, 5> kProductivities = {"productive", "neutral", "distracting", "", "Productive"};
constexpr std::array<std::string_view, 6> kDomains = {"github.com",        "youtube.com", "news.ycombinator.com",
                                                      "xn--bcher-kva.ch", "bücher.ch",   ""};
constexpr std::array<std::string_view, 3> kProjects = {"tamrix", "notes", ""};
constexpr std::array<std::string_view, 16> kDates = {
    "2024-03-04", "2024-03-03", "2024-03-05", "2024-02-29", "2024-3-4",   "2023-12-31", "2024-01-01", "",
    "2024-02-30", "2024-13-01", "0000-01-01", "9999-12-31", "2024-03-04T10:00:00", "yesterday", "2024-03-01",
    "2024-03-31"};
constexpr std::array<std::string_view, 11> kMonths = {"2024-03", "2024-3",  "2024-02", "2025-12",    "2024-13", "2024-00",
                                                      "",        "2024-03-01", "0000-01", "9999-12", "+2024-03"};
constexpr std::array<std::string_view, 4> kGoalTypes = {"limit", "minimum", "", "LIMIT"};
constexpr std::array<std::string_view, 4> kFormats = {"markdown", "json", "csv", ""};
constexpr std::array<std::string_view, 7> kFileNames = {"tamrix-export.md", "tamrix-export.json", "export", "../up.md",
                                                        "/etc/passwd",      "a/b/c.md",           ""};
constexpr std::array<std::string_view, 3> kPermissions = {"accessibility", "screen", ""};
constexpr std::array<std::string_view, 8> kSettingKeys = {"trackKeystrokes", "trackMouseClicks",    "launchAtLogin",
                                                          "idleTimeoutMs",   "breakReminderMs",     "onboardingCompleted",
                                                          "unknownSetting",  "trackkeystrokes"};
constexpr std::array<std::string_view, 6> kPlainTexts = {"", "x", "Lunch break", "été \xf0\x9f\x98\x80", "a b c",
                                                         "Deep work"};

constexpr int64_t kI64Max = std::numeric_limits<int64_t>::max();
constexpr int64_t kI64Min = std::numeric_limits<int64_t>::min();
constexpr int64_t kI32Max = std::numeric_limits<int32_t>::max();
constexpr int64_t kI32Min = std::numeric_limits<int32_t>::min();

// Numbers at and past every edge the readers have.
Json edge_number(ByteSource& b) {
  switch (b.below(17)) {
    case 0: return 0;
    case 1: return -1;
    case 2: return kI32Max;
    case 3: return kI32Min;
    case 4: return kI32Max + 1;
    case 5: return kI32Min - 1;
    case 6: return kI64Max;
    case 7: return kI64Min;
    case 8: return std::numeric_limits<uint64_t>::max();
    case 9: return 9007199254740993LL;
    case 10: return 0.5;
    case 11: return -0.0;
    case 12: return 1.5;
    case 13: return 1e308;
    case 14: return -1e308;
    case 15: return 1e-300;
    default: return 86401;
  }
}

Json wrong_type(ByteSource& b) {
  switch (b.below(11)) {
    case 0: return nullptr;
    case 1: return true;
    case 2: return false;
    case 3: return 0;
    case 4: return 1.5;
    case 5: return "";
    case 6: return "1";
    case 7: return Json::array();
    case 8: return Json::array({1, "two", nullptr});
    case 9: return Json::object();
    default: return Json{{"a", 1}};
  }
}

// Text up to about a megabyte: one unit repeated.
std::string long_text(ByteSource& b) {
  static constexpr std::array<size_t, 5> kLengths = {300, 5000, 70'000, 300'000, 1 << 20};
  static constexpr std::array<std::string_view, 5> kUnits = {"a", "é", "\xf0\x9f\x98\x80", "'; --", "<b>x</b>"};
  const size_t length = smaller_more_often(b, kLengths);
  const auto unit = pick(b, kUnits);
  std::string text;
  text.reserve(length + unit.size());
  while (text.size() < length) text += unit;
  return text;
}

std::string hostile_text(ByteSource& b) {
  switch (b.below(6)) {
    case 0: return long_text(b);
    case 1: return "x" + placeholder("bad:" + std::to_string(b.below(kBadBytes.size()))) + "y";
    case 2: return "n" + placeholder("lone:" + std::to_string(b.below(kLoneSurrogates.size()))) + "m";
    default: return std::string(pick(b, kHostileTexts));
  }
}

// Deep nesting, placed when the call is sent (the text form is written as
// text, so the harness itself never walks it).
Json deep_value(ByteSource& b) {
  // Around the reader's limit, and far past any stack's depth.
  static constexpr std::array<int, 6> kDepths = {127, 128, 64, 600, 3000, 50'000};
  return placeholder("deep:" + std::to_string(smaller_more_often(b, kDepths)) + (b.chance(50) ? ":a" : ":o"));
}

// ---------------------------------------------------------------------------
// Plausible values per kind.

Json weekdays(ByteSource& b) {
  Json days = Json::array();
  for (int d = 1; d <= 7; ++d)
    if (b.chance(60)) days.push_back(d);
  return days;
}

Json text_of(Kind kind, ByteSource& b) {
  switch (kind) {
    case Kind::BundleId: return pick(b, kBundleIds);
    case Kind::AppName: return pick(b, kAppNames);
    case Kind::Category: return pick(b, kCategories);
    case Kind::Productivity: return pick(b, kProductivities);
    case Kind::Domain: return pick(b, kDomains);
    case Kind::Project: return pick(b, kProjects);
    case Kind::Date: return pick(b, kDates);
    case Kind::Month: return pick(b, kMonths);
    case Kind::GoalType: return pick(b, kGoalTypes);
    case Kind::ExportFormat: return pick(b, kFormats);
    case Kind::FileName: return pick(b, kFileNames);
    case Kind::PermissionType: return pick(b, kPermissions);
    case Kind::SettingKey: return pick(b, kSettingKeys);
    default: return pick(b, kPlainTexts);
  }
}

Json id_of(const std::vector<int64_t>& known, ByteSource& b) {
  if (!known.empty() && b.chance(80)) return known[b.below(known.size())];
  return b.chance(50) ? Json(0) : Json(999);
}

Json goal_input(ByteSource& b) {
  const bool by_app = b.chance(70);
  Json in = {{"name", text_of(Kind::Text, b)},
             {"type", b.chance(50) ? "limit" : "minimum"},
             {"targetType", by_app ? "app" : "category"},
             {"targetValue", by_app ? text_of(Kind::BundleId, b) : text_of(Kind::Category, b)},
             {"targetDisplayName", text_of(Kind::AppName, b)},
             {"limitMs", static_cast<int64_t>(b.below(8)) * 900'000},
             {"period", b.chance(50) ? "daily" : "weekly"}};
  if (b.chance(40)) {
    in["subTarget"] = text_of(Kind::Domain, b);
    in["subTargetDisplayName"] = text_of(Kind::Domain, b);
  }
  if (b.chance(40)) in["notifyAt"] = Json::array({80, 100});
  if (b.chance(40)) in["allowExtensions"] = b.chance(50);
  if (b.chance(40)) in["activeDays"] = weekdays(b);
  if (b.chance(30)) {
    in["timeWindowStart"] = static_cast<int64_t>(b.below(86401));
    in["timeWindowEnd"] = static_cast<int64_t>(b.below(86401));
  }
  return in;
}

Json goal_updates(ByteSource& b) {
  Json up = Json::object();
  if (b.chance(40)) up["name"] = text_of(Kind::Text, b);
  if (b.chance(40)) up["limitMs"] = static_cast<int64_t>(b.below(8)) * 900'000;
  if (b.chance(30)) up["enabled"] = b.chance(50);
  if (b.chance(20)) up["notifyAt"] = Json::array({50, 90, 100});
  if (b.chance(20)) up["type"] = b.chance(50) ? "limit" : "minimum";
  if (b.chance(20)) up["period"] = b.chance(50) ? "daily" : "weekly";
  if (b.chance(20)) up["subTarget"] = text_of(Kind::Domain, b);
  if (b.chance(20)) up["subTargetDisplayName"] = text_of(Kind::Domain, b);
  if (b.chance(20)) up["allowExtensions"] = b.chance(50);
  if (b.chance(20)) up["activeDays"] = weekdays(b);
  if (b.chance(20)) up["timeWindowStart"] = b.chance(30) ? Json(nullptr) : Json(static_cast<int64_t>(b.below(86401)));
  if (b.chance(20)) up["timeWindowEnd"] = b.chance(30) ? Json(nullptr) : Json(static_cast<int64_t>(b.below(86401)));
  return up;
}

Json pomodoro_input(ByteSource& b) {
  Json in = Json::object();
  if (b.chance(60)) in["durationSeconds"] = static_cast<int64_t>(b.below(3600));
  if (b.chance(60)) in["breakSeconds"] = static_cast<int64_t>(b.below(900));
  if (b.chance(30)) in["longBreakSeconds"] = static_cast<int64_t>(b.below(1800));
  if (b.chance(30)) in["sessionsBeforeLongBreak"] = static_cast<int64_t>(b.below(8));
  Json targets = Json::array();
  for (size_t i = b.below(4); i > 0; --i) {
    const bool app = b.chance(60);
    Json t = {{"type", app ? "app" : "category"},
              {"value", app ? text_of(Kind::BundleId, b) : text_of(Kind::Category, b)},
              {"displayName", text_of(Kind::AppName, b)}};
    if (b.chance(30)) t["subTargets"] = Json::array({text_of(Kind::Domain, b)});
    targets.push_back(std::move(t));
  }
  in["allowedTargets"] = std::move(targets);
  return in;
}

Json event_options(ByteSource& b) {
  Json o = Json::object();
  if (b.chance(40)) o["limit"] = static_cast<int64_t>(b.below(50));
  if (b.chance(40)) o["bundleId"] = text_of(Kind::BundleId, b);
  if (b.chance(40)) o["date"] = text_of(Kind::Date, b);
  if (b.chance(20)) o["subApp"] = text_of(Kind::Domain, b);
  if (b.chance(20)) o["eventType"] = b.chance(50) ? "keystroke" : "app_activated";
  return o;
}

Json app_rows(ByteSource& b) {
  Json rows = Json::array();
  for (size_t i = b.below(5); i > 0; --i)
    rows.push_back({{"bundleId", text_of(Kind::BundleId, b)},
                    {"name", text_of(Kind::AppName, b)},
                    {"category", text_of(Kind::Category, b)},
                    {"productivity", text_of(Kind::Productivity, b)}});
  return rows;
}

Json domain_rows(ByteSource& b) {
  Json rows = Json::array();
  for (size_t i = b.below(5); i > 0; --i)
    rows.push_back({{"domain", text_of(Kind::Domain, b)},
                    {"category", text_of(Kind::Category, b)},
                    {"productivity", text_of(Kind::Productivity, b)}});
  return rows;
}

Json plausible(Kind kind, ByteSource& b, const KnownRows& known) {
  switch (kind) {
    case Kind::GoalId: return id_of(known.goal_ids, b);
    case Kind::SessionId: return id_of(known.pomodoro_ids, b);
    case Kind::Count: {
      static constexpr std::array<int64_t, 7> kCounts = {0, 1, 5, 20, 100, 1000, -1};
      return pick(b, kCounts);
    }
    case Kind::Flag: return b.chance(50);
    case Kind::Weekdays: return weekdays(b);
    case Kind::GoalInput: return goal_input(b);
    case Kind::GoalUpdates: return goal_updates(b);
    case Kind::PomodoroInput: return pomodoro_input(b);
    case Kind::EventOptions: return event_options(b);
    case Kind::AppRows: return app_rows(b);
    case Kind::DomainRows: return domain_rows(b);
    case Kind::AnyValue: {
      switch (b.below(4)) {
        case 0: return b.chance(50);
        case 1: return static_cast<int64_t>(b.below(4)) * 60'000;
        case 2: return -60'000;
        default: return wrong_type(b);
      }
    }
    default: return text_of(kind, b);
  }
}

// ---------------------------------------------------------------------------
// Mutations.

// Every value in the tree, the root first.
void collect_nodes(Json& node, std::vector<Json*>& out) {
  out.push_back(&node);
  if (node.is_object())
    for (auto& [_, v] : node.items()) collect_nodes(v, out);
  else if (node.is_array())
    for (auto& v : node) collect_nodes(v, out);
}

Json hostile_value(ByteSource& b) {
  switch (b.below(5)) {
    case 0: return wrong_type(b);
    case 1: return edge_number(b);
    case 2: return deep_value(b);
    case 3: {
      // A long list: many items of one plausible kind.
      static constexpr std::array<size_t, 4> kSizes = {100, 1000, 5000, 20'000};
      Json list = Json::array();
      const size_t n = smaller_more_often(b, kSizes);
      const Json item = b.chance(50) ? Json(3) : Json("com.google.Chrome");
      for (size_t i = 0; i < n; ++i) list.push_back(item);
      return list;
    }
    default: return hostile_text(b);
  }
}

void mutate(Json& args, ByteSource& b) {
  switch (b.below(6)) {
    case 0: {  // a key missing
      if (!args.is_object() || args.empty()) return;
      auto it = args.begin();
      std::advance(it, static_cast<std::ptrdiff_t>(b.below(args.size())));
      args.erase(it);
      return;
    }
    case 1: {  // an extra key
      static constexpr std::array<std::string_view, 6> kExtra = {"extra", "__proto__", "constructor", "", "id",
                                                                "'; DROP TABLE goals; --"};
      if (args.is_object()) args[std::string(pick(b, kExtra))] = hostile_value(b);
      return;
    }
    case 2: {  // the whole argument not an object
      args = b.chance(50) ? wrong_type(b) : hostile_value(b);
      return;
    }
    default: {  // a value anywhere in the tree replaced
      std::vector<Json*> nodes;
      collect_nodes(args, nodes);
      // The root is replaced only by case 2.
      if (nodes.size() < 2) return;
      Json* target = nodes[1 + b.below(nodes.size() - 1)];
      *target = b.chance(75) ? hostile_value(b) : wrong_type(b);
      return;
    }
  }
}

// ---------------------------------------------------------------------------
// Placing the placeholders.

struct Placeholder {
  std::string kind;  // "bad", "lone", "deep"
  int n = 0;
  bool array = true;
};

std::optional<Placeholder> read_placeholder(std::string_view body) {
  Placeholder p;
  const auto colon = body.find(':');
  if (colon == std::string_view::npos) return std::nullopt;
  p.kind = std::string(body.substr(0, colon));
  auto rest = body.substr(colon + 1);
  const auto second = rest.find(':');
  p.n = std::stoi(std::string(rest.substr(0, second)));
  if (second != std::string_view::npos) p.array = rest.substr(second + 1) == "a";
  return p;
}

std::string nested_text(int depth, bool array) {
  std::string text;
  text.reserve(static_cast<size_t>(depth) * (array ? 2 : 7) + 1);
  for (int i = 0; i < depth; ++i) text += array ? "[" : "{\"a\":";
  text += "1";
  for (int i = 0; i < depth; ++i) text += array ? "]" : "}";
  return text;
}

// The message text with every placeholder written in its text form.
std::string place_in_text(const std::string& text) {
  // to_json_text writes U+0001 as this escape.
  static const std::string mark = "\\u0001";
  std::string out;
  out.reserve(text.size());
  size_t i = 0;
  while (i < text.size()) {
    const size_t open = text.find(mark, i);
    if (open == std::string::npos) break;
    const size_t close = text.find(mark, open + mark.size());
    if (close == std::string::npos) break;
    out.append(text, i, open - i);
    const auto p = read_placeholder(std::string_view(text).substr(open + mark.size(), close - open - mark.size()));
    const size_t after = close + mark.size();
    if (p && p->kind == "bad") {
      out += kBadBytes[static_cast<size_t>(p->n) % kBadBytes.size()];
    } else if (p && p->kind == "lone") {
      out += kLoneSurrogates[static_cast<size_t>(p->n) % kLoneSurrogates.size()];
    } else if (p && p->kind == "deep" && !out.empty() && out.back() == '"' && after < text.size() &&
               text[after] == '"') {
      // The whole string value becomes the nested value.
      out.pop_back();
      out += nested_text(p->n, p->array);
      i = after + 1;
      continue;
    }
    i = after;
  }
  out.append(text, i, std::string::npos);
  return out;
}

// Damage only the text form can carry: a key given twice, a cut message.
std::string damage_text(std::string text, ByteSource& b) {
  switch (b.below(12)) {
    case 0: {
      const size_t args_at = text.find("\"args\":{\"");
      if (args_at == std::string::npos) return text;
      const size_t key_start = args_at + 8;
      const size_t key_end = text.find('"', key_start + 1);
      if (key_end == std::string::npos) return text;
      const std::string key = text.substr(key_start, key_end - key_start + 1);
      text.insert(key_start, key + ":0,");
      return text;
    }
    case 1: text.resize(b.below(text.size())); return text;
    case 2: return "[" + text + "]";
    default: return text;
  }
}

}  // namespace

Json generate_args(const std::vector<KeySpec>& keys, ByteSource& b, const KnownRows& known) {
  Json args = Json::object();
  for (const auto& key : keys)
    if (key.required || b.chance(50)) args[std::string(key.key)] = plausible(key.kind, b, known);
  for (size_t n = b.below(4); n > 0; --n) mutate(args, b);
  return args;
}

// Bad bytes and surrogates (as their three-byte encodings) raw in the
// strings, nesting built as a value.
void place_in_value(Json& node) {
  if (node.is_object()) {
    for (auto& [_, v] : node.items()) place_in_value(v);
    return;
  }
  if (node.is_array()) {
    for (auto& v : node) place_in_value(v);
    return;
  }
  if (!node.is_string()) return;
  const std::string& s = node.get_ref<const std::string&>();
  if (s.find(kMark) == std::string::npos) return;
  std::string out;
  size_t i = 0;
  while (i < s.size()) {
    const size_t open = s.find(kMark, i);
    const size_t close = open == std::string::npos ? open : s.find(kMark, open + 1);
    if (close == std::string::npos) break;
    out.append(s, i, open - i);
    const auto p = read_placeholder(std::string_view(s).substr(open + 1, close - open - 1));
    if (p && p->kind == "bad") out += kBadBytes[static_cast<size_t>(p->n) % kBadBytes.size()];
    if (p && p->kind == "lone") out += "\xed\xa0\x80";
    if (p && p->kind == "deep" && open == 0 && close == s.size() - 1) {
      Json nested = 1;
      for (int d = 0; d < std::min(p->n, 600); ++d) {
        Json wrapper = p->array ? Json::array() : Json::object();
        if (p->array) wrapper.push_back(std::move(nested));
        else wrapper["a"] = std::move(nested);
        nested = std::move(wrapper);
      }
      node = std::move(nested);
      return;
    }
    i = close + 1;
  }
  out.append(s, i, std::string::npos);
  node = std::move(out);
}

std::string message_text(const std::string& command, const Json& args, ByteSource& b) {
  return damage_text(place_in_text(support::to_json_text(Json{{"command", command}, {"args", args}})), b);
}

}  // namespace tamrix::fuzz
