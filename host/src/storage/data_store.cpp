/*
 * Maps data file names to paths below the per-user data folder and reads, writes and removes them
 * through the injected FileSystem. Every command first resolves the name, which validates it and
 * joins its parts onto `data_dir`, and returns a user-facing failure text when the name or folder
 * is bad. Writes go to a ".tmp" sibling, are renamed over the target and flushed with the folder;
 * with `backup`, one copy per day is first kept in "backups" and pruned to `kBackupsKept` per
 * file. `remove_leftovers` deletes the ".tmp" files such writes can leave behind.
 */
#include "storage/data_store.hpp"

#include <algorithm>
#include <utility>
#include <vector>

#include "config/app_config.hpp"
#include "storage/names.hpp"
#include "util/text.hpp"

namespace kestrova::storage {

DataStore::DataStore(std::function<fs::path()> user_data_dir, FileSystem& files,
                     const util::Clock& clock, std::ostream& errors)
    : user_data_dir_(std::move(user_data_dir)), files_(files), clock_(clock), errors_(errors) {}

Result<fs::path> DataStore::data_dir() const {
  const fs::path base = user_data_dir_();
  // An empty base means the per-user folder could not be found.
  if (base.empty()) {
    return Result<fs::path>::failure("사용자 데이터 폴더를 찾을 수 없습니다.");
  }
  fs::path dir = base / config::identifier / config::data_folder_name;
  // Created on every call, so callers can write into the folder straight away.
  if (auto created = files_.create_directories(dir); !created) {
    return Result<fs::path>::failure(created.error());
  }
  return dir;
}

// Only names `split_data_file_name` accepts are used; their parts are appended one by one, so a
// name with subfolders lands below the data directory.
Result<fs::path> DataStore::resolve(const std::string& name) const {
  const auto parts = split_data_file_name(name);
  if (!parts) {
    return Result<fs::path>::failure("잘못된 파일 이름: " + name);
  }
  auto dir = data_dir();
  if (!dir) {
    return dir;
  }
  fs::path path = std::move(dir).value();
  for (const auto& part : *parts) {
    path /= part;
  }
  return path;
}

Result<std::optional<std::string>> DataStore::read(const std::string& name) const {
  using Read = Result<std::optional<std::string>>;
  auto path = resolve(name);
  if (!path) {
    return Read::failure(path.error());
  }
  auto bytes = files_.read_file(path.value());
  if (!bytes) {
    return Read::failure(name + " 읽기 실패: " + bytes.error());
  }
  // A file that exists but is not valid UTF-8 fails; a missing file passes as nullopt.
  if (bytes.value() && !util::is_valid_utf8(*bytes.value())) {
    return Read::failure(name + " 읽기 실패: 올바른 UTF-8 텍스트가 아닙니다.");
  }
  return bytes;
}

namespace {

// Compares whole components: "/a/bc" does not start with "/a/b", because "bc" and "b" differ.
bool starts_with_path(const fs::path& path, const fs::path& prefix) {
  return std::mismatch(prefix.begin(), prefix.end(), path.begin(), path.end()).first ==
         prefix.end();
}

// True when `file` and its folder, with every link followed, lie inside `dir`. What does not exist
// counts as inside: reading it finds nothing.
bool resolves_inside(const fs::path& file, const fs::path& dir) {
  std::error_code error;
  // `canonical` follows links and fails on a missing directory, which counts as outside.
  const fs::path real_dir = fs::canonical(dir, error);
  if (error) {
    return false;
  }
  // The parent goes first: if it is missing, the file counts as inside; if only the file is
  // missing, its parent has already passed. Links along either path are followed, so both real
  // locations must lie under the real directory.
  for (const fs::path& entry : {file.parent_path(), file}) {
    const fs::path real = fs::canonical(entry, error);
    if (error) {
      return error == std::errc::no_such_file_or_directory;
    }
    if (!starts_with_path(real, real_dir)) {
      return false;
    }
  }
  return true;
}

}  // namespace

Result<std::optional<std::string>> DataStore::read_inside(const std::string& name) const {
  using Read = Result<std::optional<std::string>>;
  auto path = resolve(name);
  if (!path) {
    return Read::failure(path.error());
  }
  auto dir = data_dir();
  if (!dir) {
    return Read::failure(dir.error());
  }
  if (!resolves_inside(path.value(), dir.value())) {
    return Read::failure(name + " 읽기 실패: 데이터 폴더 밖을 가리키는 파일입니다.");
  }
  return read(name);
}

Status DataStore::write(const std::string& name, std::string_view content, bool backup) const {
  auto resolved = resolve(name);
  if (!resolved) {
    return failure(resolved.error());
  }
  const fs::path& file = resolved.value();
  const fs::path folder = file.parent_path();
  if (auto created = files_.create_directories(folder); !created) {
    return created;
  }
  // Only an existing file is copied, and a failed copy never stops the write.
  if (backup && files_.exists(file)) {
    keep_dated_copy(name, file);
  }

  fs::path temporary = file;
  temporary += ".tmp";
  if (auto failed = files_.write_file(temporary, content)) {
    // A half-written temporary file would only take disk space that a full disk lacks.
    (void)files_.remove_file(temporary);
    // Only a failure at the create step gets the file name in front; other steps' texts are
    // returned unchanged.
    if (failed->step == WriteStep::create) {
      return failure(name + " 저장 실패: " + failed->error);
    }
    return failure(failed->error);
  }
  // The target is replaced only once the whole content is in the temporary file.
  if (auto renamed = files_.rename_replace(temporary, file); !renamed) {
    (void)files_.remove_file(temporary);
    return failure(name + " 저장 실패: " + renamed.error());
  }
  // Until the folder itself is flushed, a power cut can bring back the old file after the
  // write was reported as done.
  if (auto synced = files_.sync_directory(folder); !synced) {
    return failure(name + " 저장 실패: " + synced.error());
  }
  return success();
}

void DataStore::keep_dated_copy(const std::string& name, const fs::path& file) const {
  const auto report = [this](const std::string& error) {
    errors_ << "backup failed: " << error << std::endl;
  };
  auto dir = data_dir();
  if (!dir) {
    report(dir.error());
    return;
  }
  const fs::path backups = dir.value() / "backups";
  if (auto created = files_.create_directories(backups); !created) {
    report(created.error());
    return;
  }

  const std::string base = backup_base(name);
  // One copy per file and day: later writes that day find it and skip copying, so it holds the
  // day's first state.
  const fs::path copy = backups / backup_file_name(base, util::compact_date(clock_.today()));
  if (!files_.exists(copy)) {
    // The day's copy appears whole or not at all: a crash while copying leaves only the
    // temporary file, and the next write of the day tries again.
    fs::path temporary = copy;
    temporary += ".tmp";
    Status made = files_.copy_file(file, temporary);
    if (made) {
      made = files_.rename_replace(temporary, copy);
    }
    if (made) {
      made = files_.sync_directory(backups);
    }
    if (!made) {
      (void)files_.remove_file(temporary);
      report(made.error());
      return;
    }
  }

  // Pruning runs on every backed-up write, even when no copy was made.
  auto entries = files_.list_names(backups);
  if (!entries) {
    report(entries.error());
    return;
  }
  std::vector<std::string> copies;
  for (auto& entry : entries.value()) {
    if (is_backup_of(entry, base)) {
      copies.push_back(std::move(entry));
    }
  }
  if (copies.size() <= kBackupsKept) {
    return;
  }
  std::ranges::sort(copies);
  // Names sort by text and the first ones go until `kBackupsKept` remain: with 32 copies, indexes
  // 0 and 1 are removed.
  for (std::size_t i = 0; i + kBackupsKept < copies.size(); ++i) {
    (void)files_.remove_file(backups / copies[i]);
  }
}

void DataStore::remove_leftovers() const {
  const fs::path base = user_data_dir_();
  if (base.empty()) {
    return;
  }
  // The same path as `data_dir`, but nothing is created; missing folders are skipped.
  const fs::path data = base / config::identifier / config::data_folder_name;
  // Only these three folders are swept; each entry ending in ".tmp" is removed, and a failure is
  // logged without stopping the sweep.
  for (const fs::path& folder : {data, data / "snapshots", data / "backups"}) {
    if (!files_.exists(folder)) {
      continue;
    }
    auto entries = files_.list_names(folder);
    if (!entries) {
      errors_ << "cleanup failed: " << entries.error() << std::endl;
      continue;
    }
    for (const auto& entry : entries.value()) {
      if (!entry.ends_with(".tmp")) {
        continue;
      }
      if (auto removed = files_.remove_file(folder / entry); !removed) {
        errors_ << "cleanup failed: " << removed.error() << std::endl;
      }
    }
  }
}

Status DataStore::remove(const std::string& name) const {
  auto path = resolve(name);
  if (!path) {
    return failure(path.error());
  }
  if (auto removed = files_.remove_file(path.value()); !removed) {
    return failure(removed.error());
  }
  return success();
}

}  // namespace kestrova::storage
