#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "util/result.hpp"

namespace kestrova::update {

// A semantic version (major.minor.patch, optional pre-release, optional build metadata).
struct Version {
  std::uint64_t major = 0;
  std::uint64_t minor = 0;
  std::uint64_t patch = 0;
  std::vector<std::string> pre_release;  // dot-separated identifiers; empty for a release
  std::string text;                      // as given, for display
};

Result<Version> parse_version(std::string_view text);

// Semantic-version precedence: negative, zero or positive. Build metadata does not count, and a
// pre-release ranks below the release of the same number.
int compare_versions(const Version& a, const Version& b);

}  // namespace kestrova::update
