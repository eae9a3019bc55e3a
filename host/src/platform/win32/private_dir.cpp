/*
 * Creates a uniquely named folder under a parent, with rights limited to the user, the system and
 * administrators, for staging an update. The PrivateDir removes the folder and everything in it
 * when destroyed.
 */
#include "update/private_dir.hpp"

#include <windows.h>
// after windows.h, which it needs
#include <sddl.h>

#include <random>
#include <string>

#include "platform/win32/wide.hpp"

namespace kestrova::update {

Result<PrivateDir> PrivateDir::create(const std::filesystem::path& parent) {
  auto fail = [](std::string why) {
    return Result<PrivateDir>::failure("임시 폴더를 만들 수 없습니다: " + why);
  };
  // The parent is a folder of the program's own in the user's profile; the first update makes it.
  std::error_code ignored;
  // Errors here are ignored; the attribute check below catches a parent that is still missing.
  std::filesystem::create_directories(parent, ignored);
  const DWORD attributes = GetFileAttributesW(parent.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES)
    return fail(platform::win32::narrow(parent.native()) + ": " +
                platform::win32::last_error_message());
  // A reparse point such as a junction or symbolic link is refused, so the new folder is made in
  // the parent itself.
  if ((attributes & FILE_ATTRIBUTE_DIRECTORY) == 0 ||
      (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
    return fail(platform::win32::narrow(parent.native()) + "은(는) 폴더가 아닙니다");
  }
  // Protected from inherited rights: only this user (the owner), the system and administrators.
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  if (!ConvertStringSecurityDescriptorToSecurityDescriptorW(
          L"D:P(A;OICI;FA;;;OW)(A;OICI;FA;;;SY)(A;OICI;FA;;;BA)", SDDL_REVISION_1, &descriptor,
          nullptr)) {
    return fail(platform::win32::last_error_message());
  }
  SECURITY_ATTRIBUTES security{sizeof(SECURITY_ATTRIBUTES), descriptor, FALSE};
  std::random_device random;
  std::filesystem::path made;
  DWORD error = ERROR_ALREADY_EXISTS;
  // Names come from random_device; only a name clash retries, up to 100 times, while any other
  // error stops at once.
  for (int attempt = 0; attempt < 100 && error == ERROR_ALREADY_EXISTS; ++attempt) {
    made = parent / (L".kestrova-update-" + std::to_wstring(random()));
    error = CreateDirectoryW(made.c_str(), &security) ? ERROR_SUCCESS : GetLastError();
  }
  // The descriptor is applied when the folder is created, so it can be freed before the result is
  // checked.
  LocalFree(descriptor);
  if (error != ERROR_SUCCESS)
    return fail(platform::win32::system_message(error));
  return PrivateDir(std::move(made));
}

// The moved-from path is cleared so its destructor removes nothing.
PrivateDir::PrivateDir(PrivateDir&& other) noexcept : path_(std::move(other.path_)) {
  other.path_.clear();
}

PrivateDir::~PrivateDir() {
  if (path_.empty())
    return;
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

}  // namespace kestrova::update
