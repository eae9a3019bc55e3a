#pragma once

#include <cstddef>
#include <string>

namespace kestrova::testing {

// The two known contents that the writer alternates; every byte depends on the tag, the size and
// the position, so a torn or mixed file never equals either.
inline std::string known_content(char tag, std::size_t size) {
  std::string bytes(size, '\0');
  for (std::size_t i = 0; i < size; ++i) {
    bytes[i] = static_cast<char>('A' + (tag * 7 + size + i * 13) % 26);
  }
  return bytes;
}

}  // namespace kestrova::testing
