/*
 * Wraps the process's system file system for tests. Each overridden call first appends "operation
 * file-name" to a mutex-guarded log and then asks the optional fault function. A returned text
 * becomes a failure in the shape that operation returns; otherwise the call goes to the real file
 * system. write_file checks three step names in turn, so a test can fail creating, writing or
 * flushing separately, each reported with its WriteStep. copy_file:torn writes the first half of
 * the source to the target before failing, to leave a partial file behind.
 */
#pragma once

#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "storage/file_system.hpp"

namespace kestrova::testing {

// The real file system, except that `fault` may make any call fail with a given text. Calls are
// logged as "operation file-name" so tests can check their order.
class FaultyFileSystem : public storage::FileSystem {
 public:
  using Path = std::filesystem::path;
  // Operation names: create_directories, read_file, write_file:create, write_file:write,
  // write_file:flush, rename_replace (given the target), copy_file (given the target),
  // copy_file:torn (half the bytes land, then it fails), list_names, remove_file, sync_directory.
  std::function<std::optional<std::string>(const std::string& operation, const Path& path)> fault;

  // Returns a copy taken under the lock, so the caller can walk it while other threads keep
  // logging.
  std::vector<std::string> log() const {
    std::lock_guard lock(mutex_);
    return log_;
  }

  Status create_directories(const Path& dir) override {
    if (auto error = check("create_directories", dir)) {
      return failure(*error);
    }
    return real().create_directories(dir);
  }
  // Not logged and never faulted.
  bool exists(const Path& path) override { return real().exists(path); }
  Result<std::optional<std::string>> read_file(const Path& file) override {
    if (auto error = check("read_file", file)) {
      return Result<std::optional<std::string>>::failure(*error);
    }
    return real().read_file(file);
  }
  // Each check logs a line, so one successful call adds three entries: create, write and flush.
  std::optional<storage::WriteFailure> write_file(const Path& file,
                                                  std::string_view bytes) override {
    if (auto error = check("write_file:create", file)) {
      return storage::WriteFailure{storage::WriteStep::create, *error};
    }
    if (auto error = check("write_file:write", file)) {
      return storage::WriteFailure{storage::WriteStep::write, *error};
    }
    if (auto error = check("write_file:flush", file)) {
      return storage::WriteFailure{storage::WriteStep::flush, *error};
    }
    return real().write_file(file, bytes);
  }
  // Logged and matched on the target, so tests name the final file, not the temporary one.
  Status rename_replace(const Path& from, const Path& to) override {
    if (auto error = check("rename_replace", to)) {
      return failure(*error);
    }
    return real().rename_replace(from, to);
  }
  Status copy_file(const Path& from, const Path& to) override {
    if (auto error = check("copy_file", to)) {
      return failure(*error);
    }
    // Both checks log, so every copy adds two entries. With the torn fault, a 10-byte source such
    // as "0123456789" leaves 5 bytes in the target, then the error is returned.
    if (auto error = check("copy_file:torn", to)) {
      auto bytes = real().read_file(from);
      const std::string& all = *bytes.value();
      (void)real().write_file(to, std::string_view(all).substr(0, all.size() / 2));
      return failure(*error);
    }
    return real().copy_file(from, to);
  }
  Result<std::vector<std::string>> list_names(const Path& dir) override {
    if (auto error = check("list_names", dir)) {
      return Result<std::vector<std::string>>::failure(*error);
    }
    return real().list_names(dir);
  }
  Result<bool> remove_file(const Path& file) override {
    if (auto error = check("remove_file", file)) {
      return Result<bool>::failure(*error);
    }
    return real().remove_file(file);
  }
  Status sync_directory(const Path& dir) override {
    if (auto error = check("sync_directory", dir)) {
      return failure(*error);
    }
    return real().sync_directory(dir);
  }

 private:
  // Every call that is not faulted is forwarded here.
  static storage::FileSystem& real() { return storage::system_file_system(); }

  // The call is logged before the fault is consulted, so failed calls also appear. The lock covers
  // only the log, and fault runs outside it.
  std::optional<std::string> check(const std::string& operation, const Path& path) {
    {
      std::lock_guard lock(mutex_);
      log_.push_back(operation + " " + path.filename().string());
    }
    return fault ? fault(operation, path) : std::nullopt;
  }

  // mutable so the const log() can lock it.
  mutable std::mutex mutex_;
  std::vector<std::string> log_;
};

}  // namespace kestrova::testing
