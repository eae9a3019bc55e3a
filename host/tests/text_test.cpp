/*
 * Parameterised checks of is_valid_utf8 and to_valid_utf8. Each case gives raw bytes and the text
 * expected after repair, and validity is deduced from whether repair changes anything. The
 * expectations show that each byte of an invalid sequence becomes its own replacement character.
 */
#include "util/text.hpp"

#include <gtest/gtest.h>

namespace kestrova::util {
namespace {

struct Utf8Case {
  const char* label;
  std::string bytes;
  // Raw bytes are valid exactly when repair leaves them unchanged, so this one expected string
  // drives both checks.
  std::string shown;  // what to_valid_utf8 makes of it
  friend void PrintTo(const Utf8Case& c, std::ostream* out) { *out << c.label; }
};

class Utf8Test : public ::testing::TestWithParam<Utf8Case> {};

TEST_P(Utf8Test, InvalidSequencesAreDetectedAndReplacedOneByteAtATime) {
  const auto& c = GetParam();
  EXPECT_EQ(is_valid_utf8(c.bytes), c.bytes == c.shown);
  EXPECT_EQ(to_valid_utf8(c.bytes), c.shown);
}

// U+FFFD, the Unicode replacement character, in UTF-8.
const std::string kReplacement = "\xEF\xBF\xBD";

// For example, Truncated: EC opens a three-byte sequence but only 9B follows, so both bytes are
// replaced. BeyondUnicode: F5 cannot start any sequence, so all four bytes are replaced and the
// trailing "x" survives.
INSTANTIATE_TEST_SUITE_P(
    Cases, Utf8Test,
    ::testing::Values(Utf8Case{"AsciiAndKorean", "data/원료 재고 😀", "data/원료 재고 😀"},
                      Utf8Case{"Overlong", "a\xC0\xAF", "a" + kReplacement + kReplacement},
                      Utf8Case{"Surrogate", "\xED\xA0\x80",
                               kReplacement + kReplacement + kReplacement},
                      Utf8Case{"Truncated", "\xEC\x9B", kReplacement + kReplacement},
                      Utf8Case{"BeyondUnicode", "\xF5\x80\x80\x80x",
                               kReplacement + kReplacement + kReplacement + kReplacement + "x"},
                      Utf8Case{"Latin1Name", "caf\xE9.xlsx", "caf" + kReplacement + ".xlsx"}),
    [](const auto& info) { return std::string(info.param.label); });

}  // namespace
}  // namespace kestrova::util
