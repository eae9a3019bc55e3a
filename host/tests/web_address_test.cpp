/*
 * Checks parse_web_address against a table where each case gives an input, whether it must
 * succeed, and either the exact normalised text or the exact error message. Accepted addresses
 * come back with scheme and host lower-cased and the default port dropped. A missing path becomes
 * "/", backslashes are read as slashes, and spaces and non-ASCII characters are percent-encoded as
 * UTF-8. Path, query and fragment keep their case. Rejections tell non-http schemes apart from
 * text that is not absolute at all, and name the part that failed.
 */
#include "util/web_address.hpp"

#include <gtest/gtest.h>

namespace kestrova::util {
namespace {

// text_or_error is the normalised text when ok is true and the error message when it is false.
struct AddressCase {
  const char* label;
  std::string input;
  std::string text_or_error;
  bool ok;
  // gtest calls PrintTo for a failing parameter, so a failure shows only the label instead of
  // every field.
  friend void PrintTo(const AddressCase& c, std::ostream* out) { *out << c.label; }
};

class WebAddressTest : public ::testing::TestWithParam<AddressCase> {};

TEST_P(WebAddressTest, AcceptsOnlyAbsoluteHttpAddressesInNormalisedForm) {
  const auto& c = GetParam();
  auto parsed = parse_web_address(c.input);
  // The streamed text is whichever side parsed produced, so an unexpected success or failure
  // reveals its text or error.
  ASSERT_EQ(parsed.ok(), c.ok) << (parsed ? parsed.value().text : parsed.error());
  // On success the whole normalised text must match and on failure the whole message, not just a
  // prefix.
  EXPECT_EQ(c.ok ? parsed.value().text : parsed.error(), c.text_or_error);
}

// Used for inputs with no scheme at all, such as a bare host or a path starting with "/".
const std::string kNotAbsolute =
    "잘못된 주소: 절대 주소가 아닙니다. http:// 또는 https://로 시작해야 합니다.";
// Used for any other scheme, including ones written without "//" such as javascript: and mailto:.
const std::string kOnlyHttp = "http(s) 주소만 열 수 있습니다.";

INSTANTIATE_TEST_SUITE_P(
    Cases, WebAddressTest,
    ::testing::Values(AddressCase{"BareHttps", "https://example.com", "https://example.com/", true},
                      AddressCase{"CaseAndDefaultPort", "HTTP://Example.COM:80/A?b=C#d",
                                  "http://example.com/A?b=C#d", true},
                      AddressCase{"OtherPortKept", "https://example.com:8443/x",
                                  "https://example.com:8443/x", true},
                      AddressCase{"DownloadFolder", "https://releases.example.com/kestrova/",
                                  "https://releases.example.com/kestrova/", true},
                      AddressCase{"BlanksAndKoreanEncoded", "https://host/경로 a?q=가 b",
                                  "https://host/%EA%B2%BD%EB%A1%9C%20a?q=%EA%B0%80%20b", true},
                      AddressCase{"Ipv6", "https://[::1]:8080/", "https://[::1]:8080/", true},
                      AddressCase{"Backslashes", "https:\\\\host\\a", "https://host/a", true},
                      AddressCase{"Ftp", "ftp://example.com/x", kOnlyHttp, false},
                      AddressCase{"File", "file:///etc/passwd", kOnlyHttp, false},
                      AddressCase{"Script", "javascript:alert(1)", kOnlyHttp, false},
                      AddressCase{"Mail", "mailto:a@example.com", kOnlyHttp, false},
                      AddressCase{"BareHostName", "example.com", kNotAbsolute, false},
                      AddressCase{"RelativePath", "/releases/latest.json", kNotAbsolute, false},
                      AddressCase{"Empty", "", "잘못된 주소: 주소가 비어 있습니다.", false},
                      AddressCase{"NotTrimmed", " https://example.com",
                                  "잘못된 주소: 주소 앞뒤에 공백이 있습니다.", false},
                      AddressCase{"ControlCharacter", "https://exa\nmple.com",
                                  "잘못된 주소: 주소에 제어 문자가 있습니다.", false},
                      AddressCase{"NoHost", "https://", "잘못된 주소: 호스트가 없습니다.", false},
                      AddressCase{"BlankInHost", "https://exa mple.com",
                                  "잘못된 주소: 호스트 이름에 쓸 수 없는 문자가 있습니다.", false},
                      AddressCase{"PortTooLarge", "https://example.com:99999",
                                  "잘못된 주소: 포트 번호가 올바르지 않습니다.", false},
                      AddressCase{"PortNotANumber", "https://example.com:8a",
                                  "잘못된 주소: 포트 번호가 올바르지 않습니다.", false},
                      AddressCase{"BadIpv6", "https://[zz]/",
                                  "잘못된 주소: 호스트 이름이 올바르지 않습니다.", false}),
    [](const auto& info) { return std::string(info.param.label); });

}  // namespace
}  // namespace kestrova::util
