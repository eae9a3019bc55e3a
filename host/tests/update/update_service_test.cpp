/*
 * Tests UpdateService on its own, with FakeHttp answering from a table of canned responses and
 * recording every request, and FakeInstaller working in a staging folder. One minisign key and one
 * release body with its signature are made per suite, while each test gets a fresh fake pair and a
 * service at version 1.5.3 with a 200,000-byte download limit. publish and serve_release fill the
 * fake's table under kBase. Tests then call check, then install, and inspect the recorded
 * requests, the emitted events, the installed content, the staging folder and the pending slot
 * that check fills and install consumes.
 */
#include "update/update_service.hpp"

#include <gtest/gtest.h>

#include <map>
#include <memory>

#include "fakes.hpp"
#include "test_support.hpp"

namespace kestrova::update {
namespace {

using namespace testing;
using nlohmann::json;

const std::string kBase = "https://updates.example.com/kestrova/";

class UpdateServiceTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    keys_dir_ = std::make_unique<TempDir>();
    key_ = std::make_unique<SigningKey>(keys_dir_->path() / "key");
    // 12 + 50,000 = 50,012 bytes: below the 200,000 limit, and served by serve_release as chunks
    // of 20,000 and 30,012 bytes.
    release_ = "new program " + std::string(50'000, 'n');
    write_file(keys_dir_->path() / "kestrova", release_);
    signature_ = key_->sign(keys_dir_->path() / "kestrova");
  }
  static void TearDownTestSuite() {
    key_.reset();
    keys_dir_.reset();
  }

  void SetUp() override {
    http_ = std::make_shared<FakeHttp>();
    installer_ = std::make_shared<FakeInstaller>(staging_.path());
    UpdateConfig config;
    config.current_version = "1.5.3";
    config.public_key = key_->public_key();
    config.max_installer_bytes = 200'000;
    // The restart callback only counts calls, so tests can tell whether a successful install
    // triggered exactly one restart.
    service_ = std::make_unique<UpdateService>(config, http_, installer_, [this] { ++restarts_; });
  }

  void publish(const std::string& name, const json& manifest) {
    // One chunk holding the JSON text, with no announced length and no error.
    http_->responses[kBase + name] = FakeResponse{{manifest.dump()}, std::nullopt, std::nullopt};
  }

  json release_manifest(const std::string& version) {
    return json{
        {"version", version},
        {"notes", "변경 사항"},
        {"pub_date", "2026-12-01T09:30:00+09:00"},
        {"platforms",
         {{"linux-x86_64", {{"url", kBase + "kestrova-" + version}, {"signature", signature_}}}}}};
  }

  // length is what the fake announces as the size, or nullopt for none; it becomes the started
  // event's contentLength.
  void serve_release(const std::string& version, std::optional<std::uint64_t> length) {
    http_->responses[kBase + "kestrova-" + version] =
        FakeResponse{{release_.substr(0, 20'000), release_.substr(20'000)}, length, std::nullopt};
  }

  TempDir staging_;
  std::shared_ptr<FakeHttp> http_;
  std::shared_ptr<FakeInstaller> installer_;
  std::unique_ptr<UpdateService> service_;
  int restarts_ = 0;

  static inline std::unique_ptr<TempDir> keys_dir_;
  static inline std::unique_ptr<SigningKey> key_;
  static inline std::string release_;
  static inline std::string signature_;
};

TEST_F(UpdateServiceTest, AddressAndProxyErrorsComeBeforeAnyRequest) {
  struct Case {
    const char* url;
    const char* proxy;
    const char* error_prefix;
  };
  publish("latest.json", release_manifest("1.6.0"));
  // Three address faults: a plain http scheme, no scheme at all, and a proxy without a scheme.
  // Only the prefix of each error is compared, since the tail describes the parse failure.
  for (auto [url, proxy, error] : {
           Case{"http://updates.example.com/kestrova/latest.json", "",
                "업데이트 주소는 https만 허용됩니다."},
           Case{"updates.example.com/latest.json", "", "업데이트 주소 오류: "},
           Case{"https://updates.example.com/kestrova/latest.json", "proxy.corp:8080",
                "프록시 주소 오류: "},
       }) {
    auto result = service_->check(url, proxy, VersionRule::newer);
    ASSERT_FALSE(result) << url;
    EXPECT_EQ(result.error().rfind(error, 0), 0u) << result.error();
  }
  // All three are rejected before FakeHttp records anything.
  EXPECT_TRUE(http_->requests.empty());
}

TEST_F(UpdateServiceTest, TrimsAddressAndProxyAndSendsTheLimits) {
  publish("latest.json", release_manifest("1.5.3"));
  // The address is padded with spaces, and the proxy is only spaces, which must count as no proxy.
  ASSERT_TRUE(service_->check("  " + kBase + "latest.json ", "   ", VersionRule::newer));
  ASSERT_TRUE(
      service_->check(kBase + "latest.json", " http://proxy.corp:8080 ", VersionRule::newer));
  ASSERT_EQ(http_->requests.size(), 2u);
  EXPECT_EQ(http_->requests[0].url, kBase + "latest.json");
  EXPECT_EQ(http_->requests[0].proxy, "");
  // A given proxy comes out normalised with a trailing slash.
  EXPECT_EQ(http_->requests[1].proxy, "http://proxy.corp:8080/");
  // The config sets no stall or request timeout, so a check goes out with a 1 MiB cap and 60 s
  // stall and total limits; the cap does not follow max_installer_bytes (200,000).
  EXPECT_EQ(http_->requests[0].max_bytes, 1024u * 1024u);
  EXPECT_EQ(http_->requests[0].stall_timeout, std::chrono::seconds(60));
  EXPECT_EQ(http_->requests[0].total_timeout, std::chrono::seconds(60));
}

TEST_F(UpdateServiceTest, VersionRuleDecidesWhatIsOffered) {
  struct Case {
    const char* published;
    VersionRule rule;
    bool offered;
  };
  // Against current 1.5.3: an equal version is never offered. A prerelease ranks below its
  // release, so 1.5.4-beta.1 counts as newer, while 1.5.3-rc.1 counts only as older.
  for (auto [published, rule, offered] : {
           Case{"1.6.0", VersionRule::newer, true},
           Case{"1.5.3", VersionRule::newer, false},
           Case{"1.5.2", VersionRule::newer, false},
           Case{"1.5.4-beta.1", VersionRule::newer, true},
           Case{"1.5.3-rc.1", VersionRule::newer, false},
           Case{"1.5.2", VersionRule::older, true},
           Case{"1.5.3-rc.1", VersionRule::older, true},
           Case{"1.5.3", VersionRule::older, false},
           Case{"1.6.0", VersionRule::older, false},
       }) {
    publish("latest.json", release_manifest(published));
    auto result = service_->check(kBase + "latest.json", "", rule);
    ASSERT_TRUE(result) << published << ": " << result.error();
    ASSERT_EQ(result.value().has_value(), offered) << published;
    // After each successful check, the pending slot matches whether something was offered.
    EXPECT_EQ(service_->has_pending(), offered) << published;
    if (offered) {
      EXPECT_EQ(to_json(*result.value()), (json{{"version", published},
                                                {"currentVersion", "1.5.3"},
                                                {"notes", "변경 사항"},
                                                {"date", "2026-12-01T09:30:00+09:00"},
                                                {"installable", true}}));
    }
  }
}

TEST_F(UpdateServiceTest, MissingNotesAndDate) {
  json manifest = release_manifest("1.6.0");
  manifest.erase("notes");
  manifest.erase("pub_date");
  publish("latest.json", manifest);
  auto result = service_->check(kBase + "latest.json", "", VersionRule::newer);
  ASSERT_TRUE(result && result.value());
  // A missing notes field becomes an empty string, and a missing pub_date becomes null.
  EXPECT_EQ(to_json(*result.value())["notes"], "");
  EXPECT_EQ(to_json(*result.value())["date"], nullptr);
}

TEST_F(UpdateServiceTest, CheckFailuresKeepTheSlot) {
  publish("latest.json", release_manifest("1.6.0"));
  ASSERT_TRUE(service_->check(kBase + "latest.json", "", VersionRule::newer));
  ASSERT_TRUE(service_->has_pending());

  struct Case {
    const char* name;
    std::string body;
    const char* error;
  };
  json no_url = release_manifest("1.7.0");
  no_url["platforms"]["linux-x86_64"].erase("url");
  // Three failing checks: missing.json has no registered response and fails to connect,
  // broken.json is invalid JSON, and no-url.json has a platform entry without url. None of them
  // clears the 1.6.0 find.
  for (const auto& [name, body, error] : {
           Case{"missing.json", "", "업데이트 확인 실패: 연결할 수 없습니다"},
           Case{"broken.json", "{", "업데이트 확인 실패: 릴리스 정보(JSON)를 읽을 수 없습니다"},
           Case{"no-url.json", no_url.dump(),
                "업데이트 확인 실패: 릴리스 정보에 이 플랫폼(linux-x86_64)용 url과 signature가 "
                "없습니다"},
       }) {
    if (!body.empty())
      http_->responses[kBase + name] = FakeResponse{{body}, {}, {}};
    auto result = service_->check(kBase + name, "", VersionRule::newer);
    ASSERT_FALSE(result) << name;
    EXPECT_EQ(result.error(), error);
    EXPECT_TRUE(service_->has_pending()) << name;
  }

  // A check that finds nothing discards the earlier find.
  publish("latest.json", release_manifest("1.5.3"));
  // Only a successful check that finds nothing empties the slot.
  ASSERT_TRUE(service_->check(kBase + "latest.json", "", VersionRule::newer));
  EXPECT_FALSE(service_->has_pending());
}

// A release published for Windows first is no update here, and no failure either.
TEST_F(UpdateServiceTest, ReleaseForTheOtherPlatformOnlyIsNoUpdate) {
  publish("latest.json", release_manifest("1.6.0"));
  ASSERT_TRUE(service_->check(kBase + "latest.json", "", VersionRule::newer));
  ASSERT_TRUE(service_->has_pending());

  json windows_only = release_manifest("1.7.0");
  windows_only["platforms"].erase("linux-x86_64");
  // The Linux entry is removed, so only the Windows entry remains; its dummy signature is never
  // examined.
  windows_only["platforms"]["windows-x86_64"] = {{"url", kBase + "kestrova-1.7.0.msi"},
                                                 {"signature", "d2lu"}};
  publish("latest.json", windows_only);
  auto result = service_->check(kBase + "latest.json", "", VersionRule::newer);
  ASSERT_TRUE(result) << result.error();
  // Finding no entry for this platform is an empty result rather than an error, and it clears the
  // earlier find.
  EXPECT_EQ(result.value(), std::nullopt);
  EXPECT_FALSE(service_->has_pending());
}

TEST_F(UpdateServiceTest, BrokenConfigurationFailsWithItsOwnText) {
  UpdateConfig config;
  config.current_version = "1.5.3";
  // An unparseable public key fails the check itself, before any request is sent.
  config.public_key = "not a key";
  UpdateService service(config, http_, installer_, nullptr);
  publish("latest.json", release_manifest("1.6.0"));
  auto result = service.check(kBase + "latest.json", "", VersionRule::newer);
  ASSERT_FALSE(result);
  EXPECT_EQ(result.error(), "업데이트 공개 키가 올바르지 않습니다: Base64 형식 오류");
  EXPECT_TRUE(http_->requests.empty());
}

// A program installed from the .deb: the offer says so, and installing fails before any download.
TEST_F(UpdateServiceTest, InstallerThatCannotInstallHereIsAskedBeforeTheDownload) {
  // not_ready makes the installer refuse this machine: the offer reports installable false, and
  // install fails with that text.
  installer_->not_ready = "패키지로 설치되어 있습니다";
  publish("latest.json", release_manifest("1.6.0"));
  serve_release("1.6.0", release_.size());
  auto offer = service_->check(kBase + "latest.json", "", VersionRule::newer);
  ASSERT_TRUE(offer && offer.value());
  EXPECT_EQ(to_json(*offer.value())["installable"], false);

  auto status = service_->install(nullptr);
  ASSERT_FALSE(status);
  EXPECT_EQ(status.error(), "업데이트 설치 실패: 패키지로 설치되어 있습니다");
  // The only recorded request is the check's, so the release was never fetched.
  EXPECT_EQ(http_->requests.size(), 1u);
  EXPECT_TRUE(installer_->installed.empty());
  EXPECT_TRUE(fs::is_empty(staging_.path()));
  EXPECT_EQ(restarts_, 0);
}

TEST_F(UpdateServiceTest, InstallWithoutCheckAsksForACheck) {
  auto status = service_->install(nullptr);
  ASSERT_FALSE(status);
  EXPECT_EQ(status.error(), "먼저 업데이트 확인을 해주세요.");
  EXPECT_TRUE(http_->requests.empty());
}

TEST_F(UpdateServiceTest, InstallSendsOrderedEventsVerifiesInstallsAndRestarts) {
  // Runs twice, with and without an announced length; each pass is a full check and install, so
  // restarts_ ends at 2.
  for (std::optional<std::uint64_t> length :
       {std::optional<std::uint64_t>(release_.size()), std::optional<std::uint64_t>()}) {
    publish("latest.json", release_manifest("1.6.0"));
    serve_release("1.6.0", length);
    ASSERT_TRUE(
        service_->check(kBase + "latest.json", " http://proxy.corp:8080", VersionRule::newer));
    std::vector<json> events;
    auto status = service_->install([&](const json& event) { events.push_back(event); });
    ASSERT_TRUE(status) << status.error();
    // The download reuses the check's proxy, carries the installer limit (200,000), and has no
    // total timeout.
    EXPECT_EQ(http_->requests.back().proxy, "http://proxy.corp:8080/");
    EXPECT_EQ(http_->requests.back().max_bytes, 200'000u);
    EXPECT_EQ(http_->requests.back().total_timeout, std::nullopt);

    // Exactly four events: started, one progress event per served chunk (20,000 and 30,012), then
    // finished.
    ASSERT_EQ(events.size(), 4u);
    EXPECT_EQ(events[0],
              (json{{"event", "started"},
                    {"data", {{"contentLength", length ? json(*length) : json(nullptr)}}}}));
    EXPECT_EQ(events[1], (json{{"event", "progress"}, {"data", {{"chunkLength", 20'000}}}}));
    EXPECT_EQ(events[2],
              (json{{"event", "progress"}, {"data", {{"chunkLength", release_.size() - 20'000}}}}));
    EXPECT_EQ(events[3], (json{{"event", "finished"}}));
    ASSERT_FALSE(installer_->installed.empty());
    EXPECT_EQ(installer_->installed.back(), release_);
    // A completed install consumes the pending offer.
    EXPECT_FALSE(service_->has_pending());
  }
  EXPECT_EQ(restarts_, 2);
  EXPECT_TRUE(fs::is_empty(staging_.path()));
}

TEST_F(UpdateServiceTest, RollbackInstallsTheOlderRelease) {
  publish("previous.json", release_manifest("1.4.1"));
  serve_release("1.4.1", std::nullopt);
  auto result = service_->check(kBase + "previous.json", "", VersionRule::older);
  ASSERT_TRUE(result && result.value());
  ASSERT_TRUE(service_->install(nullptr));
  // The older rule installs the 1.4.1 file named in previous.json.
  EXPECT_EQ(http_->requests.back().url, kBase + "kestrova-1.4.1");
  EXPECT_EQ(installer_->installed, std::vector<std::string>{release_});
}

TEST_F(UpdateServiceTest, FailedInstallsEmptyTheSlotAndInstallNothing) {
  struct Case {
    const char* name;
    std::function<void(json&)> edit_manifest;
    std::function<void()> edit_server;
    const char* error;
  };
  // Four ways to fail after a good check: a changed byte in the download, an empty signature, a
  // download error, and an installer error.
  std::vector<Case> cases = {
      {"tampered download", [](json&) {},
       [&] { http_->responses[kBase + "kestrova-1.6.0"].chunks[1] += "!"; },
       "업데이트 설치 실패: 서명이 내려받은 파일과 일치하지 않습니다"},
      {"missing signature", [](json& m) { m["platforms"]["linux-x86_64"]["signature"] = ""; },
       [] {}, "업데이트 설치 실패: 서명이 올바르지 않습니다: 서명 파일의 줄 구성 오류"},
      {"download error", [](json&) {},
       [&] {
         http_->responses[kBase + "kestrova-1.6.0"].error = "서버가 오류로 응답했습니다 (HTTP 404)";
       },
       "업데이트 설치 실패: 서버가 오류로 응답했습니다 (HTTP 404)"},
      {"installer fails", [](json&) {}, [&] { installer_->fail_with = "실행할 수 없습니다"; },
       "업데이트 설치 실패: 실행할 수 없습니다"},
  };
  for (const auto& c : cases) {
    // The fakes are shared across cases, so installer state from the previous case is cleared
    // first.
    installer_->fail_with.reset();
    installer_->installed.clear();
    json manifest = release_manifest("1.6.0");
    c.edit_manifest(manifest);
    publish("latest.json", manifest);
    serve_release("1.6.0", release_.size());
    c.edit_server();
    ASSERT_TRUE(service_->check(kBase + "latest.json", "", VersionRule::newer)) << c.name;
    auto status = service_->install(nullptr);
    ASSERT_FALSE(status) << c.name;
    EXPECT_EQ(status.error(), c.error) << c.name;
    // Only the installer-failure case reaches the installer; every other case must stop before
    // anything is installed.
    if (std::string(c.name) != "installer fails") {
      EXPECT_TRUE(installer_->installed.empty()) << c.name;
    }
    // Staging is empty after every failure, so no partial download remains.
    EXPECT_TRUE(fs::is_empty(staging_.path())) << c.name;

    // A failed install also empties the pending slot, so a second attempt asks for a new check.
    auto again = service_->install(nullptr);
    ASSERT_FALSE(again);
    EXPECT_EQ(again.error(), "먼저 업데이트 확인을 해주세요.") << c.name;
  }
  EXPECT_EQ(restarts_, 0);
}

TEST_F(UpdateServiceTest, PageGoneDoesNotStopTheInstallation) {
  publish("latest.json", release_manifest("1.6.0"));
  serve_release("1.6.0", std::nullopt);
  ASSERT_TRUE(service_->check(kBase + "latest.json", "", VersionRule::newer));
  // The event callback throws on every call, as when the page listening for events is gone; the
  // install must still finish and restart.
  auto status = service_->install([](const json&) { throw std::runtime_error("channel closed"); });
  EXPECT_TRUE(status) << status.error();
  EXPECT_EQ(restarts_, 1);
}

}  // namespace
}  // namespace kestrova::update
