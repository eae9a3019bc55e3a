#pragma once

#include <string>
#include <string_view>

#include "util/result.hpp"

namespace kestrova::update {

std::string trim(std::string_view text);

// The update (manifest) address: trimmed, absolute, https. Fails with the texts the page shows.
Result<std::string> parse_update_url(std::string_view text);

// The proxy text: trimmed; empty means no proxy; otherwise an absolute address of any scheme.
Result<std::string> parse_proxy(std::string_view text);

// True when `url` is an absolute https address (the only scheme an installer may come from).
bool is_https_url(std::string_view url);

}  // namespace kestrova::update
