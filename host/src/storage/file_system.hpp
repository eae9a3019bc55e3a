#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "util/result.hpp"

namespace kestrova::storage {

namespace fs = std::filesystem;

// Which part of writing a file failed; the storage commands word each differently.
enum class WriteStep { create, write, flush };

struct WriteFailure {
  WriteStep step;
  std::string error;
};

// Every operating-system call the storage and save commands make, so tests can make any one of
// them fail. Error texts are the system's own words.
class FileSystem {
 public:
  virtual ~FileSystem() = default;

  // Creates the folder and any missing parents; an existing folder is fine.
  virtual Status create_directories(const fs::path& dir) = 0;
  virtual bool exists(const fs::path& path) = 0;
  // The whole file as bytes; nullopt when it does not exist.
  virtual Result<std::optional<std::string>> read_file(const fs::path& file) = 0;
  // Creates or empties the file, writes all bytes, flushes them to the disk and closes it.
  virtual std::optional<WriteFailure> write_file(const fs::path& file, std::string_view bytes) = 0;
  // Replaces `to` with `from` in one step.
  virtual Status rename_replace(const fs::path& from, const fs::path& to) = 0;
  // Writes a copy of `from` to a new or emptied `to`, flushed to the disk.
  virtual Status copy_file(const fs::path& from, const fs::path& to) = 0;
  // Names of the entries of a folder, in no particular order.
  virtual Result<std::vector<std::string>> list_names(const fs::path& dir) = 0;
  // Deletes a file (never a folder); false when there was nothing to delete.
  virtual Result<bool> remove_file(const fs::path& file) = 0;
  // Makes the folder's entries (a rename into it) durable.
  virtual Status sync_directory(const fs::path& dir) = 0;
};

// The real file system of this machine (POSIX calls).
FileSystem& system_file_system();

}  // namespace kestrova::storage
