#pragma once

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <string_view>

#include "update/version.hpp"
#include "util/result.hpp"

namespace kestrova::update {

// What a release manifest says about one release.
struct ReleaseHeader {
  Version version;
  std::string notes;                    // empty when the manifest has none
  std::optional<std::string> pub_date;  // RFC 3339 text as published
};

struct Download {
  std::string url;
  std::string signature;  // Base64 text of a minisign signature file
};

// Parsed manifest; the download entry is looked up only for a release that is going to be offered,
// so a manifest without this machine's target can still say "nothing newer".
struct Manifest {
  ReleaseHeader header;
  nlohmann::json document;
};

Result<Manifest> parse_manifest(std::string_view json_text);

// The `platforms` entry for `target`, or the top-level `url`/`signature` of a single-target
// manifest; nothing when the `platforms` map has no entry for `target`, since a release may be
// published for the other platforms first. The installer address must be https.
Result<std::optional<Download>> find_download(const Manifest& manifest, const std::string& target);

}  // namespace kestrova::update
