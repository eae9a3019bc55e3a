#include "platform/win32/msi_installer.hpp"

#include <gtest/gtest.h>
#include <windows.h>

#include <chrono>
#include <thread>

#include "platform/win32/wide.hpp"
#include "test_support.hpp"

namespace kestrova::update {
namespace {

using kestrova::testing::read_bytes;
using kestrova::testing::TempDir;
using kestrova::testing::write_bytes;
namespace fs = std::filesystem;

// GetModuleFileNameW with nullptr gives this test executable's own path, so the helper is looked
// up in the same folder.
fs::path beside_this_program(const wchar_t* name) {
  wchar_t path[MAX_PATH] = {};
  GetModuleFileNameW(nullptr, path, MAX_PATH);
  return fs::path(path).parent_path() / name;
}

TEST(MsiInstaller, MovesThePackageOutOfStagingAndStartsItPassively) {
  TempDir dir;
  const fs::path updates = dir.path() / L"업데이트";
  const fs::path staging = updates / L".staging";
  fs::create_directories(staging);
  write_bytes(staging / "release.download", "package bytes");
  const fs::path record = dir.path() / "arguments.txt";
  SetEnvironmentVariableW(L"KESTROVA_RECORD_TO", record.c_str());

  MsiInstaller installer(updates, beside_this_program(L"record_arguments.exe"));
  EXPECT_EQ(installer.target(), "windows-x86_64");
  EXPECT_EQ(installer.staging_parent(), updates);
  const Status installed = installer.install(staging / "release.download");
  ASSERT_TRUE(installed) << installed.error();

  const fs::path package = updates / L"Kestrova-update.msi";
  // The download must be moved, not copied: it is gone from staging and the package holds its
  // bytes.
  EXPECT_FALSE(fs::exists(staging / "release.download"));
  EXPECT_EQ(read_bytes(package), "package bytes");
  // The program starts without being waited for, so the test polls for the record up to 200 times
  // 50 ms, ten seconds.
  for (int i = 0; i < 200 && !fs::exists(record); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  const std::string arguments = read_bytes(record);
  const std::string expected_tail =
      " /i \"" + platform::win32::narrow(package.native()) + "\" /passive /norestart";
  ASSERT_GE(arguments.size(), expected_tail.size()) << arguments;
  // Only the tail is compared, since the command line begins with the program path and whatever
  // precedes /i.
  EXPECT_EQ(arguments.substr(arguments.size() - expected_tail.size()), expected_tail);
}

TEST(MsiInstaller, AMissingInstallerProgramFailsInKorean) {
  TempDir dir;
  write_bytes(dir.path() / "release.download", "package bytes");
  MsiInstaller installer(dir.path(), dir.path() / L"없는-msiexec.exe");
  const Status installed = installer.install(dir.path() / "release.download");
  ASSERT_FALSE(installed);
  EXPECT_EQ(installed.error().rfind("설치 프로그램을 시작할 수 없습니다: ", 0), 0u)
      << installed.error();
}

}  // namespace
}  // namespace kestrova::update
