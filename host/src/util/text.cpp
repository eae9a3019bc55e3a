/*
 * Checks and repairs UTF-8 by walking the bytes one well-formed sequence at a time, and on Windows
 * converts a wide path to UTF-8 for display. to_valid_utf8 replaces each byte that does not start
 * a valid sequence with U+FFFD and resumes at the next byte. So a truncated four-byte sequence
 * such as F0 90 80 yields three replacement characters.
 */
#include "util/text.hpp"

#ifdef _WIN32
#include <windows.h>
#endif

#include <cstddef>

namespace kestrova::util {

namespace {

// Length of the well-formed UTF-8 sequence at `at`, or 0 when the bytes there are not one
// (overlong forms, surrogates and code points above U+10FFFF included).
std::size_t sequence_length(std::string_view bytes, std::size_t at) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
  const unsigned char lead = byte(at);
  if (lead < 0x80) {
    return 1;
  }
  std::size_t length = 0;
  unsigned char low = 0x80;
  unsigned char high = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    // The narrowed range for the second byte rejects overlong forms after E0 and F0, surrogates
    // after ED and code points above U+10FFFF after F4. For example, ED A0 80 is refused because
    // A0 is above 9F.
    if (lead == 0xE0) {
      low = 0xA0;
    } else if (lead == 0xED) {
      high = 0x9F;
    }
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) {
      low = 0x90;
    } else if (lead == 0xF4) {
      high = 0x8F;
    }
  } else {
    return 0;
  }
  if (at + length > bytes.size()) {
    return 0;
  }
  if (byte(at + 1) < low || byte(at + 1) > high) {
    return 0;
  }
  for (std::size_t i = 2; i < length; ++i) {
    if (byte(at + i) < 0x80 || byte(at + i) > 0xBF) {
      return 0;
    }
  }
  return length;
}

}  // namespace

bool is_valid_utf8(std::string_view bytes) {
  for (std::size_t at = 0; at < bytes.size();) {
    const std::size_t length = sequence_length(bytes, at);
    if (length == 0) {
      return false;
    }
    at += length;
  }
  return true;
}

std::string to_valid_utf8(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  for (std::size_t at = 0; at < bytes.size();) {
    const std::size_t length = sequence_length(bytes, at);
    if (length == 0) {
      out += "\xEF\xBF\xBD";
      ++at;
    } else {
      out.append(bytes.substr(at, length));
      at += length;
    }
  }
  return out;
}

#ifdef _WIN32
std::string display_path(const std::filesystem::path& path) {
  const std::wstring& wide = path.native();
  if (wide.empty())
    return {};
  const int size = static_cast<int>(wide.size());
  // The first call, with a null buffer, returns the byte count needed; the second fills a string
  // of exactly that size. Passing the explicit size rather than -1 keeps a terminator out of the
  // result.
  const int length =
      WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, nullptr, 0, nullptr, nullptr);
  std::string text(static_cast<std::size_t>(length), '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, text.data(), length, nullptr, nullptr);
  return text;
}
#endif

}  // namespace kestrova::util
