/*
 * Looks up files packed into the executable by request path and picks the content type from the
 * path's ending.
 */
#include "app/packed_files.hpp"

#include <algorithm>
#include <array>
#include <utility>

namespace kestrova::app {

// Exact, case-sensitive match on the packed path after "" and "/" become the start page; the
// returned bytes view the packed data.
std::optional<ServedFile> find_packed_file(std::span<const PackedFile> files,
                                           std::string_view path) {
  if (path.empty() || path == "/")
    path = "/index.html";
  auto found = std::ranges::find(files, path, &PackedFile::path);
  if (found == files.end())
    return std::nullopt;
  return ServedFile{found->bytes, mime_type_for(path)};
}

std::string_view mime_type_for(std::string_view path) {
  static constexpr std::array<std::pair<std::string_view, std::string_view>, 15> types{{
      {".html", "text/html"},
      {".js", "text/javascript"},
      {".mjs", "text/javascript"},
      {".css", "text/css"},
      {".json", "application/json"},
      {".map", "application/json"},
      {".svg", "image/svg+xml"},
      {".png", "image/png"},
      {".jpg", "image/jpeg"},
      {".ico", "image/x-icon"},
      {".webp", "image/webp"},
      {".woff2", "font/woff2"},
      {".woff", "font/woff"},
      {".ttf", "font/ttf"},
      {".wasm", "application/wasm"},
  }};
  // The first matching suffix in table order wins. A path with none, or in upper case such as
  // "LOGO.PNG", gets application/octet-stream.
  for (const auto& [extension, type] : types) {
    if (path.ends_with(extension))
      return type;
  }
  return "application/octet-stream";
}

}  // namespace kestrova::app
