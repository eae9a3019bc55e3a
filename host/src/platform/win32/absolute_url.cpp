#include "update/absolute_url.hpp"

#include <algorithm>
#include <cctype>

#include "util/web_address.hpp"

namespace kestrova::update {

// http and https addresses go through the host's own parser (the one open_external uses); other
// schemes, which only a proxy text may carry, are taken as written once they look absolute.
Result<ParsedUrl> parse_absolute(const std::string& text) {
  const std::size_t colon = text.find(':');
  const bool scheme_ok =
      colon != std::string::npos && colon > 0 &&
      std::isalpha(static_cast<unsigned char>(text[0])) &&
      std::all_of(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(colon), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '+' || c == '-' || c == '.';
      });
  if (!scheme_ok || text.compare(colon, 3, "://") != 0 || text.size() == colon + 3)
    return Result<ParsedUrl>::failure("잘못된 주소: 절대 주소가 아닙니다");
  std::string scheme = text.substr(0, colon);
  std::transform(scheme.begin(), scheme.end(), scheme.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  if (scheme == "http" || scheme == "https") {
    auto parsed = util::parse_web_address(text);
    if (!parsed)
      return Result<ParsedUrl>::failure(parsed.error());
    return ParsedUrl{parsed.value().text, scheme};
  }
  if (std::any_of(text.begin(), text.end(),
                  [](unsigned char c) { return c <= ' ' || c == 0x7f; })) {
    return Result<ParsedUrl>::failure("잘못된 주소: 공백이나 제어 문자가 있습니다");
  }
  return ParsedUrl{scheme + text.substr(colon), scheme};
}

}  // namespace kestrova::update
