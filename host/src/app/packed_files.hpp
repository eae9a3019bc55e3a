#pragma once

#include <optional>
#include <span>
#include <string_view>

namespace kestrova::app {

// A file packed into the executable at build time, addressed by its absolute path ("/index.html").
struct PackedFile {
  std::string_view path;
  std::string_view bytes;
};

// The built interface (dist/) and the window icons (icons/*.png); generated at build time.
std::span<const PackedFile> packed_interface();
std::span<const PackedFile> packed_icons();

struct ServedFile {
  std::string_view bytes;
  std::string_view mime_type;
};

// The file a request path names: "/" is the start page; query and fragment are not part of `path`.
std::optional<ServedFile> find_packed_file(std::span<const PackedFile> files,
                                           std::string_view path);

std::string_view mime_type_for(std::string_view path);

}  // namespace kestrova::app
