#include "config/app_config.hpp"

#include <gtest/gtest.h>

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

TEST(AppConfigTest, DefaultUpdateAddressIsAnHttpsManifest) {
  EXPECT_TRUE(default_update_url.starts_with("https://"));
  EXPECT_TRUE(default_update_url.ends_with("/latest.json"));
}

}  // namespace
}  // namespace kestrova::config
