/*
 * Tests the commands that the page sends to the host. They are registered on a Router together
 * with a FakePlatform, the FaultyFileSystem and a fixed clock. The router hands its work to the
 * platform's main-thread queue. call() dispatches a command and pumps that queue on the test
 * thread until the one answer arrives. Each test checks a command's JSON arguments, result or
 * exact error text: storage read, write and remove, app_info, open_data_dir, open_external,
 * print_page, and save_file with its Base64 decoding, dialog and write.
 */
#include "commands/host_commands.hpp"

#include <gtest/gtest.h>

#include <sstream>
#include <thread>

#include "config/app_config.hpp"
#include "faulty_file_system.hpp"
#include "test_support.hpp"

namespace kestrova::commands {
namespace {

namespace fs = std::filesystem;
using testing::FakePlatform;
using testing::FaultyFileSystem;
using testing::read_bytes;
using testing::TempDir;
using testing::write_bytes;

class FixedClock : public util::Clock {
 public:
  util::LocalDate today() const override { return {2026, 12, 14}; }
};

class HostCommandsTest : public ::testing::Test {
 protected:
  TempDir home;
  FakePlatform platform{home.path()};
  FaultyFileSystem files;
  FixedClock clock;
  std::ostringstream errors;
  // Tasks posted to the main thread only run when the test pumps the platform, which keeps every
  // command's work on this thread.
  Router router{[this](std::function<void()> task) { platform.post_to_main(std::move(task)); }};

  // Registration runs after every member is constructed, since the commands hold onto the
  // platform, clock, files and errors.
  void SetUp() override { register_host_commands(router, platform, clock, files, errors); }

  // Data lives under home/xdg-data for the FakePlatform built on home.
  fs::path data() const { return home.path() / "xdg-data" / "com.kestrova.app" / "data"; }

  // Sends a command as the page would and waits for its one answer on this (window) thread.
  Result<Json> call(const std::string& name, const Json& args) {
    // The answer is captured by reference. If it never comes, a failure is recorded and "no
    // answer" is returned so the test can go on.
    std::optional<Result<Json>> answer;
    router.dispatch(name, args, {}, [&](const Result<Json>& result) { answer = result; });
    EXPECT_TRUE(platform.pump_until([&] { return answer.has_value(); })) << name << " hangs";
    return answer.value_or(Result<Json>::failure("no answer"));
  }

  // Sends the four arguments save_file needs. On an error it fails the test and returns a null
  // Json.
  Json save(const std::string& base64, const std::string& default_name = "표_20261214_0930.xlsx") {
    auto result = call("save_file", {{"defaultName", default_name},
                                     {"base64", base64},
                                     {"filterName", "Excel 통합 문서"},
                                     {"ext", "xlsx"}});
    EXPECT_TRUE(result) << result.error();
    return result ? result.value() : Json();
  }
};

// Each command name the page may send must be known to the router.
TEST_F(HostCommandsTest, EveryCommandOfTheInterfaceIsRegistered) {
  for (const char* name : {"storage_read", "storage_write", "storage_remove", "open_data_dir",
                           "open_external", "save_file", "app_info", "print_page"}) {
    EXPECT_TRUE(router.has(name)) << name;
  }
}

// A missing file reads as null, write and remove return null, the store's name error passes
// through, and a write without backup is refused with a message naming the command.
TEST_F(HostCommandsTest, StorageCommandsRoundTripThroughTheRouter) {
  EXPECT_EQ(call("storage_read", {{"name", "settings.json"}}).value(), Json(nullptr));
  EXPECT_EQ(call("storage_write",
                 {{"name", "settings.json"}, {"content", "{\"단위\":\"t\"}"}, {"backup", true}})
                .value(),
            Json(nullptr));
  EXPECT_EQ(read_bytes(data() / "settings.json"), "{\"단위\":\"t\"}");
  EXPECT_EQ(call("storage_read", {{"name", "settings.json"}}).value(), Json("{\"단위\":\"t\"}"));
  EXPECT_EQ(call("storage_remove", {{"name", "settings.json"}}).value(), Json(nullptr));
  EXPECT_FALSE(fs::exists(data() / "settings.json"));
  EXPECT_EQ(call("storage_read", {{"name", "../x"}}).error(), "잘못된 파일 이름: ../x");
  EXPECT_EQ(call("storage_write", {{"name", "a.json"}, {"content", "x"}}).error(),
            "storage_write 명령에 backup 인수가 없습니다.");
}

// dataDir is the full path of the data folder, which app_info also creates.
TEST_F(HostCommandsTest, AppInfoCreatesAndReportsTheDataDirectory) {
  auto info = call("app_info", Json::object());
  ASSERT_TRUE(info) << info.error();
  EXPECT_EQ(info.value()["version"], std::string(config::version));
  EXPECT_EQ(info.value()["defaultUpdateUrl"], std::string(config::default_update_url));
  EXPECT_EQ(info.value()["dataDir"], data().string());
  EXPECT_TRUE(fs::is_directory(data()));
}

// Every create_directories call fails here, so both commands return the system text and no folder
// is ever opened.
TEST_F(HostCommandsTest, DataDirectoryFailureFailsAppInfoAndOpenDataDir) {
  files.fault = [](const std::string& op, const fs::path&) -> std::optional<std::string> {
    if (op == "create_directories") {
      return "Permission denied";
    }
    return std::nullopt;
  };
  EXPECT_EQ(call("app_info", Json::object()).error(), "Permission denied");
  EXPECT_EQ(call("open_data_dir", Json::object()).error(), "Permission denied");
  EXPECT_TRUE(platform.opened_folders.empty());
}

TEST_F(HostCommandsTest, OpenDataDirShowsTheCreatedFolder) {
  EXPECT_EQ(call("open_data_dir", nullptr).value(), Json(nullptr));
  ASSERT_EQ(platform.opened_folders.size(), 1u);
  EXPECT_EQ(platform.opened_folders[0], data());
  EXPECT_TRUE(fs::is_directory(data()));

  // The platform's failure text is returned as the command's error.
  platform.open_result = failure("xdg-open: no method available");
  EXPECT_EQ(call("open_data_dir", nullptr).error(), "xdg-open: no method available");
}

// The fake platform has no print dialog, so the command fails with this text.
TEST_F(HostCommandsTest, PrintPageReportsABackendWithoutAPrintDialog) {
  EXPECT_EQ(call("print_page", nullptr).error(), "인쇄 창을 열 수 없습니다.");
}

// The scheme is matched without regard to case, and the recorded address comes out in lower case.
// Refused addresses never reach the platform, so exactly one address is recorded.
TEST_F(HostCommandsTest, OpenExternalHandsOnlyHttpAddressesToTheSystem) {
  EXPECT_EQ(call("open_external", {{"url", "HTTPS://Example.com/releases/"}}).value(),
            Json(nullptr));
  for (const char* refused :
       {"ftp://example.com/", "file:///etc/passwd", "example.com", "javascript:alert(1)"}) {
    EXPECT_FALSE(call("open_external", {{"url", refused}})) << refused;
  }
  EXPECT_EQ(call("open_external", {{"url", "ftp://example.com/"}}).error(),
            "http(s) 주소만 열 수 있습니다.");
  EXPECT_EQ(platform.opened_urls, std::vector<std::string>{"https://example.com/releases/"});

  platform.open_result = failure("xdg-open failed");
  EXPECT_EQ(call("open_external", {{"url", "https://example.com"}}).error(), "xdg-open failed");
}

// The existing file is longer than the new bytes, and reading back exactly six bytes shows it was
// fully replaced. The dialog gets the given name, filter and extension, starts in home/Documents,
// and runs on the test thread, which stands for the window thread.
TEST_F(HostCommandsTest, SaveFileAsksOnTheWindowThreadAndWritesTheDecodedBytes) {
  fs::create_directories(home.path() / "Documents");
  const fs::path target = home.path() / "Documents" / "표.xlsx";
  write_bytes(target, "an older and longer file that must be replaced");
  platform.dialog_answer = target;

  EXPECT_EQ(save("UEsDBAA/"), Json(target.string()));
  EXPECT_EQ(read_bytes(target), std::string("PK\x03\x04\x00\x3f", 6));
  ASSERT_EQ(platform.dialog_requests.size(), 1u);
  const auto& request = platform.dialog_requests[0];
  EXPECT_EQ(request.default_name, "표_20261214_0930.xlsx");
  EXPECT_EQ(request.filter_name, "Excel 통합 문서");
  EXPECT_EQ(request.ext, "xlsx");
  EXPECT_EQ(request.start_dir, home.path() / "Documents");
  EXPECT_EQ(platform.dialog_thread, std::this_thread::get_id());
}

// An empty Base64 text still creates the chosen file, with zero bytes.
TEST_F(HostCommandsTest, SaveFileOfNoBytesWritesAnEmptyFile) {
  platform.dialog_answer = home.path() / "empty.json";
  EXPECT_EQ(save(""), Json((home.path() / "empty.json").string()));
  EXPECT_TRUE(fs::exists(home.path() / "empty.json"));
  EXPECT_EQ(fs::file_size(home.path() / "empty.json"), 0u);
}

// Cancelling returns null after one dialog, and no write_file call appears in the log.
TEST_F(HostCommandsTest, CancelledSaveIsNullAndWritesNothing) {
  platform.dialog_answer = std::nullopt;
  EXPECT_EQ(save("Zm9v"), Json(nullptr));
  EXPECT_EQ(platform.dialog_requests.size(), 1u);
  for (const auto& line : files.log()) {
    EXPECT_FALSE(line.starts_with("write_file")) << line;
  }
}

// Decoding comes before the dialog: the space is the 5th character of the Base64 text, so the
// error names that position and no dialog is opened.
TEST_F(HostCommandsTest, MalformedBase64FailsBeforeAnyDialog) {
  auto result = call("save_file", {{"defaultName", "a.png"},
                                   {"base64", "iVBO Rw=="},
                                   {"filterName", "PNG 이미지"},
                                   {"ext", "png"}});
  EXPECT_EQ(result.error(), "Base64 해독 실패: 5번째 문자가 Base64 문자가 아닙니다.");
  EXPECT_TRUE(platform.dialog_requests.empty());
}

// Failing to create the chosen file is returned with the save prefix followed by the system text.
TEST_F(HostCommandsTest, UnwritableChoiceFailsWithTheSaveText) {
  platform.dialog_answer = home.path() / "locked.xlsx";
  files.fault = [](const std::string& op, const fs::path&) -> std::optional<std::string> {
    return op == "write_file:create" ? std::optional<std::string>("Permission denied")
                                     : std::nullopt;
  };
  auto result = call("save_file", {{"defaultName", "a.xlsx"},
                                   {"base64", "Zm9v"},
                                   {"filterName", "Excel 파일"},
                                   {"ext", "xlsx"}});
  EXPECT_EQ(result.error(), "파일 저장 실패: Permission denied");
}

}  // namespace
}  // namespace kestrova::commands
