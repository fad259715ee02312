#include <gtest/gtest.h>

#include "support/log.h"

using tamrix::log::Level;
using tamrix::log::parse_filter;
using tamrix::log::passes;

namespace {

struct FilterCase {
  const char* filter;
  const char* target;
  Level level;
  bool shown;
};

TEST(LogFilter, DirectivesDecidePerTargetWithModulePrefixes) {
  const FilterCase cases[] = {
      {"", "tamrix_lib", Level::Info, false},  // default is ERROR only
      {"", "tamrix_lib", Level::Error, true},
      {"info", "tamrix_lib", Level::Info, true},
      {"info,,", "tamrix_lib", Level::Info, true},  // empty pieces ignored
      {"info", "tamrix_lib", Level::Debug, false},
      {"tamrix_lib=debug", "tamrix_lib::database::migrations", Level::Debug, true},
      {"tamrix_lib=debug", "other", Level::Info, false},  // other targets stay at ERROR
      {"tamrix_lib=debug", "other", Level::Error, true},
      {"tamrix=debug", "tamrix_lib", Level::Debug, false},  // a prefix only at a module boundary
      {"warn,tamrix_lib::database=debug", "tamrix_lib::database::pool", Level::Debug, true},
      {"warn,tamrix_lib::database=debug", "tamrix_lib::commands", Level::Info, false},
      {"tamrix_lib=off", "tamrix_lib::x", Level::Error, false},
      {"=info,info", "tamrix_lib", Level::Info, true},      // bad piece skipped, the rest applies
      {"tamrix_lib=loud,info", "tamrix_lib", Level::Info, true},
      {"%%%", "tamrix_lib", Level::Warn, false},  // nothing valid: default
      {"DEBUG", "tamrix_lib", Level::Debug, true},
  };
  for (const auto& c : cases) {
    const auto parsed = parse_filter(c.filter);
    EXPECT_EQ(passes(parsed.directives, c.target, c.level), c.shown)
        << "filter '" << c.filter << "' target " << c.target << " level " << static_cast<int>(c.level);
  }
}

TEST(LogFilter, BadPiecesAreReportedNotFatal) {
  const auto parsed = parse_filter("info,=x,a b=info,tamrix_lib=loud");
  EXPECT_EQ(parsed.rejected.size(), 3u);
  ASSERT_EQ(parsed.directives.size(), 1u);
  EXPECT_EQ(parsed.directives[0].level, Level::Info);
}

TEST(LogCapture, RecordsTargetLevelAndSanitisedMessage) {
  tamrix::log::Capture capture("info");
  tamrix::log::info("tamrix_lib", "Starting {}", "Tamrix...");
  tamrix::log::debug("tamrix_lib", "hidden");
  tamrix::log::warn("tamrix_lib::x", "bad \xff byte");
  const auto lines = capture.lines();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], "INFO tamrix_lib: Starting Tamrix...");
  EXPECT_EQ(lines[1], "WARN tamrix_lib::x: bad \xEF\xBF\xBD byte");
}

// A title holding a line break or an escape sequence forged log lines and
// recoloured the terminal.
TEST(LogLines, ControlCharactersFromOtherProgramsAreEscaped) {
  tamrix::log::Capture logs("info");
  tamrix::log::info("tamrix_lib::test", "Title: {}", "a\n2024-01-01T00:00:00Z ERROR forged\r\x1b[31mred\tend\x7f\u009b.");
  tamrix::log::info("tamrix_lib::test", "Kept: caf\u00e9 \u2014 \\n \u05e9\u05dc\u05d5\u05dd");
  // A right-to-left override shows the rest of the line reversed.
  tamrix::log::info("tamrix_lib::test", "Title: abc\u202Egnp.exe\u2066x\u2069\u200f");
  EXPECT_EQ(logs.lines(), (std::vector<std::string>{
                              "INFO tamrix_lib::test: Title: a\\n2024-01-01T00:00:00Z ERROR forged\\r\\u{1b}[31mred"
                              "\\tend\\u{7f}\\u{9b}.",
                              "INFO tamrix_lib::test: Kept: caf\u00e9 \u2014 \\n \u05e9\u05dc\u05d5\u05dd",
                              "INFO tamrix_lib::test: Title: abc\\u{202e}gnp.exe\\u{2066}x\\u{2069}\\u{200f}",
                          }));
}

}  // namespace
