/*
 * Tests for two address parsers. parse_update_url trims surrounding blanks and accepts only https.
 * Its errors start with fixed prefixes that the page relies on, and the parser's own detail
 * follows the generic one. parse_proxy takes blank input to mean no proxy and accepts any scheme
 * that has a host, but refuses text with no scheme.
 */
#include "update/address.hpp"

#include <gtest/gtest.h>

namespace kestrova::update {
namespace {

TEST(UpdateAddressTest, AcceptsHttpsWithBlanksAround) {
  auto url = parse_update_url("  https://updates.example.com/kestrova/latest.json \t");
  ASSERT_TRUE(url) << url.error();
  // The tab and the spaces around the address are gone from the value.
  EXPECT_EQ(url.value(), "https://updates.example.com/kestrova/latest.json");
}

TEST(UpdateAddressTest, FailsWithThePageTexts) {
  struct Case {
    const char* text;
    const char* error;
  };
  for (auto [text, error] : {
           Case{"http://updates.example.com/latest.json", "업데이트 주소는 https만 허용됩니다."},
           Case{"ftp://updates.example.com/latest.json", "업데이트 주소는 https만 허용됩니다."},
           Case{"file:///etc/passwd", "업데이트 주소는 https만 허용됩니다."},
           Case{"", "업데이트 주소 오류: "},
           Case{"updates.example.com/latest.json", "업데이트 주소 오류: "},
           Case{"https://", "업데이트 주소 오류: "},
           Case{"https://bad host/latest.json", "업데이트 주소 오류: "},
       }) {
    auto url = parse_update_url(text);
    ASSERT_FALSE(url) << text;
    // The parser's own words follow the prefix; the prefix is what the page relies on.
    EXPECT_EQ(url.error().rfind(error, 0), 0u) << text << " -> " << url.error();
    if (std::string(error) == "업데이트 주소 오류: ") {
      // The generic prefix alone is not enough: the parser's own explanation must follow it, so
      // the error is longer than the prefix.
      EXPECT_GT(url.error().size(), std::string(error).size()) << text;
    }
  }
}

TEST(UpdateProxyAddressTest, BlankMeansNoProxy) {
  for (const char* text : {"", "   ", "\t\n"}) {
    auto proxy = parse_proxy(text);
    ASSERT_TRUE(proxy) << text;
    // Success with an empty string is how "no proxy" is expressed.
    EXPECT_EQ(proxy.value(), "");
  }
}

TEST(UpdateProxyAddressTest, AcceptsAnySchemeWithHost) {
  for (const char* text : {"http://proxy.corp:8080", " http://10.0.0.1:3128 ", "socks5://gw:1080",
                           "https://user:pw@proxy.corp"}) {
    auto proxy = parse_proxy(text);
    EXPECT_TRUE(proxy) << text << ": " << (proxy ? "" : proxy.error());
  }
}

TEST(UpdateProxyAddressTest, WithoutSchemeFails) {
  for (const char* text : {"proxy.corp:8080", "10.0.0.1:3128", "proxy"}) {
    auto proxy = parse_proxy(text);
    ASSERT_FALSE(proxy) << text;
    // Each refusal starts with the proxy-address prefix, whatever the detail after it.
    EXPECT_EQ(proxy.error().rfind("프록시 주소 오류: ", 0), 0u) << proxy.error();
  }
}

}  // namespace
}  // namespace kestrova::update
