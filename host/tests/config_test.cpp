#include "config/app_config.hpp"

#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>

#include "util/base64.hpp"

namespace kestrova::config {
namespace {

TEST(AppConfigTest, UpdaterKeyIsATwoLineMinisignPublicKeyFile) {
  auto file = util::decode_base64(updater_public_key);
  ASSERT_TRUE(file) << file.error();
  const std::string& text = file.value();
  ASSERT_TRUE(text.starts_with("untrusted comment: ")) << text;
  const auto line_end = text.find('\n');
  ASSERT_NE(line_end, std::string::npos);
  std::string key_line = text.substr(line_end + 1);
  if (key_line.ends_with('\n')) {
    key_line.pop_back();
  }
  auto key = util::decode_base64(key_line);
  ASSERT_TRUE(key) << key.error();
  EXPECT_EQ(key.value().size(), 42u);  // "Ed", key id, Ed25519 public key
  EXPECT_TRUE(key.value().starts_with("Ed"));
}

// Empty in a build that was given no release address: the interface then says updates are not set
// up.
TEST(AppConfigTest, DefaultUpdateAddressIsAnHttpsManifestOrNone) {
  if (default_update_url.empty())
    return;
  EXPECT_TRUE(default_update_url.starts_with("https://"));
  EXPECT_TRUE(default_update_url.ends_with("/latest.json"));
}

// Inline scripts, eval and any outside origin would let a text in imported data run code or send
// data away; only inline styles (set by the interface itself) are allowed.
TEST(AppConfigTest, ContentSecurityPolicyAllowsNoEvalAndNoOutsideOrigin) {
  const std::set<std::string> own_sources{"'self'", "'none'", "data:", "blob:"};
  std::set<std::string> directives;
  std::istringstream policy{std::string(content_security_policy)};
  for (std::string directive; std::getline(policy, directive, ';');) {
    std::istringstream words(directive);
    std::string name;
    if (!(words >> name)) {
      continue;
    }
    directives.insert(name);
    for (std::string source; words >> source;) {
      if (source == "'unsafe-inline'") {
        EXPECT_EQ(name, "style-src") << "inline code allowed for " << name;
      } else {
        EXPECT_TRUE(own_sources.contains(source)) << name << " allows " << source;
      }
    }
  }
  for (const char* needed : {"default-src", "script-src", "connect-src", "object-src"}) {
    EXPECT_TRUE(directives.contains(needed)) << needed << " is missing";
  }
}

}  // namespace
}  // namespace kestrova::config
