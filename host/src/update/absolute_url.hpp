#pragma once

#include <string>

#include "util/result.hpp"

namespace kestrova::update {

struct ParsedUrl {
  std::string normalized;
  std::string scheme;  // lower case
};

// Any absolute address (a proxy may be socks5://...); whether its scheme is allowed is decided by
// the caller. Fails with the parser's own text.
Result<ParsedUrl> parse_absolute(const std::string& text);

}  // namespace kestrova::update
