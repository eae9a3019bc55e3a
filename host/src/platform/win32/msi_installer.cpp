/*
 * Hands a verified update package to the system's msiexec and returns once the installer process
 * has started, without waiting for it to finish.
 */
#include "platform/win32/msi_installer.hpp"

#include <windows.h>

#include "platform/win32/wide.hpp"

namespace kestrova::update {

using platform::win32::last_error_message;

MsiInstaller::MsiInstaller(std::filesystem::path updates_dir, std::filesystem::path msiexec)
    : updates_dir_(std::move(updates_dir)), msiexec_(std::move(msiexec)) {}

Status MsiInstaller::install(const std::filesystem::path& verified_file) {
  // The staging folder goes when this returns, while the installer still reads the package.
  const std::filesystem::path package = updates_dir_ / L"Kestrova-update.msi";
  // An older package left by an earlier update is replaced; write-through makes the move durable
  // before msiexec reads the file.
  if (!MoveFileExW(verified_file.c_str(), package.c_str(),
                   MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    return failure("설치 파일을 옮길 수 없습니다: " + last_error_message());
  }
  std::wstring command =
      L"\"" + msiexec_.native() + L"\" /i \"" + package.native() + L"\" /passive /norestart";
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  // CreateProcessW may write into the command line, hence the mutable buffer; both handles are
  // closed at once because the process is never waited on.
  if (!CreateProcessW(msiexec_.c_str(), command.data(), nullptr, nullptr, FALSE, 0, nullptr,
                      updates_dir_.c_str(), &startup, &process)) {
    return failure("설치 프로그램을 시작할 수 없습니다: " + last_error_message());
  }
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return success();
}

std::filesystem::path system_msiexec() {
  wchar_t folder[MAX_PATH] = {};
  // The returned length excludes the terminating NUL.
  const UINT length = GetSystemDirectoryW(folder, MAX_PATH);
  return std::filesystem::path(std::wstring(folder, length)) / L"msiexec.exe";
}

}  // namespace kestrova::update
