/*
 * Writes a downloaded file to disk and hashes it afterwards. StagedFile holds a Win32 handle as an
 * integer, with -1 meaning none. create opens a file that must not already exist, write may be
 * called any number of times, and finish flushes and closes it, after which the destructor has
 * nothing left to close. hash_staged_file reopens the finished file by path for reading, refuses a
 * directory or a reparse point, and feeds it to FileHasher in 64 KiB blocks.
 */
#include "update/staged_file.hpp"

#include <windows.h>

#include <string>
#include <utility>

#include "platform/win32/wide.hpp"

namespace kestrova::update {
namespace {

// Appends the system's text for the thread's last error, so it must be called before any other
// Win32 call can change that error.
std::string system_error(const std::string& what) {
  return what + ": " + platform::win32::last_error_message();
}

HANDLE as_handle(std::intptr_t handle) {
  return reinterpret_cast<HANDLE>(handle);
}

}  // namespace

// CREATE_NEW fails if the path already exists, and share mode 0 keeps every other opener out until
// the handle is closed.
Result<StagedFile> StagedFile::create(const std::filesystem::path& path) {
  HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE)
    return Result<StagedFile>::failure(system_error("내려받을 파일을 만들 수 없습니다"));
  return StagedFile(reinterpret_cast<std::intptr_t>(file));
}

// The moved-from object is left holding -1, so only one of the two ever closes the handle.
StagedFile::StagedFile(StagedFile&& other) noexcept : handle_(std::exchange(other.handle_, -1)) {}

StagedFile::~StagedFile() {
  if (handle_ != -1)
    CloseHandle(as_handle(handle_));
}

Status StagedFile::write(std::string_view bytes) {
  while (!bytes.empty()) {
    // WriteFile takes a DWORD length, so chunks are capped at 1 MiB (1 << 20 bytes); a 3 MiB view
    // takes three calls.
    const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1 << 20));
    DWORD written = 0;
    if (!WriteFile(as_handle(handle_), bytes.data(), chunk, &written, nullptr))
      return failure(system_error("내려받은 파일을 쓸 수 없습니다"));
    // WriteFile may report fewer bytes than asked; only those are dropped, and the rest goes out
    // on the next pass.
    bytes.remove_prefix(written);
  }
  return success();
}

Status StagedFile::finish() {
  // The handle is taken out first, so the destructor will not close it a second time, whatever the
  // outcome below.
  HANDLE file = as_handle(std::exchange(handle_, -1));
  const bool flushed = FlushFileBuffers(file) != 0;
  // CloseHandle may overwrite the last error, so the flush error is saved here and restored below
  // for system_error to report.
  const DWORD error = GetLastError();
  const bool closed = CloseHandle(file) != 0;
  if (!flushed)
    SetLastError(error);
  if (!flushed || !closed)
    return failure(system_error("내려받은 파일을 쓸 수 없습니다"));
  return success();
}

Result<FileHash> hash_staged_file(const std::filesystem::path& path) {
  // Opened without following a link and without sharing writes: nobody changes the bytes while
  // they are hashed.
  HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                            FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (file == INVALID_HANDLE_VALUE)
    return Result<FileHash>::failure(system_error("내려받은 파일을 열 수 없습니다"));
  BY_HANDLE_FILE_INFORMATION info{};
  // The attributes come from the open handle, so they describe the very file that is about to be
  // read, not whatever the path names later.
  if (!GetFileInformationByHandle(file, &info) ||
      (info.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) != 0) {
    CloseHandle(file);
    return Result<FileHash>::failure("내려받은 파일이 바뀌었습니다");
  }
  FileHasher hasher;
  std::string buffer(1 << 16, '\0');
  for (;;) {
    DWORD count = 0;
    if (!ReadFile(file, buffer.data(), static_cast<DWORD>(buffer.size()), &count, nullptr)) {
      // The failure text is built before CloseHandle, so it carries ReadFile's error rather than
      // the close's.
      auto failed = Result<FileHash>::failure(system_error("내려받은 파일을 읽을 수 없습니다"));
      CloseHandle(file);
      return failed;
    }
    if (count == 0)
      break;
    hasher.update(std::string_view(buffer.data(), count));
  }
  CloseHandle(file);
  return hasher.finish();
}

}  // namespace kestrova::update
