/*
 * Decodes strict standard Base64. Every character is first checked against a lookup table built at
 * compile time from the alphabet. The length and the placement of padding are checked next, and
 * each four-character group is then unpacked into up to three bytes.
 */
#include "util/base64.hpp"

#include <array>
#include <cstdint>

namespace kestrova::util {

namespace {

constexpr std::string_view kAlphabet =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

constexpr std::array<std::int8_t, 256> make_table() {
  std::array<std::int8_t, 256> table{};
  // Entries left at -1 mark bytes outside the alphabet; decode_base64 handles '=' separately.
  table.fill(-1);
  for (std::size_t i = 0; i < kAlphabet.size(); ++i) {
    table[static_cast<unsigned char>(kAlphabet[i])] = static_cast<std::int8_t>(i);
  }
  return table;
}

constexpr auto kTable = make_table();

Result<std::string> fail(std::string detail) {
  return Result<std::string>::failure("Base64 해독 실패: " + detail);
}

}  // namespace

Result<std::string> decode_base64(std::string_view text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (kTable[c] < 0 && c != '=') {
      return fail(std::to_string(i + 1) + "번째 문자가 Base64 문자가 아닙니다.");
    }
  }
  if (text.size() % 4 != 0) {
    return fail("길이(" + std::to_string(text.size()) + "자)가 4의 배수가 아닙니다.");
  }
  std::size_t fill = 0;
  if (!text.empty() && text.back() == '=') {
    // Indexing size minus 2 cannot underflow, because the length check above leaves at least four
    // characters whenever the text is not empty. "QQ==" gives fill 2 and one output byte.
    fill = text[text.size() - 2] == '=' ? 2 : 1;
  }
  if (text.substr(0, text.size() - fill).find('=') != std::string_view::npos) {
    return fail("채움 문자(=)의 위치가 잘못되었습니다.");
  }

  std::string bytes;
  bytes.reserve(text.size() / 4 * 3);
  for (std::size_t at = 0; at < text.size(); at += 4) {
    std::uint32_t group = 0;
    for (std::size_t k = 0; k < 4; ++k) {
      const char c = text[at + k];
      group = (group << 6) |
              (c == '=' ? 0u : static_cast<std::uint32_t>(kTable[static_cast<unsigned char>(c)]));
    }
    const bool last = at + 4 == text.size();
    const std::size_t count = last ? 3 - fill : 3;
    // Bits below the last real byte must be zero. For "QR==" the low 16 bits of the group are
    // 0x1000, so it is rejected, while "QQ==" leaves them zero and decodes to the single byte 'A'.
    const std::uint32_t stray = fill == 2 ? (group & 0xFFFF) : fill == 1 ? (group & 0xFF) : 0;
    if (last && stray != 0) {
      return fail("마지막 문자가 올바르지 않습니다.");
    }
    bytes.push_back(static_cast<char>((group >> 16) & 0xFF));
    if (count > 1) {
      bytes.push_back(static_cast<char>((group >> 8) & 0xFF));
    }
    if (count > 2) {
      bytes.push_back(static_cast<char>(group & 0xFF));
    }
  }
  return bytes;
}

}  // namespace kestrova::util
