/*
 * Creates a uniquely named staging folder under a parent that passes an ownership check. It then
 * confirms with lstat that what mkdtemp made is a real folder owned by this user with no group or
 * other permission bits, and removes it recursively when the owning object is destroyed. A
 * moved-from object has an empty path, so only one destructor removes the folder.
 */
#include "update/private_dir.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

namespace kestrova::update {

Result<PrivateDir> PrivateDir::create(const std::filesystem::path& parent) {
  auto fail = [](std::string why) {
    return Result<PrivateDir>::failure("임시 폴더를 만들 수 없습니다: " + why);
  };
  struct stat info {};
  if (lstat(parent.c_str(), &info) != 0)
    return fail(parent.string() + ": " + std::strerror(errno));
  if (!S_ISDIR(info.st_mode))
    return fail(parent.string() + "은(는) 폴더가 아닙니다");
  bool trusted_owner = info.st_uid == geteuid() || info.st_uid == 0;
  bool others_write = (info.st_mode & (S_IWGRP | S_IWOTH)) != 0;
  // A parent writable by group or others is accepted only when its sticky bit is set, since then
  // other users cannot rename or delete this user's entries in it.
  if (!trusted_owner || (others_write && (info.st_mode & S_ISVTX) == 0)) {
    return fail(parent.string() + "은(는) 다른 사용자도 쓸 수 있는 폴더입니다");
  }
  std::string pattern = (parent / ".kestrova-update-XXXXXX").string();
  std::vector<char> buffer(pattern.begin(), pattern.end());
  buffer.push_back('\0');
  if (mkdtemp(buffer.data()) == nullptr)
    return fail(std::strerror(errno));
  std::filesystem::path made(buffer.data());
  if (lstat(made.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != geteuid() ||
      (info.st_mode & 077) != 0) {
    std::error_code ignored;
    std::filesystem::remove_all(made, ignored);
    return fail(made.string() + "의 권한이 올바르지 않습니다");
  }
  return PrivateDir(std::move(made));
}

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
