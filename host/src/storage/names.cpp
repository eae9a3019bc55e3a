/*
 * Checks and builds the file names the storage commands accept. A data file name is either one
 * plain component or "snapshots/" followed by one. Dated backup names take the form
 * "{base}.{YYYYMMDD}.bak", built from the data file name with each slash flattened to an
 * underscore. is_backup_of accepts only that exact form for the same base.
 */
#include "storage/names.hpp"

#include <algorithm>

namespace kestrova::storage {

namespace {

// Rejecting a leading dot keeps out ".", ".." and hidden names. Only ASCII letters, digits, '.',
// '_' and '-' pass, so no part can hold a slash or a backslash.
bool valid_component(std::string_view part) {
  if (part.empty() || part.front() == '.') {
    return false;
  }
  return std::ranges::all_of(part, [](char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' ||
           c == '_' || c == '-';
  });
}

}  // namespace

std::optional<std::vector<std::string>> split_data_file_name(std::string_view name) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  for (;;) {
    const std::size_t slash = name.find('/', start);
    // When no slash remains, slash is npos and substr clamps the length, so the last part runs to
    // the end. "a//b" yields an empty middle part, which fails the checks below.
    parts.emplace_back(name.substr(start, slash - start));
    if (slash == std::string_view::npos) {
      break;
    }
    start = slash + 1;
  }
  if (parts.size() == 1 && valid_component(parts[0])) {
    return parts;
  }
  // "snapshots/x.json" gives {"snapshots","x.json"}, while "a/b" and "snapshots/x/y" give nullopt.
  if (parts.size() == 2 && parts[0] == "snapshots" && valid_component(parts[1])) {
    return parts;
  }
  return std::nullopt;
}

std::string backup_base(std::string_view name) {
  std::string base(name);
  std::ranges::replace(base, '/', '_');
  return base;
}

std::string backup_file_name(std::string_view base, std::string_view compact_date) {
  return std::string(base) + "." + std::string(compact_date) + ".bak";
}

bool is_backup_of(std::string_view entry, std::string_view base) {
  constexpr std::string_view kSuffix = ".bak";
  // The length must be the base, one dot, eight date characters and ".bak". For base
  // "settings.json" that is 13+1+8+4 = 26, as in "settings.json.12345678.bak".
  if (entry.size() != base.size() + 1 + 8 + kSuffix.size() || !entry.starts_with(base) ||
      entry[base.size()] != '.' || !entry.ends_with(kSuffix)) {
    return false;
  }
  const std::string_view date = entry.substr(base.size() + 1, 8);
  return std::ranges::all_of(date, [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace kestrova::storage
