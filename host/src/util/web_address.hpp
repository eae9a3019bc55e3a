#pragma once

#include <string>
#include <string_view>

#include "util/result.hpp"

namespace kestrova::util {

struct WebAddress {
  std::string scheme;  // lower case
  std::string text;    // the normalised written form
};

// Parses an absolute http or https address, without trimming it. Host names are ASCII (letters,
// digits, "-", ".", "_") or bracketed IPv6; unsafe characters in the path, query and fragment
// are percent-encoded, so the result never carries a blank or a control character.
// Failures are Korean texts: a text that is no absolute address, or any scheme but http(s).
Result<WebAddress> parse_web_address(std::string_view input);

}  // namespace kestrova::util
