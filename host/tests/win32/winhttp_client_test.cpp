// WinHTTP against the release server of the update tests, which the Windows test run starts on
// this machine (KESTROVA_TEST_SERVER, with its test CA in KESTROVA_TEST_CA).

#include "platform/win32/winhttp_client.hpp"

#include <gtest/gtest.h>
#include <windows.h>

#include <cstdlib>
#include <string>

namespace kestrova::update {
namespace {

// An unset variable becomes an empty string, which SetUp treats as no server.
std::string environment(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
}

// status starts as success; announced stays nullopt unless the client reports a length.
struct Fetched {
  Status status = success();
  std::optional<std::uint64_t> announced;
  std::string body;
};

// Runs one GET into a Fetched. The first sink callback records the announced length and the second
// appends each body chunk. Both return success so the client carries on. max_bytes defaults to 1
// << 20 bytes, 1 MiB.
Fetched fetch(HttpClient& client, const std::string& url, std::uint64_t max_bytes = 1 << 20) {
  Fetched fetched;
  HttpRequest request;
  request.url = url;
  request.user_agent = "Kestrova-test";
  request.max_bytes = max_bytes;
  fetched.status = client.get(request, HttpSink{[&](std::optional<std::uint64_t> length) {
                                                  fetched.announced = length;
                                                  return success();
                                                },
                                                [&](std::string_view chunk) {
                                                  fetched.body.append(chunk);
                                                  return success();
                                                }});
  return fetched;
}

class WinHttpClientTest : public ::testing::Test {
 protected:
  // Both variables must be set; otherwise every test of the fixture is skipped rather than failed.
  void SetUp() override {
    base_ = environment("KESTROVA_TEST_SERVER");
    ca_ = environment("KESTROVA_TEST_CA");
    if (base_.empty() || ca_.empty())
      GTEST_SKIP() << "no release server: run through `make test-windows`";
  }
  std::string base_;
  std::string ca_;
};

TEST_F(WinHttpClientTest, FetchesAFileWithItsAnnouncedSize) {
  auto client = make_winhttp_client({.ca_file = ca_});
  Fetched fetched = fetch(*client, base_ + "latest.json");
  ASSERT_TRUE(fetched.status) << fetched.status.error();
  EXPECT_EQ(fetched.body.rfind("{", 0), 0u);
  // The announced length must equal the byte count actually received.
  EXPECT_EQ(fetched.announced, std::optional<std::uint64_t>(fetched.body.size()));
}

TEST_F(WinHttpClientTest, ABodyWithoutSizeAnnouncesNone) {
  auto client = make_winhttp_client({.ca_file = ca_});
  Fetched fetched = fetch(*client, base_ + "nolength/latest.json");
  ASSERT_TRUE(fetched.status) << fetched.status.error();
  // announced must be nullopt, whether the length callback was skipped or given no length.
  EXPECT_EQ(fetched.announced, std::nullopt);
  EXPECT_FALSE(fetched.body.empty());
}

TEST_F(WinHttpClientTest, FollowsARedirectWithinHttps) {
  auto client = make_winhttp_client({.ca_file = ca_});
  // The server answers with a redirect to the relative path, which the client must follow over
  // https.
  Fetched fetched = fetch(*client, base_ + "redirect?to=/latest.json");
  ASSERT_TRUE(fetched.status) << fetched.status.error();
  EXPECT_EQ(fetched.body.rfind("{", 0), 0u);
}

TEST_F(WinHttpClientTest, FailuresAreWordedInKorean) {
  auto client = make_winhttp_client({.ca_file = ca_});
  struct Case {
    std::string url;
    std::uint64_t max_bytes;
    std::string expected_start;
  };
  // Replaces only the scheme, keeping host and port, so the last case differs from a working
  // address by scheme alone.
  const std::string http_base = "http://" + base_.substr(std::string("https://").size());
  for (const Case& c : {
           // Cases: a 404 status; a 4-byte limit below the file's size, refused as too large; a
           // body with no end that passes the 1 MB limit while arriving; and a plain http address.
           Case{base_ + "missing.json", 1 << 20, "서버가 오류로 응답했습니다 (HTTP 404)"},
           Case{base_ + "latest.json", 4, "파일이 너무 큽니다"},
           Case{base_ + "endless", 1 << 20, "받은 데이터가 한도(1 MB)를 넘어 중단했습니다"},
           Case{http_base + "latest.json", 1 << 20, "https가 아닌 주소로는 연결하지 않습니다"},
       }) {
    Fetched fetched = fetch(*client, c.url, c.max_bytes);
    ASSERT_FALSE(fetched.status) << c.url;
    EXPECT_EQ(fetched.status.error().rfind(c.expected_start, 0), 0u)
        << c.url << ": " << fetched.status.error();
  }
}

// Windows names the untrusted chain; Wine's WinHTTP reports it as a failed secure channel.
TEST_F(WinHttpClientTest, AServerTheSystemDoesNotTrustIsRefused) {
  // Without ca_file the test CA is not added, so the server's certificate must be refused and
  // neither callback may have received anything.
  auto client = make_winhttp_client();
  Fetched fetched = fetch(*client, base_ + "latest.json");
  ASSERT_FALSE(fetched.status);
  const std::string& error = fetched.status.error();
  EXPECT_TRUE(error.starts_with("서버 인증서를 신뢰할 수 없습니다: ") ||
              error.starts_with("보안 연결(TLS)을 맺을 수 없습니다: "))
      << error;
  EXPECT_EQ(fetched.announced, std::nullopt);
  EXPECT_EQ(fetched.body, "");
}

}  // namespace
}  // namespace kestrova::update
