/*
 * Replaces the running program's executable with a verified download. ready refuses executables
 * under /usr and folders this user cannot write; install sets mode 0755, flushes the file, renames
 * it over the executable and then flushes the folder.
 */
#include "update/self_replace_installer.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace kestrova::update {

SelfReplaceInstaller::SelfReplaceInstaller(std::filesystem::path executable, std::string target)
    : executable_(std::move(executable)), target_(std::move(target)) {}

Status SelfReplaceInstaller::ready() const {
  if (executable_.string().starts_with("/usr/") ||
      access(executable_.parent_path().c_str(), W_OK) != 0) {
    return failure(
        "이 컴퓨터에는 프로그램이 시스템 패키지(.deb)로 설치되어 있어 프로그램 안에서 업데이트할 "
        "수 없습니다. 다운로드 페이지에서 새 버전의 .deb 파일을 받아 설치해 주세요. 데이터는 "
        "그대로 유지됩니다.");
  }
  return success();
}

Status SelfReplaceInstaller::install(const std::filesystem::path& verified_file) {
  auto fail = [](const std::string& what) { return failure(what + ": " + std::strerror(errno)); };
  int fd = open(verified_file.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0)
    return fail("설치 파일을 열 수 없습니다");
  int chmod_rc = fchmod(fd, 0755);
  int sync_rc = chmod_rc == 0 ? fsync(fd) : -1;
  // close may overwrite errno, so the error from fchmod or fsync is saved and restored for the
  // messages below.
  int saved = errno;
  close(fd);
  errno = saved;
  if (chmod_rc != 0)
    return fail("실행 권한을 줄 수 없습니다");
  if (sync_rc != 0)
    return fail("설치 파일을 디스크에 쓸 수 없습니다");
  // rename replaces the file atomically only within one file system, which is why staging_parent
  // puts the staging folder in the executable's own folder.
  if (rename(verified_file.c_str(), executable_.c_str()) != 0) {
    return fail("프로그램 파일을 바꿀 수 없습니다 (" + executable_.string() + ")");
  }
  // Make the rename itself durable before the restart depends on it.
  int dir = open(executable_.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    fsync(dir);
    close(dir);
  }
  return success();
}

}  // namespace kestrova::update
