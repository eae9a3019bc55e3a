#pragma once

#include <string>
#include <string_view>

#include "util/result.hpp"

namespace kestrova::util {

// Standard Base64 (A-Z a-z 0-9 + /, "=" fill to a multiple of four), strict: no blanks, no
// missing fill, no stray bits after the last byte. Failures are Korean texts for the user.
Result<std::string> decode_base64(std::string_view text);

}  // namespace kestrova::util
