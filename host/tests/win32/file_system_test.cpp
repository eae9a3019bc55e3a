// The Win32 file system under the storage commands: Korean names end to end, and a file that
// another program holds open (a virus scanner, the search indexer) neither fails at once nor
// loses anything.

#include <gtest/gtest.h>
#include <windows.h>

#include <chrono>
#include <sstream>
#include <thread>

#include "storage/data_store.hpp"
#include "storage/file_system.hpp"
#include "test_support.hpp"

namespace kestrova::storage {
namespace {

using testing::read_bytes;
using testing::TempDir;
using testing::write_bytes;

// Pins today's date so the dated backup has a known name: 2026-12-16 gives the ".20261216.bak"
// suffix checked below.
class FixedClock : public util::Clock {
 public:
  util::LocalDate today() const override { return {2026, 12, 16}; }
};

// Holds a file open without sharing, as a scanner does, until released.
class Holder {
 public:
  // Share mode 0 refuses every other open of the file while the handle lives; if the file cannot
  // be opened the handle is INVALID_HANDLE_VALUE and holding() is false.
  explicit Holder(const fs::path& file)
      : handle_(CreateFileW(file.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr)) {}
  ~Holder() { release(); }
  bool holding() const { return handle_ != INVALID_HANDLE_VALUE; }
  // Swapping in INVALID_HANDLE_VALUE makes any later call, such as the destructor after an
  // explicit release, do nothing.
  void release() {
    if (holding())
      CloseHandle(std::exchange(handle_, INVALID_HANDLE_VALUE));
  }

 private:
  HANDLE handle_;
};

// Writes, renames, reads, lists and removes through wide Korean paths; content and listed names
// must come back equal to the narrow literals.
TEST(Win32FileSystem, KoreanFolderAndFileNamesRoundTrip) {
  TempDir dir;
  FileSystem& files = system_file_system();
  const fs::path folder = dir.path() / L"원료 재고" / L"하위 폴더";
  ASSERT_TRUE(files.create_directories(folder));
  const fs::path file = folder / L"품목별_처리계획.json";
  fs::path temporary = file;
  temporary += ".tmp";
  // write_file returns an optional error, so no value means the write succeeded.
  ASSERT_FALSE(files.write_file(temporary, "{\"품목\":\"원료\"}").has_value());
  ASSERT_TRUE(files.rename_replace(temporary, file));
  auto read = files.read_file(file);
  ASSERT_TRUE(read);
  EXPECT_EQ(read.value(), std::optional<std::string>("{\"품목\":\"원료\"}"));
  auto names = files.list_names(folder);
  ASSERT_TRUE(names);
  EXPECT_EQ(names.value(), std::vector<std::string>{"품목별_처리계획.json"});
  // remove_file reports whether a file was there: true the first time, false once it is gone.
  // Reading the gone file then gives nullopt rather than an error.
  EXPECT_TRUE(files.remove_file(file).value());
  EXPECT_FALSE(files.remove_file(file).value());
  EXPECT_EQ(files.read_file(file).value(), std::nullopt);
}

TEST(Win32FileSystem, DataDirectoryUnderAKoreanUserFolder) {
  TempDir dir;
  const fs::path user = dir.path() / L"사용자";
  std::ostringstream errors;
  FixedClock clock;
  // The data folder is resolved under the user folder the lambda returns; with the backup flag
  // set, the second write keeps the first content as today's dated copy.
  DataStore store([&] { return user; }, system_file_system(), clock, errors);
  ASSERT_TRUE(store.write("settings.json", "{\"단위\":\"kg\"}", true));
  ASSERT_TRUE(store.write("settings.json", "{\"단위\":\"t\"}", true));
  EXPECT_EQ(store.read("settings.json").value(), std::optional<std::string>("{\"단위\":\"t\"}"));
  const fs::path data = store.data_dir().value();
  EXPECT_EQ(read_bytes(data / "backups" / "settings.json.20261216.bak"), "{\"단위\":\"kg\"}");
  EXPECT_EQ(errors.str(), "");
}

TEST(Win32FileSystem, AFileHeldOpenBrieflyIsWaitedFor) {
  TempDir dir;
  std::ostringstream errors;
  FixedClock clock;
  DataStore store([&] { return dir.path(); }, system_file_system(), clock, errors);
  ASSERT_TRUE(store.write("lots.json", "old", false));
  // Opens the live file without sharing right after the first write, as a scanner would.
  Holder scanner(store.data_dir().value() / "lots.json");
  ASSERT_TRUE(scanner.holding());
  // The thread frees the file after 300 ms while the write is under way, so the write must keep
  // retrying at least that long. join runs before the assertions so the thread never outlives
  // scanner.
  std::thread release([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    scanner.release();
  });
  const Status written = store.write("lots.json", "new", false);
  release.join();
  ASSERT_TRUE(written) << written.error();
  EXPECT_EQ(store.read("lots.json").value(), std::optional<std::string>("new"));
}

// With the file held for the whole write, the write must give up with an error starting with the
// file name and the Korean text about another program, and leave the old content.
TEST(Win32FileSystem, AFileHeldOpenTooLongFailsInKoreanAndKeepsItsContent) {
  TempDir dir;
  std::ostringstream errors;
  FixedClock clock;
  DataStore store([&] { return dir.path(); }, system_file_system(), clock, errors);
  ASSERT_TRUE(store.write("lots.json", "old", false));
  const fs::path file = store.data_dir().value() / "lots.json";
  Holder scanner(file);
  ASSERT_TRUE(scanner.holding());
  const Status written = store.write("lots.json", "new", false);
  ASSERT_FALSE(written);
  EXPECT_EQ(written.error().rfind("lots.json 저장 실패: 다른 프로그램(백신 또는 검색 색인)이", 0),
            0u)
      << written.error();
  // Released before read_bytes, since the holder's share mode would block that read too.
  scanner.release();
  EXPECT_EQ(read_bytes(file), "old");
}

// A folder where a file is expected: read fails with the Korean read-failed prefix followed by the
// system's own text, and remove also reports failure.
TEST(Win32FileSystem, ReadingAFolderFailsWithTheSystemText) {
  TempDir dir;
  std::ostringstream errors;
  FixedClock clock;
  DataStore store([&] { return dir.path(); }, system_file_system(), clock, errors);
  // Writing index.json makes "snapshots" a non-empty folder inside the data folder.
  write_bytes(store.data_dir().value() / "snapshots" / "index.json", "[]");
  auto read = store.read("snapshots");
  ASSERT_FALSE(read);
  EXPECT_EQ(read.error().rfind("snapshots 읽기 실패: ", 0), 0u) << read.error();
  EXPECT_FALSE(store.remove("snapshots"));
}

}  // namespace
}  // namespace kestrova::storage
