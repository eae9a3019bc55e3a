// The update service against a real HTTPS release server on 127.0.0.1 (a test CA made by the
// server script and handed to the HTTP client) and a real proxy (tinyproxy on loopback).

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <memory>

#include "test_support.hpp"
#include "update/self_replace_installer.hpp"
#include "update/update_service.hpp"

namespace kestrova::update {
namespace {

using namespace testing;
using nlohmann::json;

// Folder of this source file, taken from __FILE__, where release_server.py is looked up.
const fs::path kScripts = fs::path(__FILE__).parent_path();

// The server, proxy, signing key and two signed release files are made once per suite and shared
// by every test; each test gets its own executable folder and service.
class UpdateReleaseServerTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    dir_ = std::make_unique<TempDir>();
    fs::create_directories(dir_->path() / "www");
    // The script gets the folder it serves and a folder for its TLS files; its first output line
    // must be "PORT <n>".
    server_ = std::make_unique<ChildProcess>(
        std::vector<std::string>{"python3", (kScripts / "release_server.py").string(),
                                 (dir_->path() / "www").string(), (dir_->path() / "tls").string()});
    // read_line returns empty after 30 s without a line, which fails the prefix check below.
    std::string line = server_->read_line(std::chrono::seconds(30));
    ASSERT_EQ(line.rfind("PORT ", 0), 0u) << "release server did not start";
    // Both bases use the same TLS port; the http one serves only as an address the service must
    // refuse, directly or as a redirect target.
    base_ = "https://127.0.0.1:" + line.substr(5) + "/";
    http_base_ = "http://127.0.0.1:" + line.substr(5) + "/";

    proxy_port_ = free_port();
    // Only loopback clients may connect; LogLevel Connect records the CONNECT lines that the proxy
    // test searches for.
    write_file(dir_->path() / "tinyproxy.conf",
               "Port " + std::to_string(proxy_port_) +
                   "\nListen 127.0.0.1\nAllow 127.0.0.1\nTimeout 30\nMaxClients 20\n"
                   "LogLevel Connect\nLogFile \"" +
                   (dir_->path() / "tinyproxy.log").string() + "\"\n");
    // -d keeps tinyproxy in the foreground so ChildProcess can kill and reap it.
    proxy_ = std::make_unique<ChildProcess>(std::vector<std::string>{
        "tinyproxy", "-d", "-c", (dir_->path() / "tinyproxy.conf").string()});
    // Polls every 25 ms, at most 200 times (about 5 s), until the proxy accepts connections.
    for (int i = 0; i < 200 && !port_accepts(proxy_port_); ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
    ASSERT_TRUE(port_accepts(proxy_port_)) << "tinyproxy did not start";

    key_ = std::make_unique<SigningKey>(dir_->path() / "key");
    // Each release is a recognisable first line followed by 300,000 '#' bytes, so its size stays
    // under the 1 MiB limit set in make_service.
    for (auto [version, content] :
         {std::pair{"1.6.0", "new program 1.6.0\n"}, std::pair{"1.5.0", "old program 1.5.0\n"}}) {
      fs::path file = dir_->path() / "www" / (std::string("kestrova-") + version);
      write_file(file, content + std::string(300'000, '#'));
      // Signatures are kept by version; publish looks them up here.
      signatures_[version] = key_->sign(file);
    }
  }

  static void TearDownTestSuite() {
    // Processes are stopped before their key and folder are removed.
    proxy_.reset();
    server_.reset();
    key_.reset();
    dir_.reset();
  }

  // Each test starts from a program reading "running program 1.5.3" with mode 0755 in a fresh
  // folder.
  void SetUp() override {
    fs::create_directories(app_.path() / "bin");
    executable_ = app_.path() / "bin" / "kestrova";
    write_file(executable_, "running program 1.5.3");
    fs::permissions(executable_, fs::perms(0755));
    // The client trusts the test CA, so the server certificate verifies; RefusalsAndServerErrors
    // builds one without it.
    service_ = make_service(make_curl_client({(dir_->path() / "tls" / "ca.pem").string()}));
  }

  std::unique_ptr<UpdateService> make_service(std::shared_ptr<HttpClient> http) {
    UpdateConfig config;
    config.current_version = "1.5.3";
    config.public_key = key_->public_key();
    config.max_installer_bytes = 1024 * 1024;
    // The 1 MiB limit and 800 ms stall are small so the endless and stall endpoints fail fast; the
    // expected texts quote these values as "1 MB" and "0.8초".
    config.stall_timeout = std::chrono::milliseconds(800);
    config.request_timeout = std::chrono::seconds(10);
    return std::make_unique<UpdateService>(
        config, std::move(http),
        std::make_shared<SelfReplaceInstaller>(executable_, "linux-x86_64"),
        [this] { ++restarts_; });
  }

  // Writes a manifest into the served folder; `url` is relative to the server.
  static void publish(const std::string& name, const std::string& version, const std::string& url,
                      const std::string& signed_as = "") {
    // signed_as pairs one release's signature with another's file: publish("latest.json", "1.6.0",
    // "kestrova-1.5.0", "1.6.0") serves the 1.5.0 file with the 1.6.0 signature. The Windows entry
    // is always there with a dummy signature.
    json manifest = {{"version", version},
                     {"notes", "릴리스 " + version},
                     {"pub_date", "2026-12-01T09:30:00+09:00"},
                     {"platforms",
                      {{"linux-x86_64",
                        {{"url", base_ + url},
                         {"signature", signatures_[signed_as.empty() ? version : signed_as]}}},
                       {"windows-x86_64", {{"url", base_ + "setup.exe"}, {"signature", "x"}}}}}};
    // The served folder is shared by the whole suite, so each test publishes the manifests it
    // needs before checking.
    write_file(dir_->path() / "www" / name, manifest.dump(2));
  }

  // Kept by the server script in the served folder; equal contents before and after a call prove
  // no request reached the server.
  static std::string requests_log() { return read_file(dir_->path() / "www" / "requests.log"); }

  // The executable's folder holds the executable only: nothing staged is left behind.
  void expect_program(const std::string& starts_with) {
    EXPECT_EQ(read_file(executable_).rfind(starts_with, 0), 0u);
    // Any staged or backup file the installer left in bin would make this list differ.
    std::vector<fs::path> entries(fs::directory_iterator(app_.path() / "bin"), {});
    EXPECT_EQ(entries, std::vector<fs::path>{executable_});
  }

  TempDir app_;
  fs::path executable_;
  std::unique_ptr<UpdateService> service_;
  int restarts_ = 0;

  static inline std::unique_ptr<TempDir> dir_;
  static inline std::unique_ptr<ChildProcess> server_;
  static inline std::unique_ptr<ChildProcess> proxy_;
  static inline std::unique_ptr<SigningKey> key_;
  static inline std::map<std::string, std::string> signatures_;
  static inline std::string base_;
  static inline std::string http_base_;
  static inline int proxy_port_ = 0;
};

TEST_F(UpdateReleaseServerTest, InstallsTheSignedReleaseOverTheExecutableAndRestarts) {
  publish("latest.json", "1.6.0", "kestrova-1.6.0");
  // The address is padded with spaces, which check must trim.
  auto offer = service_->check(" " + base_ + "latest.json ", "", VersionRule::newer);
  ASSERT_TRUE(offer) << offer.error();
  ASSERT_TRUE(offer.value());
  EXPECT_EQ(to_json(*offer.value()), (json{{"version", "1.6.0"},
                                           {"currentVersion", "1.5.3"},
                                           {"notes", "릴리스 1.6.0"},
                                           {"date", "2026-12-01T09:30:00+09:00"},
                                           {"installable", true}}));

  std::vector<json> events;
  auto status = service_->install([&](const json& event) { events.push_back(event); });
  ASSERT_TRUE(status) << status.error();
  // Events must be started with the file's size, then only progress, then finished, and the
  // progress chunk lengths must add up to that size.
  const auto size = fs::file_size(dir_->path() / "www" / "kestrova-1.6.0");
  ASSERT_GE(events.size(), 3u);
  EXPECT_EQ(events.front(), (json{{"event", "started"}, {"data", {{"contentLength", size}}}}));
  EXPECT_EQ(events.back(), (json{{"event", "finished"}}));
  std::uint64_t received = 0;
  for (std::size_t i = 1; i + 1 < events.size(); ++i) {
    ASSERT_EQ(events[i]["event"], "progress");
    received += events[i]["data"]["chunkLength"].get<std::uint64_t>();
  }
  EXPECT_EQ(received, size);
  expect_program("new program 1.6.0");
  // The installed file must still be executable by its owner.
  EXPECT_EQ(fs::status(executable_).permissions() & fs::perms::owner_exec, fs::perms::owner_exec);
  EXPECT_EQ(restarts_, 1);
}

TEST_F(UpdateReleaseServerTest, VersionRulesAndRollbackFromPreviousJson) {
  // latest.json claims 1.5.3, equal to the current version, so neither rule offers it.
  publish("latest.json", "1.5.3", "kestrova-1.6.0", "1.6.0");
  publish("previous.json", "1.5.0", "nolength/kestrova-1.5.0");
  for (auto rule : {VersionRule::newer, VersionRule::older}) {
    auto equal = service_->check(base_ + "latest.json", "", rule);
    ASSERT_TRUE(equal) << equal.error();
    EXPECT_FALSE(equal.value());
  }
  // An older release is not offered under the newer rule.
  auto older_as_update = service_->check(base_ + "previous.json", "", VersionRule::newer);
  ASSERT_TRUE(older_as_update) << older_as_update.error();
  EXPECT_FALSE(older_as_update.value());

  auto rollback = service_->check(base_ + "previous.json", "", VersionRule::older);
  ASSERT_TRUE(rollback && rollback.value());
  EXPECT_EQ(rollback.value()->version, "1.5.0");
  std::vector<json> events;
  auto status = service_->install([&](const json& event) { events.push_back(event); });
  ASSERT_TRUE(status) << status.error();
  // The server announces no size for this one.
  EXPECT_EQ(events.front(), (json{{"event", "started"}, {"data", {{"contentLength", nullptr}}}}));
  expect_program("old program 1.5.0");
}

// A release published for Windows alone: the Linux program finds no update, and nothing fails.
TEST_F(UpdateReleaseServerTest, ManifestForTheOtherPlatformOnlyIsNoUpdate) {
  json manifest = {
      {"version", "1.6.0"},
      {"platforms",
       {{"windows-x86_64", {{"url", base_ + "kestrova-1.6.0.msi"}, {"signature", "x"}}}}}};
  write_file(dir_->path() / "www" / "windows-only.json", manifest.dump());
  // The only entry is for Windows, so the check succeeds with nothing found and leaves nothing
  // pending.
  auto check = service_->check(base_ + "windows-only.json", "", VersionRule::newer);
  ASSERT_TRUE(check) << check.error();
  EXPECT_FALSE(check.value());
  EXPECT_FALSE(service_->has_pending());
}

TEST_F(UpdateReleaseServerTest, EndlessBodiesStopAtTheLimit) {
  // The endless endpoint keeps sending, so the 1 MiB limit ends the check, and later the download.
  auto check = service_->check(base_ + "endless", "", VersionRule::newer);
  ASSERT_FALSE(check);
  EXPECT_EQ(check.error(), "업데이트 확인 실패: 받은 데이터가 한도(1 MB)를 넘어 중단했습니다");

  publish("latest.json", "1.6.0", "endless");
  ASSERT_TRUE(service_->check(base_ + "latest.json", "", VersionRule::newer));
  // No event callback is given; the install must still run and fail cleanly.
  auto status = service_->install(nullptr);
  ASSERT_FALSE(status);
  EXPECT_EQ(status.error(), "업데이트 설치 실패: 받은 데이터가 한도(1 MB)를 넘어 중단했습니다");
  expect_program("running program 1.5.3");
}

TEST_F(UpdateReleaseServerTest, StalledTransfersAreAborted) {
  // stall-headers stops before any response for the check; stall-body stops during the download.
  auto check = service_->check(base_ + "stall-headers", "", VersionRule::newer);
  ASSERT_FALSE(check);
  EXPECT_EQ(check.error(), "업데이트 확인 실패: 0.8초 동안 데이터가 오지 않아 중단했습니다");

  publish("latest.json", "1.6.0", "stall-body");
  ASSERT_TRUE(service_->check(base_ + "latest.json", "", VersionRule::newer));
  auto status = service_->install(nullptr);
  ASSERT_FALSE(status);
  EXPECT_EQ(status.error(), "업데이트 설치 실패: 0.8초 동안 데이터가 오지 않아 중단했습니다");
  expect_program("running program 1.5.3");
}

TEST_F(UpdateReleaseServerTest, RedirectsMustStayOnHttps) {
  publish("latest.json", "1.6.0", "kestrova-1.6.0");
  // An https-to-https redirect is followed.
  auto followed =
      service_->check(base_ + "redirect?to=" + base_ + "latest.json", "", VersionRule::newer);
  ASSERT_TRUE(followed) << followed.error();
  EXPECT_TRUE(followed.value());

  auto refused =
      service_->check(base_ + "redirect?to=" + http_base_ + "latest.json", "", VersionRule::newer);
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error().rfind("업데이트 확인 실패: https가 아닌 주소로는 연결하지 않습니다", 0),
            0u)
      << refused.error();
  // The first check found 1.6.0, and the refused redirect leaves that find in place.
  EXPECT_TRUE(service_->has_pending()) << "a failed check keeps the earlier find";

  // This manifest's download address redirects to plain http, so the refusal comes during install
  // instead.
  publish("latest.json", "1.6.0", "redirect?to=" + http_base_ + "kestrova-1.6.0", "1.6.0");
  ASSERT_TRUE(service_->check(base_ + "latest.json", "", VersionRule::newer));
  auto status = service_->install(nullptr);
  ASSERT_FALSE(status);
  EXPECT_EQ(status.error().rfind("업데이트 설치 실패: https가 아닌 주소로는 연결하지 않습니다", 0),
            0u)
      << status.error();
  expect_program("running program 1.5.3");
}

TEST_F(UpdateReleaseServerTest, CheckAndDownloadGoThroughTheProxy) {
  publish("latest.json", "1.6.0", "kestrova-1.6.0");
  const std::string proxy = "http://127.0.0.1:" + std::to_string(proxy_port_);
  // The proxy is padded with spaces, which check must trim.
  ASSERT_TRUE(service_->check(base_ + "latest.json", "  " + proxy + "  ", VersionRule::newer));
  auto status = service_->install(nullptr);
  ASSERT_TRUE(status) << status.error();
  expect_program("new program 1.6.0");
  std::string log = read_file(dir_->path() / "tinyproxy.log");
  const std::string tunnel = "CONNECT " + base_.substr(8, base_.size() - 9);
  std::size_t first = log.find(tunnel);
  ASSERT_NE(first, std::string::npos) << log;
  // A second CONNECT line shows the download also tunnelled through the proxy.
  EXPECT_NE(log.find(tunnel, first + 1), std::string::npos) << "the download used the proxy too";

  // A proxy that is not there: the check fails and the server sees nothing.
  std::string before = requests_log();
  auto unreachable = service_->check(
      base_ + "latest.json", "http://127.0.0.1:" + std::to_string(free_port()), VersionRule::newer);
  ASSERT_FALSE(unreachable);
  EXPECT_EQ(unreachable.error().rfind("업데이트 확인 실패: ", 0), 0u);
  EXPECT_EQ(requests_log(), before);
}

TEST_F(UpdateReleaseServerTest, RefusalsAndServerErrors) {
  std::string before = requests_log();
  auto plain = service_->check(http_base_ + "latest.json", "", VersionRule::newer);
  ASSERT_FALSE(plain);
  EXPECT_EQ(plain.error(), "업데이트 주소는 https만 허용됩니다.");
  // The plain-http address is refused before the server is contacted.
  EXPECT_EQ(requests_log(), before);

  auto missing = service_->check(base_ + "no-such.json", "", VersionRule::newer);
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error(), "업데이트 확인 실패: 서버가 오류로 응답했습니다 (HTTP 404)");

  // Without the test CA the server is a stranger: the certificate check is on.
  publish("latest.json", "1.6.0", "kestrova-1.6.0");
  auto untrusted =
      make_service(make_curl_client())->check(base_ + "latest.json", "", VersionRule::newer);
  ASSERT_FALSE(untrusted);
  EXPECT_EQ(untrusted.error().rfind("업데이트 확인 실패: ", 0), 0u);

  // A release that does not match its signature is never put in place.
  publish("latest.json", "1.6.0", "kestrova-1.5.0", "1.6.0");
  ASSERT_TRUE(service_->check(base_ + "latest.json", "", VersionRule::newer));
  auto status = service_->install(nullptr);
  ASSERT_FALSE(status);
  EXPECT_EQ(status.error(), "업데이트 설치 실패: 서명이 내려받은 파일과 일치하지 않습니다");
  expect_program("running program 1.5.3");
  EXPECT_EQ(restarts_, 0);
}

}  // namespace
}  // namespace kestrova::update
