/*
 * Checks that parse_version and compare_versions order semantic versions. A table of pairs must
 * compare strictly below in one direction and strictly above in the other. Build metadata after
 * "+" must not change equality. Malformed text must fail with one fixed error prefix followed by
 * the rejected input.
 */
#include "update/version.hpp"

#include <gtest/gtest.h>

namespace kestrova::update {
namespace {

// One table row; lower must compare below higher once both parse.
struct Ordered {
  const char* lower;
  const char* higher;
};

class UpdateVersionOrderTest : public ::testing::TestWithParam<Ordered> {};

TEST_P(UpdateVersionOrderTest, LowerSortsBeforeHigher) {
  auto lower = parse_version(GetParam().lower);
  auto higher = parse_version(GetParam().higher);
  // Each parse is checked before value() is used, so a parse failure shows its error text instead
  // of a meaningless comparison.
  ASSERT_TRUE(lower) << lower.error();
  ASSERT_TRUE(higher) << higher.error();
  // Both argument orders are checked, so a comparison whose sign ignored argument order would
  // fail.
  EXPECT_LT(compare_versions(lower.value(), higher.value()), 0);
  EXPECT_GT(compare_versions(higher.value(), lower.value()), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Table, UpdateVersionOrderTest,
    ::testing::Values(
        Ordered{"1.5.3", "1.5.4"}, Ordered{"1.5.3", "1.6.0"}, Ordered{"1.5.3", "2.0.0"},
        Ordered{"1.9.0", "1.10.0"}, Ordered{"1.5.10", "1.5.11"}, Ordered{"1.5.3-beta", "1.5.3"},
        Ordered{"1.5.3-rc.1", "1.5.3"}, Ordered{"1.5.2", "1.5.3-alpha"},
        Ordered{"1.0.0-alpha", "1.0.0-alpha.1"}, Ordered{"1.0.0-alpha.1", "1.0.0-alpha.beta"},
        Ordered{"1.0.0-alpha.beta", "1.0.0-beta"}, Ordered{"1.0.0-beta.2", "1.0.0-beta.11"},
        Ordered{"1.0.0-beta.11", "1.0.0-rc.1"},
        Ordered{"1.0.0-rc.99999999999999999999", "1.0.0-rc.100000000000000000000"},
        Ordered{"0.0.1", "18446744073709551615.0.0"}));

TEST(UpdateVersionTest, EqualIgnoringBuildMetadata) {
  for (auto [a, b] : {std::pair{"1.5.3", "1.5.3"}, std::pair{"1.5.3+build.7", "1.5.3"},
                      std::pair{"1.5.3-rc.1+x", "1.5.3-rc.1+y"}}) {
    // value() is called unchecked, so every input here must parse; the message names the pair that
    // compared unequal.
    EXPECT_EQ(compare_versions(parse_version(a).value(), parse_version(b).value()), 0)
        << a << " vs " << b;
  }
}

TEST(UpdateVersionTest, RejectsWhatIsNotASemanticVersion) {
  // The list includes too few or too many fields, a "v" prefix, leading zeros in numeric fields
  // and numeric pre-release identifiers, empty pre-release or build parts, an empty identifier
  // between dots, a leading space, non-ASCII text and a major field one past the 64-bit maximum.
  for (const char* text :
       {"", "1.5", "1.5.3.4", "v1.5.3", "01.5.3", "1.5.03", "1.5.3-", "1.5.3-01", "1.5.3-a..b",
        "1.5.3+", "1.5.x", " 1.5.3", "1.5.3-ä", "18446744073709551616.0.0"}) {
    auto parsed = parse_version(text);
    ASSERT_FALSE(parsed) << text;
    EXPECT_EQ(parsed.error(), std::string("버전 형식이 올바르지 않습니다: ") + text);
  }
}

}  // namespace
}  // namespace kestrova::update
