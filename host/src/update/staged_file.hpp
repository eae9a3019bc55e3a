#pragma once

#include <cstdint>
#include <filesystem>
#include <string_view>

#include "update/minisign.hpp"
#include "util/result.hpp"

namespace kestrova::update {

// The downloaded release inside the private staging folder: made new (never an existing file or
// link), written, flushed and closed, then hashed as it lies on the disk.
class StagedFile {
 public:
  static Result<StagedFile> create(const std::filesystem::path& path);

  StagedFile(StagedFile&& other) noexcept;
  StagedFile& operator=(StagedFile&&) = delete;
  ~StagedFile();

  Status write(std::string_view bytes);
  // Flushes the bytes to the disk and closes the file.
  Status finish();

 private:
  explicit StagedFile(std::intptr_t handle) : handle_(handle) {}
  std::intptr_t handle_;  // a descriptor or a Windows handle; -1 once closed
};

// Hashes the file as it lies on disk now: these are the bytes that the installer puts to use.
Result<FileHash> hash_staged_file(const std::filesystem::path& path);

}  // namespace kestrova::update
