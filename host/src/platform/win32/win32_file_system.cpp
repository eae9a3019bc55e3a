/*
 * Implements the storage FileSystem interface on Win32 calls, reached through the single instance
 * that system_file_system returns. Opening, renaming and deleting go through retry_while_busy,
 * which retries up to 20 times 50 ms apart (about one second) while another program briefly holds
 * the file. failure_text then turns a busy error into a message naming the likely cause. Handle
 * closes a CreateFileW handle on scope exit unless close was already called. copy_file is built
 * from read_file and write_file, so it holds the whole file in memory.
 */
#include <windows.h>

#include <chrono>
#include <thread>

#include "platform/win32/wide.hpp"
#include "storage/file_system.hpp"

namespace kestrova::storage {

namespace {

using platform::win32::last_error_message;
using platform::win32::narrow;
using platform::win32::system_message;

// A virus scanner or the search indexer opens a file it sees appear for a moment; a write or a
// rename that meets it waits for it a little instead of failing at once.
constexpr int kBusyAttempts = 20;
constexpr std::chrono::milliseconds kBusyPause{50};

// Both codes mean another process has the file open or locked in a conflicting way, which tends to
// pass, unlike a missing file or a lack of rights.
bool is_busy(DWORD error) {
  return error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION;
}

// Runs `call` until it succeeds or fails for a reason other than a busy file. A rename or delete
// over a file that another program has just closed for deletion is refused with access denied
// for a moment, so those calls wait on that as well.
template <typename Call>
DWORD retry_while_busy(Call call, bool access_denied_is_busy = false) {
  // After the last busy attempt the last busy code is returned, so the caller reports a busy file
  // rather than success.
  DWORD error = ERROR_SUCCESS;
  for (int attempt = 0; attempt < kBusyAttempts; ++attempt) {
    if (call())
      return ERROR_SUCCESS;
    // GetLastError is read right after the failing call, before sleep_for or anything else can
    // change it.
    error = GetLastError();
    if (!is_busy(error) && !(access_denied_is_busy && error == ERROR_ACCESS_DENIED))
      return error;
    std::this_thread::sleep_for(kBusyPause);
  }
  return error;
}

// Replacing or deleting a file that another program holds open without sharing deletion is
// refused with "access denied", as a real lack of rights is; asking for the file itself tells the
// two apart.
bool held_by_another_program(const fs::path& file) {
  // DELETE access with every share flag conflicts only with an opener that did not share deletion.
  // A sharing violation here therefore points to another program, while success or any other error
  // leaves the access denial as a rights problem.
  HANDLE handle =
      CreateFileW(file.c_str(), DELETE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                  nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle != INVALID_HANDLE_VALUE) {
    CloseHandle(handle);
    return false;
  }
  return GetLastError() == ERROR_SHARING_VIOLATION;
}

std::string failure_text(DWORD error) {
  if (is_busy(error)) {
    return "다른 프로그램(백신 또는 검색 색인)이 파일을 쓰고 있습니다. 잠시 후 다시 시도해 주세요. "
           "(" +
           system_message(error) + ")";
  }
  return system_message(error);
}

class Handle {
 public:
  explicit Handle(HANDLE handle) : handle_(handle) {}
  ~Handle() {
    if (valid())
      CloseHandle(handle_);
  }
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
  HANDLE get() const { return handle_; }
  // INVALID_HANDLE_VALUE, not null, marks no handle, matching what CreateFileW returns on failure.
  bool valid() const { return handle_ != INVALID_HANDLE_VALUE; }
  // Closes now and reports the result.
  bool close() { return CloseHandle(std::exchange(handle_, INVALID_HANDLE_VALUE)) != 0; }

 private:
  HANDLE handle_;
};

// Access, share mode and disposition go straight to CreateFileW inside the retry, so a sharing
// violation is waited on.
HANDLE open_file(const fs::path& file, DWORD access, DWORD share, DWORD disposition) {
  HANDLE handle = INVALID_HANDLE_VALUE;
  const DWORD error = retry_while_busy([&] {
    handle = CreateFileW(file.c_str(), access, share, nullptr, disposition, FILE_ATTRIBUTE_NORMAL,
                         nullptr);
    return handle != INVALID_HANDLE_VALUE;
  });
  // The error is stored back as the last error, so callers read it with GetLastError as after a
  // plain CreateFileW; on success it is ERROR_SUCCESS.
  SetLastError(error);
  return handle;
}

class Win32FileSystem final : public FileSystem {
 public:
  Status create_directories(const fs::path& dir) override {
    std::error_code error;
    fs::create_directories(dir, error);
    if (error)
      return failure(error.message());
    // The directory check catches a path that exists but is not a directory, which is reported
    // with ERROR_DIRECTORY's text.
    if (!fs::is_directory(dir, error))
      return failure(system_message(ERROR_DIRECTORY));
    return success();
  }

  bool exists(const fs::path& path) override {
    // Any readable attribute counts, so a directory exists as much as a file, and a failure for
    // any reason, not only absence, reads as false.
    return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
  }

  Result<std::optional<std::string>> read_file(const fs::path& file) override {
    using Read = Result<std::optional<std::string>>;
    // FILE_SHARE_DELETE lets another program rename or delete the file while it is read, but
    // writers are refused.
    Handle handle(
        open_file(file, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE, OPEN_EXISTING));
    if (!handle.valid()) {
      const DWORD error = GetLastError();
      // A missing file or folder gives an empty optional, not a failure, so callers can tell an
      // absent file from an unreadable one.
      if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND)
        return Read(std::nullopt);
      return Read::failure(failure_text(error));
    }
    std::string bytes;
    char buffer[65536];
    for (;;) {
      DWORD count = 0;
      if (!ReadFile(handle.get(), buffer, sizeof buffer, &count, nullptr))
        return Read::failure(last_error_message());
      // ReadFile reports zero bytes at end of file, which ends the loop.
      if (count == 0)
        break;
      bytes.append(buffer, count);
    }
    return Read(std::optional<std::string>(std::move(bytes)));
  }

  std::optional<WriteFailure> write_file(const fs::path& file, std::string_view bytes) override {
    // CREATE_ALWAYS truncates an existing file, and share mode 0 keeps readers out until the
    // handle is closed.
    Handle handle(open_file(file, GENERIC_WRITE, 0, CREATE_ALWAYS));
    if (!handle.valid())
      return WriteFailure{WriteStep::create, failure_text(GetLastError())};
    while (!bytes.empty()) {
      const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1 << 20));
      DWORD count = 0;
      if (!WriteFile(handle.get(), bytes.data(), chunk, &count, nullptr))
        return WriteFailure{WriteStep::write, last_error_message()};
      bytes.remove_prefix(count);
    }
    // The handle is closed explicitly so a close error is reported as the flush step; the
    // destructor then sees an invalid handle and does nothing.
    if (!FlushFileBuffers(handle.get()) || !handle.close())
      return WriteFailure{WriteStep::flush, last_error_message()};
    return std::nullopt;
  }

  Status rename_replace(const fs::path& from, const fs::path& to) override {
    // Access denied counts as busy here too, since a target just closed for deletion refuses
    // replacement for a moment.
    const DWORD error = retry_while_busy(
        [&] {
          return MoveFileExW(from.c_str(), to.c_str(),
                             MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
        },
        true);
    // Once the retries are over, access denied is reported as a busy file only if the target
    // itself is held open without delete sharing; otherwise it stays a rights error.
    if (error == ERROR_ACCESS_DENIED && held_by_another_program(to))
      return failure(failure_text(ERROR_SHARING_VIOLATION));
    if (error != ERROR_SUCCESS)
      return failure(failure_text(error));
    return success();
  }

  Status copy_file(const fs::path& from, const fs::path& to) override {
    // The copy goes through write_file, so it truncates the destination and waits on busy files
    // like any other write.
    auto bytes = read_file(from);
    if (!bytes)
      return failure(bytes.error());
    // read_file's empty optional means the source is missing, which is a failure for a copy.
    if (!bytes.value())
      return failure(system_message(ERROR_FILE_NOT_FOUND));
    if (auto failed = write_file(to, *bytes.value()))
      return failure(failed->error);
    return success();
  }

  Result<std::vector<std::string>> list_names(const fs::path& dir) override {
    using List = Result<std::vector<std::string>>;
    WIN32_FIND_DATAW entry;
    // A failing FindFirstFileW, such as for a missing folder, gives a failure rather than an empty
    // list.
    HANDLE search = FindFirstFileW((dir / L"*").c_str(), &entry);
    if (search == INVALID_HANDLE_VALUE)
      return List::failure(last_error_message());
    std::vector<std::string> names;
    do {
      const std::wstring_view name = entry.cFileName;
      if (name != L"." && name != L"..")
        names.push_back(narrow(name));
    } while (FindNextFileW(search, &entry));
    // The error is read before FindClose can change it. ERROR_NO_MORE_FILES means the listing is
    // complete; any other code means it stopped early.
    const DWORD error = GetLastError();
    FindClose(search);
    if (error != ERROR_NO_MORE_FILES)
      return List::failure(system_message(error));
    return names;
  }

  Result<bool> remove_file(const fs::path& file) override {
    const DWORD attributes = GetFileAttributesW(file.c_str());
    // A directory is refused up front with the text DeleteFileW would give, so it never reaches
    // the held-by-another-program check below.
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
      return Result<bool>::failure(system_message(ERROR_ACCESS_DENIED));  // as DeleteFileW says
    const DWORD error = retry_while_busy([&] { return DeleteFileW(file.c_str()) != 0; }, true);
    // Deleting something absent is not an error: false says nothing was removed, true that a file
    // was.
    if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND)
      return false;
    if (error == ERROR_ACCESS_DENIED && held_by_another_program(file))
      return Result<bool>::failure(failure_text(ERROR_SHARING_VIOLATION));
    if (error != ERROR_SUCCESS)
      return Result<bool>::failure(failure_text(error));
    return true;
  }

  // MOVEFILE_WRITE_THROUGH returns only once the rename is on the disk.
  Status sync_directory(const fs::path&) override { return success(); }
};

}  // namespace

FileSystem& system_file_system() {
  // The function-local static is built on the first call and shared by every caller.
  static Win32FileSystem instance;
  return instance;
}

}  // namespace kestrova::storage
