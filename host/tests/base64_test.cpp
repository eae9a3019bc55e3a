/*
 * Tests decode_base64 on fixed cases, each giving either the expected bytes or the exact error
 * text, and on large random data encoded by a local reference encoder.
 */
#include "util/base64.hpp"

#include <gtest/gtest.h>

#include <random>

namespace kestrova::util {
namespace {

struct DecodeCase {
  const char* label;
  std::string text;
  std::string bytes_or_error;
  bool ok;
  // Lets test output name a case by its label instead of printing its bytes.
  friend void PrintTo(const DecodeCase& c, std::ostream* out) { *out << c.label; }
};

class DecodeBase64Test : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(DecodeBase64Test, DecodesStandardTextAndExplainsMalformedText) {
  const auto& c = GetParam();
  auto decoded = decode_base64(c.text);
  ASSERT_EQ(decoded.ok(), c.ok);
  EXPECT_EQ(c.ok ? decoded.value() : decoded.error(), c.bytes_or_error);
}

// Error texts count characters from one, so in "Zm9v YmFy" the blank is the fifth. In "Zh==" the
// second character, 'h' with value 33 (100001 in binary), has low bits set, though a single output
// byte uses only its top two bits.
INSTANTIATE_TEST_SUITE_P(
    Cases, DecodeBase64Test,
    ::testing::Values(
        DecodeCase{"Empty", "", "", true}, DecodeCase{"TwoFill", "Zg==", "f", true},
        DecodeCase{"OneFill", "Zm8=", "fo", true}, DecodeCase{"NoFill", "Zm9vYmFy", "foobar", true},
        DecodeCase{"BinaryAndPlusSlash", "AP/+", std::string("\x00\xff\xfe", 3), true},
        DecodeCase{"Blank", "Zm9v YmFy", "Base64 해독 실패: 5번째 문자가 Base64 문자가 아닙니다.",
                   false},
        DecodeCase{"UrlSafeAlphabet", "Zm-v",
                   "Base64 해독 실패: 3번째 문자가 Base64 문자가 아닙니다.", false},
        DecodeCase{"LineBreak", "Zm9v\n", "Base64 해독 실패: 5번째 문자가 Base64 문자가 아닙니다.",
                   false},
        DecodeCase{"MissingFill", "Zm8", "Base64 해독 실패: 길이(3자)가 4의 배수가 아닙니다.",
                   false},
        DecodeCase{"FillInside", "Zg==Zm9v",
                   "Base64 해독 실패: 채움 문자(=)의 위치가 잘못되었습니다.", false},
        DecodeCase{"ThreeFill", "Z===", "Base64 해독 실패: 채움 문자(=)의 위치가 잘못되었습니다.",
                   false},
        DecodeCase{"StrayBits", "Zh==", "Base64 해독 실패: 마지막 문자가 올바르지 않습니다.",
                   false}),
    [](const auto& info) { return std::string(info.param.label); });

// Reference encoder: each group of up to three bytes forms a 24-bit number read as four six-bit
// indices. With n bytes in a group only n + 1 characters are real and the rest are '=', so one
// byte gives two characters and "==".
std::string encode(const std::string& bytes) {
  static constexpr char kAlphabet[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  for (std::size_t i = 0; i < bytes.size(); i += 3) {
    const std::size_t n = std::min<std::size_t>(3, bytes.size() - i);
    std::uint32_t group = 0;
    for (std::size_t k = 0; k < 3; ++k) {
      group = (group << 8) | (k < n ? static_cast<unsigned char>(bytes[i + k]) : 0u);
    }
    for (std::size_t k = 0; k < 4; ++k) {
      out += k <= n ? kAlphabet[(group >> (18 - 6 * k)) & 63] : '=';
    }
  }
  return out;
}

TEST(DecodeBase64LargeTest, EveryByteValueSurvivesAcrossSliceSizes) {
  // A fixed seed makes the random bytes the same on every run.
  std::mt19937 random(7);
  // Sizes on each side of 32768 bytes, and one much larger.
  for (std::size_t size : {32767u, 32768u, 32769u, 100000u}) {
    std::string bytes(size, '\0');
    for (char& b : bytes) {
      b = static_cast<char>(random() & 0xFF);
    }
    auto decoded = decode_base64(encode(bytes));
    ASSERT_TRUE(decoded) << decoded.error();
    EXPECT_EQ(decoded.value(), bytes) << size;
  }
}

}  // namespace
}  // namespace kestrova::util
