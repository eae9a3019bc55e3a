/*
 * Checks the texts typed for the update address and the proxy, trimming blanks and parsing both
 * through parse_absolute. Only the update address and installer addresses must be https; a proxy
 * may use any scheme or be left empty.
 */
#include "update/address.hpp"

#include "update/absolute_url.hpp"

namespace kestrova::update {

std::string trim(std::string_view text) {
  constexpr std::string_view blanks = " \t\r\n\f\v";
  std::size_t first = text.find_first_not_of(blanks);
  // Input made only of blanks yields an empty string.
  if (first == std::string_view::npos)
    return {};
  std::size_t last = text.find_last_not_of(blanks);
  return std::string(text.substr(first, last - first + 1));
}

Result<std::string> parse_update_url(std::string_view text) {
  auto parsed = parse_absolute(trim(text));
  if (!parsed)
    return Result<std::string>::failure("업데이트 주소 오류: " + parsed.error());
  if (parsed.value().scheme != "https") {
    return Result<std::string>::failure("업데이트 주소는 https만 허용됩니다.");
  }
  return parsed.value().normalized;
}

Result<std::string> parse_proxy(std::string_view text) {
  std::string trimmed = trim(text);
  // Empty after trimming means no proxy, and it succeeds with an empty string instead of being
  // parsed.
  if (trimmed.empty())
    return std::string();
  auto parsed = parse_absolute(trimmed);
  if (!parsed)
    return Result<std::string>::failure("프록시 주소 오류: " + parsed.error());
  return parsed.value().normalized;
}

bool is_https_url(std::string_view url) {
  // This text is not trimmed, so surrounding blanks make the check fail.
  auto parsed = parse_absolute(std::string(url));
  return parsed && parsed.value().scheme == "https";
}

}  // namespace kestrova::update
