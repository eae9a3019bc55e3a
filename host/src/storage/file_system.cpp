/*
 * Implements the FileSystem interface on POSIX calls and std::filesystem, and hands back the
 * system's own error texts through Status and Result. A scope guard, Descriptor, closes each
 * opened descriptor on every return path. write_file closes its descriptor itself, so that an
 * error reported by close still reaches the caller. copy_file is built from read_file and
 * write_file, so a copy is read whole into memory and flushed like any other write. One instance,
 * reached through system_file_system(), serves the whole program.
 */
#include "storage/file_system.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>

namespace kestrova::storage {

namespace {

// Turns an errno value such as ENOENT into the system's message for it.
std::string system_text(int error) {
  return std::generic_category().message(error);
}

// Closes the descriptor on every path out of a function.
class Descriptor {
 public:
  // Takes ownership of the number; a negative value from a failed open is held but never closed.
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0) {
      ::close(fd_);
    }
  }
  // Copying is deleted so that one descriptor can never be closed twice.
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int get() const { return fd_; }
  bool valid() const { return fd_ >= 0; }
  // Closes now and reports the result, which can carry a late write error.
  int close() {
    const int result = ::close(fd_);
    // After an explicit close the guard holds -1, so the destructor does not close a number that a
    // later open may already have reused.
    fd_ = -1;
    return result;
  }

 private:
  int fd_;
};

class PosixFileSystem final : public FileSystem {
 public:
  Status create_directories(const fs::path& dir) override {
    std::error_code error;
    // The error_code overloads make failures come back as texts instead of exceptions.
    fs::create_directories(dir, error);
    if (error) {
      return failure(error.message());
    }
    // Catches a path that exists but is not a folder and reports it with the ENOTDIR text.
    if (!fs::is_directory(dir, error)) {
      return failure(system_text(ENOTDIR));
    }
    return success();
  }

  bool exists(const fs::path& path) override {
    std::error_code error;
    // Any error while checking, such as a parent that cannot be searched, counts as not existing.
    return fs::exists(path, error);
  }

  Result<std::optional<std::string>> read_file(const fs::path& file) override {
    using Read = Result<std::optional<std::string>>;
    Descriptor fd(::open(file.c_str(), O_RDONLY | O_CLOEXEC));
    if (!fd.valid()) {
      // A missing file is not an error: the caller gets an empty optional, while every other open
      // failure carries its errno text.
      if (errno == ENOENT) {
        return Read(std::nullopt);
      }
      return Read::failure(system_text(errno));
    }
    std::string bytes;
    char buffer[65536];
    for (;;) {
      // The read is retried on EINTR, and a count of 0 means end of file, so the loop collects the
      // whole file in 64 KiB steps.
      const ssize_t count = ::read(fd.get(), buffer, sizeof buffer);
      if (count < 0) {
        if (errno == EINTR) {
          continue;
        }
        return Read::failure(system_text(errno));
      }
      if (count == 0) {
        break;
      }
      bytes.append(buffer, static_cast<std::size_t>(count));
    }
    return Read(std::optional<std::string>(std::move(bytes)));
  }

  std::optional<WriteFailure> write_file(const fs::path& file, std::string_view bytes) override {
    // O_TRUNC empties an existing file before writing; the 0666 mode is narrowed by the process
    // umask.
    Descriptor fd(::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666));
    if (!fd.valid()) {
      return WriteFailure{WriteStep::create, system_text(errno)};
    }
    while (!bytes.empty()) {
      // A short write removes only the written prefix, so the loop goes on until every byte is
      // accepted.
      const ssize_t count = ::write(fd.get(), bytes.data(), bytes.size());
      if (count < 0) {
        if (errno == EINTR) {
          continue;
        }
        return WriteFailure{WriteStep::write, system_text(errno)};
      }
      bytes.remove_prefix(static_cast<std::size_t>(count));
    }
    // fsync before close makes a disk that failed to keep the data show up as the flush step.
    if (::fsync(fd.get()) != 0) {
      return WriteFailure{WriteStep::flush, system_text(errno)};
    }
    // Closing here rather than in the destructor lets an error reported by close also come back as
    // a flush failure.
    if (fd.close() != 0) {
      return WriteFailure{WriteStep::flush, system_text(errno)};
    }
    return std::nullopt;
  }

  Status rename_replace(const fs::path& from, const fs::path& to) override {
    // rename replaces an existing `to` atomically when both paths lie on the same file system;
    // across file systems it fails with EXDEV.
    if (::rename(from.c_str(), to.c_str()) != 0) {
      return failure(system_text(errno));
    }
    return success();
  }

  Status copy_file(const fs::path& from, const fs::path& to) override {
    auto bytes = read_file(from);
    if (!bytes) {
      return failure(bytes.error());
    }
    // The read succeeded but the source does not exist, which a copy cannot accept, so it fails
    // with the ENOENT text.
    if (!bytes.value()) {
      return failure(system_text(ENOENT));
    }
    // Which write step failed is dropped here; only the system text reaches the caller.
    if (auto failed = write_file(to, *bytes.value())) {
      return failure(failed->error);
    }
    return success();
  }

  Result<std::vector<std::string>> list_names(const fs::path& dir) override {
    using List = Result<std::vector<std::string>>;
    std::error_code error;
    fs::directory_iterator it(dir, error);
    if (error) {
      return List::failure(error.message());
    }
    std::vector<std::string> names;
    // The iterator never yields "." or "..". An error from increment is checked after the loop, so
    // a listing that broke off fails as a whole.
    for (; it != fs::directory_iterator(); it.increment(error)) {
      names.push_back(it->path().filename().native());
    }
    if (error) {
      return List::failure(error.message());
    }
    return names;
  }

  Result<bool> remove_file(const fs::path& file) override {
    // unlink fails on a folder. ENOENT gives false, so deleting the same file twice is not an
    // error.
    if (::unlink(file.c_str()) != 0) {
      if (errno == ENOENT) {
        return false;
      }
      return Result<bool>::failure(system_text(errno));
    }
    return true;
  }

  Status sync_directory(const fs::path& dir) override {
    // O_DIRECTORY makes the open fail when the path is not a folder.
    Descriptor fd(::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!fd.valid()) {
      return failure(system_text(errno));
    }
    // Some file systems cannot sync a folder; they do not need it either.
    if (::fsync(fd.get()) != 0 && errno != EINVAL && errno != ENOTSUP) {
      return failure(system_text(errno));
    }
    return success();
  }
};

}  // namespace

FileSystem& system_file_system() {
  // The function-local static is built once, on the first call, and shared by every caller.
  static PosixFileSystem instance;
  return instance;
}

}  // namespace kestrova::storage
