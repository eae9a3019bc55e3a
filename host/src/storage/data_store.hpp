#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>

#include "storage/file_system.hpp"
#include "util/clock.hpp"
#include "util/result.hpp"

namespace kestrova::storage {

// How many dated copies of one file the backups folder keeps.
inline constexpr std::size_t kBackupsKept = 30;

// The data directory and the three storage commands on it. Failure texts are the ones the
// interface shows to the user as they come.
class DataStore {
 public:
  // `user_data_dir` is the per-user data folder; the data directory lies below it. `errors` gets
  // the one line written when a dated copy cannot be made.
  DataStore(std::function<fs::path()> user_data_dir, FileSystem& files, const util::Clock& clock,
            std::ostream& errors);

  // Resolves the data directory and creates it with any missing parents.
  Result<fs::path> data_dir() const;

  // The file's text, or nullopt when it does not exist.
  Result<std::optional<std::string>> read(const std::string& name) const;
  // As `read`, but also refuses a file that a symbolic link places outside the data directory. For
  // reads the page makes by address, which must reach nothing but the data files.
  Result<std::optional<std::string>> read_inside(const std::string& name) const;
  // Replaces the file through "{file}.tmp" and a rename; with `backup`, first keeps the day's copy.
  Status write(const std::string& name, std::string_view content, bool backup) const;
  // A file that does not exist is not an error.
  Status remove(const std::string& name) const;
  // Deletes the temporary files of writes that a crash or a power cut cut short; run once at start,
  // before any write. Problems go to `errors` only.
  void remove_leftovers() const;

 private:
  Result<fs::path> resolve(const std::string& name) const;
  // Never fails the write: problems go to `errors_` only.
  void keep_dated_copy(const std::string& name, const fs::path& file) const;

  std::function<fs::path()> user_data_dir_;
  FileSystem& files_;
  const util::Clock& clock_;
  std::ostream& errors_;
};

}  // namespace kestrova::storage
