#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace kestrova::util {

bool is_valid_utf8(std::string_view bytes);

// UTF-8 text with every invalid byte sequence replaced by U+FFFD, so it can travel as JSON.
std::string to_valid_utf8(std::string_view bytes);

#ifdef _WIN32
// Windows paths are UTF-16; an unpaired surrogate shows as U+FFFD.
std::string display_path(const std::filesystem::path& path);
#else
inline std::string display_path(const std::filesystem::path& path) {
  return to_valid_utf8(path.native());
}
#endif

}  // namespace kestrova::util
