/*
 * Writes the downloaded release to a new file opened with O_EXCL and O_NOFOLLOW, then flushes and
 * closes it in finish. hash_staged_file reopens it read-only and hashes its bytes through
 * FileHasher. The handle is kept as an integer that is -1 once the file is closed or moved out, so
 * the destructor closes only a live descriptor.
 */
#include "update/staged_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <utility>

namespace kestrova::update {
namespace {

// Closes the descriptor on every path out.
class Fd {
 public:
  explicit Fd(int fd) : fd_(fd) {}
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  ~Fd() {
    if (fd_ >= 0)
      close(fd_);
  }
  int get() const { return fd_; }

 private:
  int fd_;
};

std::string system_error(const std::string& what) {
  return what + ": " + std::strerror(errno);
}

}  // namespace

Result<StagedFile> StagedFile::create(const std::filesystem::path& path) {
  // O_CREAT with O_EXCL fails if anything, a link included, already has the name, and mode 0600
  // keeps the file to this user.
  int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0)
    return Result<StagedFile>::failure(system_error("내려받을 파일을 만들 수 없습니다"));
  return StagedFile(fd);
}

StagedFile::StagedFile(StagedFile&& other) noexcept : handle_(std::exchange(other.handle_, -1)) {}

StagedFile::~StagedFile() {
  if (handle_ >= 0)
    close(static_cast<int>(handle_));
}

Status StagedFile::write(std::string_view bytes) {
  while (!bytes.empty()) {
    // write may accept only part of the bytes, so the view is shortened by n and the loop repeats;
    // EINTR retries without losing progress.
    ssize_t n = ::write(static_cast<int>(handle_), bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR)
      continue;
    if (n < 0)
      return failure(system_error("내려받은 파일을 쓸 수 없습니다"));
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return success();
}

Status StagedFile::finish() {
  // The handle is cleared before fsync, so the destructor never closes the descriptor a second
  // time, whether fsync or close fails.
  const int fd = static_cast<int>(std::exchange(handle_, -1));
  if (fsync(fd) != 0) {
    const int saved = errno;
    close(fd);
    errno = saved;
    return failure(system_error("내려받은 파일을 쓸 수 없습니다"));
  }
  if (close(fd) != 0)
    return failure(system_error("내려받은 파일을 쓸 수 없습니다"));
  return success();
}

Result<FileHash> hash_staged_file(const std::filesystem::path& path) {
  Fd fd(open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
  if (fd.get() < 0)
    return Result<FileHash>::failure(system_error("내려받은 파일을 열 수 없습니다"));
  struct stat info {};
  // A path that is no longer a regular file owned by this user is refused before any byte is
  // hashed.
  if (fstat(fd.get(), &info) != 0 || !S_ISREG(info.st_mode) || info.st_uid != geteuid()) {
    return Result<FileHash>::failure("내려받은 파일이 바뀌었습니다");
  }
  FileHasher hasher;
  std::string buffer(1 << 16, '\0');
  while (true) {
    ssize_t n = read(fd.get(), buffer.data(), buffer.size());
    if (n < 0 && errno == EINTR)
      continue;
    if (n < 0)
      return Result<FileHash>::failure(system_error("내려받은 파일을 읽을 수 없습니다"));
    if (n == 0)
      break;
    hasher.update(std::string_view(buffer.data(), static_cast<std::size_t>(n)));
  }
  return hasher.finish();
}

}  // namespace kestrova::update
