#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kestrova::storage {

// A data file name as the interface sends it: "settings.json" or "snapshots/2026-05.json".
// Returns its parts, or nullopt when the name could reach anything else.
std::optional<std::vector<std::string>> split_data_file_name(std::string_view name);

// The name a file's dated copies start with: every "/" becomes "_".
std::string backup_base(std::string_view name);

// "{base}.{YYYYMMDD}.bak"
std::string backup_file_name(std::string_view base, std::string_view compact_date);

// True for "{base}.{eight digits}.bak" only, so copies of another file are never counted.
bool is_backup_of(std::string_view entry, std::string_view base);

}  // namespace kestrova::storage
