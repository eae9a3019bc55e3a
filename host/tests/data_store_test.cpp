/*
 * Tests the data store against a real temporary folder through FaultyFileSystem, which logs every
 * call and can fail one chosen operation on one file name. The fixture builds a store whose home
 * is home/xdg, so data files land in com.kestrova.app/data and dated copies in data/backups. Tests
 * cover which names are accepted, what read, write and remove return, the error texts, and the
 * write order (temporary file, rename, folder flush). They also cover the once-per-day copy,
 * pruning to the newest thirty, and backup failures, which are printed to the errors stream while
 * the write itself still succeeds.
 */
#include "storage/data_store.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include "faulty_file_system.hpp"
#ifdef _WIN32
#include "platform/win32/wide.hpp"
#endif
#include "storage/names.hpp"
#include "test_support.hpp"

namespace kestrova::storage {
namespace {

using ::testing::ElementsAre;
using testing::FaultyFileSystem;
using testing::read_bytes;
using testing::TempDir;
using testing::write_bytes;

// A test can change the date in the middle of a test, e.g. from 2026-12-14 to 2026-12-15, to make
// the next write fall on a new day.
class FixedClock : public util::Clock {
 public:
  util::LocalDate today() const override { return date; }
  util::LocalDate date{2026, 12, 14};
};

class DataStoreTest : public ::testing::Test {
 protected:
  TempDir home;
  FaultyFileSystem files;
  FixedClock clock;
  std::ostringstream errors;
  // Members are initialized in declaration order, so home, files, clock and errors all exist
  // before the store is built from them.
  DataStore store{[this] { return home.path() / "xdg"; }, files, clock, errors};

  fs::path data() const { return home.path() / "xdg" / "com.kestrova.app" / "data"; }
  fs::path backups() const { return data() / "backups"; }

  // backup defaults to true, so dated copies are made unless a test passes false. The ASSERT
  // returns only from this helper, not from the test.
  void write(const std::string& name, const std::string& content, bool backup = true) {
    auto written = store.write(name, content, backup);
    ASSERT_TRUE(written) << written.error();
  }

  // Returns nullopt both for a missing file and after a failed read; the failure is recorded
  // through EXPECT_TRUE.
  std::optional<std::string> read(const std::string& name) {
    auto text = store.read(name);
    EXPECT_TRUE(text) << text.error();
    return text ? text.value() : std::nullopt;
  }

  // A missing backups folder lists as empty through the error_code. Sorting puts the dated names
  // in date order for ElementsAre.
  std::vector<std::string> backup_names() const {
    std::vector<std::string> names;
    std::error_code missing;
    for (const auto& entry : fs::directory_iterator(backups(), missing)) {
      names.push_back(entry.path().filename().string());
    }
    std::ranges::sort(names);
    return names;
  }

  // Fails the named operation on the file with the given name.
  void fail(const std::string& operation, const std::string& file_name, std::string error) {
    // Only one fault is active at a time, and calling fail again replaces it. Values are captured
    // by copy so the lambda outlives the arguments. Only the file name is matched, so a file of
    // that name fails in any folder.
    files.fault = [=](const std::string& op, const fs::path& path) -> std::optional<std::string> {
      if (op == operation && path.filename() == file_name) {
        return error;
      }
      return std::nullopt;
    };
  }
};

struct NameCase {
  const char* label;
  const char* name;
  bool valid;
  // Makes gtest print the label of a case instead of its raw fields.
  friend void PrintTo(const NameCase& c, std::ostream* out) { *out << c.label; }
};

class DataFileNameTest : public DataStoreTest, public ::testing::WithParamInterface<NameCase> {};

TEST_P(DataFileNameTest, OnlySimpleNamesReachTheDataDirectory) {
  const auto& c = GetParam();
  // A valid name must survive a full write, read and remove round trip.
  if (c.valid) {
    write(c.name, "{}");
    EXPECT_EQ(read(c.name), "{}");
    EXPECT_TRUE(store.remove(c.name));
    return;
  }
  // An invalid name fails each of the three commands with the same message that quotes the name.
  const std::string expected = std::string("잘못된 파일 이름: ") + c.name;
  EXPECT_EQ(store.read(c.name).error(), expected);
  EXPECT_EQ(store.write(c.name, "x", true).error(), expected);
  EXPECT_EQ(store.remove(c.name).error(), expected);
  EXPECT_FALSE(fs::exists(data())) << "an invalid name must fail before any work";
}

// Accepted names use only letters, digits, dot, underscore and hyphen, at most one level inside
// snapshots. A .tmp suffix or an inner double dot is still a plain name. Hidden names, blanks,
// backslashes, colons, non-ASCII text, other folders, backups and deeper paths are refused.
INSTANTIATE_TEST_SUITE_P(
    Names, DataFileNameTest,
    ::testing::Values(NameCase{"Settings", "settings.json", true},
                      NameCase{"MonthFile", "snapshots/2026-05.json", true},
                      NameCase{"MonthIndex", "snapshots/index.json", true},
                      NameCase{"AllAllowedCharacters", "aZ09._-x", true},
                      NameCase{"TmpSuffixIsAName", "lots.json.tmp", true},
                      NameCase{"InnerDoubleDot", "a..json", true}, NameCase{"Empty", "", false},
                      NameCase{"ParentPath", "../x.json", false}, NameCase{"DotDot", "..", false},
                      NameCase{"Hidden", ".hidden", false}, NameCase{"Blank", "a b.json", false},
                      NameCase{"Backslash", "a\\b.json", false},
                      NameCase{"DriveLetter", "C:x.json", false},
                      NameCase{"Korean", "설정.json", false},
                      NameCase{"LeadingSlash", "/settings.json", false},
                      NameCase{"SubfolderAlone", "snapshots/", false},
                      NameCase{"DoubleSlash", "snapshots//x.json", false},
                      NameCase{"ThreeParts", "snapshots/a/b.json", false},
                      NameCase{"OtherFolder", "other/x.json", false},
                      NameCase{"BackupsFolder", "backups/settings.json.20261214.bak", false},
                      NameCase{"HiddenMonthFile", "snapshots/.x", false}),
    [](const auto& info) { return std::string(info.param.label); });

// A missing file is a successful null, not an error, and even a read creates the data folder.
TEST_F(DataStoreTest, ReadOfAMissingFileIsNullAndCreatesTheDataDirectory) {
  EXPECT_EQ(read("settings.json"), std::nullopt);
  EXPECT_TRUE(fs::is_directory(data()));
}

// With backup false and a new file there is nothing to copy, so the backups folder is never
// created.
TEST_F(DataStoreTest, MonthFileGoesIntoANewSnapshotsFolderWithoutACopy) {
  write("snapshots/2026-05.json", "[1]", false);
  EXPECT_EQ(read_bytes(data() / "snapshots" / "2026-05.json"), "[1]");
  EXPECT_FALSE(fs::exists(backups()));
}

// The bytes on disk equal the UTF-8 input exactly, so no byte-order mark is added and nothing is
// converted.
TEST_F(DataStoreTest, KoreanTextIsStoredAsUtf8WithoutBomAndReadsBackIdentically) {
  const std::string text = "{\"itemName\":\"원료 장기재고 ✓ 😀\",\"memo\":\"줄1\\n줄2\"}";
  write("lots.json", text);
  EXPECT_EQ(read_bytes(data() / "lots.json"), text);
  EXPECT_EQ(read("lots.json"), text);
}

// The stale temporary file is longer than the new content. A result of exactly "new" shows the
// temporary file is written from empty; otherwise its tail would reach lots.json through the
// rename.
TEST_F(DataStoreTest, WriteReplacesTheFileAndReusesAStaleTemporaryFile) {
  write("lots.json", "old old old old", false);
  write_bytes(data() / "lots.json.tmp", "left behind by a failed write, and longer than new");
  write("lots.json", "new", false);
  EXPECT_EQ(read("lots.json"), "new");
  EXPECT_FALSE(fs::exists(data() / "lots.json.tmp"));
}

// What the system says when a folder is opened or deleted as a file.
#ifdef _WIN32
const std::string kIsAFolder = platform::win32::system_message(ERROR_ACCESS_DENIED);
#else
// The system's own text is compared exactly, because the store passes the operating system's
// message through unchanged.
const std::string kIsAFolder = "Is a directory";
#endif

// Removing a file that is already gone succeeds, but removing a folder fails and leaves the folder
// in place.
TEST_F(DataStoreTest, RemoveDeletesAndToleratesAMissingFileButNotAFolder) {
  write("reportNotes.json", "{}");
  EXPECT_TRUE(store.remove("reportNotes.json"));
  EXPECT_FALSE(fs::exists(data() / "reportNotes.json"));
  EXPECT_TRUE(store.remove("reportNotes.json"));

  fs::create_directories(data() / "snapshots");
  EXPECT_EQ(store.remove("snapshots").error(), kIsAFolder);
  EXPECT_TRUE(fs::is_directory(data() / "snapshots"));
}

// Each read failure is prefixed with the file name. Bytes that are not valid UTF-8 are refused
// with a text of the store's own.
TEST_F(DataStoreTest, ReadFailuresNameTheFile) {
  fs::create_directories(data() / "snapshots");
  EXPECT_EQ(store.read("snapshots").error(), "snapshots 읽기 실패: " + kIsAFolder);

  write_bytes(data() / "itemGroups.json", "{\"a\":\"\xC0\xAF\"}");
  EXPECT_EQ(store.read("itemGroups.json").error(),
            "itemGroups.json 읽기 실패: 올바른 UTF-8 텍스트가 아닙니다.");

  fail("read_file", "settings.json", "Permission denied");
  EXPECT_EQ(store.read("settings.json").error(), "settings.json 읽기 실패: Permission denied");
}

// When the data folder cannot be made, every command returns the bare system text without a
// file-name prefix.
TEST_F(DataStoreTest, DataDirectoryFailureIsTheSystemTextForEveryCommand) {
  fail("create_directories", "data", "Read-only file system");
  EXPECT_EQ(store.read("settings.json").error(), "Read-only file system");
  EXPECT_EQ(store.write("settings.json", "{}", true).error(), "Read-only file system");
  EXPECT_EQ(store.remove("settings.json").error(), "Read-only file system");
  EXPECT_EQ(store.data_dir().error(), "Read-only file system");
}

// A write step to fail, the file name it fails on, and the exact error the write must return.
struct WriteFailureCase {
  const char* label;
  const char* operation;
  const char* file_name;  // the file the operation fails on
  const char* expected;
  friend void PrintTo(const WriteFailureCase& c, std::ostream* out) { *out << c.label; }
};

class WriteFailureTest : public DataStoreTest,
                         public ::testing::WithParamInterface<WriteFailureCase> {};

// The first write makes lots.json exist. Then one step of the second write fails, and the file
// must still hold "previous".
TEST_P(WriteFailureTest, FailsWithItsTextAndKeepsThePreviousContent) {
  const auto& c = GetParam();
  write("lots.json", "previous");
  fail(c.operation, c.file_name, "No space left on device");
  EXPECT_EQ(store.write("lots.json", "next", true).error(), c.expected);
  EXPECT_EQ(read_bytes(data() / "lots.json"), "previous");
}

// Only create and rename failures get the file-name save prefix; write and flush failures return
// the bare system text.
INSTANTIATE_TEST_SUITE_P(
    Steps, WriteFailureTest,
    ::testing::Values(WriteFailureCase{"TemporaryFileNotCreated", "write_file:create",
                                       "lots.json.tmp",
                                       "lots.json 저장 실패: No space left on device"},
                      WriteFailureCase{"WriteFails", "write_file:write", "lots.json.tmp",
                                       "No space left on device"},
                      WriteFailureCase{"FlushFails", "write_file:flush", "lots.json.tmp",
                                       "No space left on device"},
                      WriteFailureCase{"RenameFails", "rename_replace", "lots.json",
                                       "lots.json 저장 실패: No space left on device"}),
    [](const auto& info) { return std::string(info.param.label); });

// As with the data folder, a failure to create a parent folder is the system text alone.
TEST_F(DataStoreTest, ParentFolderFailureIsTheSystemTextAlone) {
  fail("create_directories", "snapshots", "Permission denied");
  EXPECT_EQ(store.write("snapshots/2026-05.json", "[]", false).error(), "Permission denied");
}

// In the log, the folder sync must directly follow the rename of lots.json. A failing sync fails
// the whole write with the save prefix, even though the rename has already happened.
TEST_F(DataStoreTest, FolderIsFlushedAfterTheRenameBeforeTheWriteIsAcknowledged) {
  write("lots.json", "v1", false);
  const auto log = files.log();
  const auto renamed = std::ranges::find(log, "rename_replace lots.json");
  ASSERT_NE(renamed, log.end());
  ASSERT_NE(renamed + 1, log.end()) << "nothing flushes the folder after the rename";
  EXPECT_EQ(*(renamed + 1), "sync_directory data");

  fail("sync_directory", "data", "Input/output error");
  EXPECT_EQ(store.write("lots.json", "v2", false).error(),
            "lots.json 저장 실패: Input/output error");
}

// The first change of a day copies the file as it was before that change. Later writes on the same
// day keep that copy, so the 12-14 copy holds v1. The next day's first write copies v3.
TEST_F(DataStoreTest, SameDayKeepsOneCopyWithTheStateBeforeTheFirstChange) {
  write("lots.json", "v1");
  EXPECT_THAT(backup_names(), ElementsAre()) << "a new file has nothing to keep";

  write("lots.json", "v2");
  write("lots.json", "v3");
  EXPECT_THAT(backup_names(), ElementsAre("lots.json.20261214.bak"));
  EXPECT_EQ(read_bytes(backups() / "lots.json.20261214.bak"), "v1");

  clock.date = {2026, 12, 15};
  write("lots.json", "v4");
  EXPECT_THAT(backup_names(), ElementsAre("lots.json.20261214.bak", "lots.json.20261215.bak"));
  EXPECT_EQ(read_bytes(backups() / "lots.json.20261215.bak"), "v3");
  EXPECT_EQ(errors.str(), "");
}

TEST_F(DataStoreTest, WithoutTheFlagNoCopyIsMade) {
  write("settings.json", "v1");
  write("settings.json", "v2", false);
  EXPECT_THAT(backup_names(), ElementsAre());
}

// backup_base turns the slash into an underscore, so the copy of snapshots/index.json sits flat in
// backups.
TEST_F(DataStoreTest, MonthIndexCopyIsNamedWithAnUnderscore) {
  write("snapshots/index.json", "[]");
  write("snapshots/index.json", "[\"2026-05\"]");
  EXPECT_THAT(backup_names(), ElementsAre("snapshots_index.json.20261214.bak"));
}

// Thirty-one copies of settings.json already exist. The first write makes no copy because the file
// is new. The second write adds the 20261214 copy holding "before", which makes 32. Pruning keeps
// the newest 30, so 20261101 and 20261102 go. Copies of similar names such as lots.json2.,
// settings.json.tmp. and the undated .old.bak do not match and stay.
TEST_F(DataStoreTest, KeepsTheNewestThirtyCopiesOfTheWrittenFileOnly) {
  fs::create_directories(backups());
  for (int day = 1; day <= 31; ++day) {
    const std::string date = "202611" + std::string(day < 10 ? "0" : "") + std::to_string(day);
    write_bytes(backups() / ("settings.json." + date + ".bak"), date);
    write_bytes(backups() / ("lots.json2." + date + ".bak"), date);
    write_bytes(backups() / ("settings.json.tmp." + date + ".bak"), date);
  }
  write_bytes(backups() / "settings.json.old.bak", "not a dated copy");
  write("settings.json", "before");
  write("settings.json", "after");

  const auto names = backup_names();
  // Counts the listed names that start with the given prefix.
  const auto count = [&](std::string_view prefix) {
    return std::ranges::count_if(names,
                                 [&](const std::string& n) { return n.starts_with(prefix); });
  };
  EXPECT_EQ(count("settings.json.2026"), 30);
  EXPECT_FALSE(fs::exists(backups() / "settings.json.20261101.bak"));
  EXPECT_FALSE(fs::exists(backups() / "settings.json.20261102.bak"));
  EXPECT_TRUE(fs::exists(backups() / "settings.json.20261103.bak"));
  EXPECT_EQ(read_bytes(backups() / "settings.json.20261214.bak"), "before");
  EXPECT_EQ(count("lots.json2."), 31);
  EXPECT_EQ(count("settings.json.tmp."), 31);
  EXPECT_TRUE(fs::exists(backups() / "settings.json.old.bak"));
}

// The copy is first written as .bak.tmp and then renamed, so an unfinished copy never carries the
// .bak name.
TEST_F(DataStoreTest, DatedCopyIsWrittenAsATemporaryFileAndRenamed) {
  write("lots.json", "v1");
  write("lots.json", "v2");
  const auto log = files.log();
  const auto copied = std::ranges::find(log, "copy_file lots.json.20261214.bak.tmp");
  ASSERT_NE(copied, log.end());
  EXPECT_NE(std::find(copied, log.end(), "rename_replace lots.json.20261214.bak"), log.end());
}

// With 31 old copies in place, a failing copy is printed to errors, the write still succeeds, no
// .bak or .bak.tmp file remains, and all 31 old copies stay because pruning is skipped.
TEST_F(DataStoreTest, FailedDatedCopyIsReportedAndTheWriteGoesOnWithoutPruning) {
  fs::create_directories(backups());
  for (int day = 1; day <= 31; ++day) {
    write_bytes(backups() / ("lots.json.202611" + std::string(day < 10 ? "0" : "") +
                             std::to_string(day) + ".bak"),
                "old");
  }
  write("lots.json", "v1");
  // Clears anything the first write printed, so the check below sees only the second write.
  errors.str("");
  fail("copy_file", "lots.json.20261214.bak.tmp", "Disk quota exceeded");
  write("lots.json", "v2");

  EXPECT_EQ(errors.str(), "backup failed: Disk quota exceeded\n");
  EXPECT_EQ(read("lots.json"), "v2");
  EXPECT_FALSE(fs::exists(backups() / "lots.json.20261214.bak"));
  EXPECT_FALSE(fs::exists(backups() / "lots.json.20261214.bak.tmp"));
  EXPECT_EQ(backup_names().size(), 31u) << "a failed copy skips the pruning";
}

// The torn fault leaves half the bytes in the temporary copy before failing. Afterwards no copy of
// any kind may remain.
TEST_F(DataStoreTest, TornDatedCopyNeverBecomesTheDaysCopy) {
  write("lots.json", "0123456789");
  fail("copy_file:torn", "lots.json.20261214.bak.tmp", "Input/output error");
  write("lots.json", "second");
  EXPECT_EQ(errors.str(), "backup failed: Input/output error\n");
  EXPECT_THAT(backup_names(), ElementsAre());

  // With the fault cleared, the day still has no copy, so this write copies "second", the state
  // right before it.
  files.fault = nullptr;
  write("lots.json", "third");
  EXPECT_THAT(backup_names(), ElementsAre("lots.json.20261214.bak"));
  EXPECT_EQ(read_bytes(backups() / "lots.json.20261214.bak"), "second");
}

// Three backup steps fail in turn: creating the backups folder (v2), listing it (v3), and renaming
// the 12-15 copy (v4). Each is printed once and every write lands. The v3 write still makes the
// 12-14 copy holding v2, and 12-15 gets no copy.
TEST_F(DataStoreTest, OtherBackupStepFailuresAreReportedAndTheWriteGoesOn) {
  write("lots.json", "v1");
  fail("create_directories", "backups", "Permission denied");
  write("lots.json", "v2");
  fail("list_names", "backups", "Too many open files");
  write("lots.json", "v3");
  fail("rename_replace", "lots.json.20261215.bak", "Device or resource busy");
  clock.date = {2026, 12, 15};
  write("lots.json", "v4");

  EXPECT_EQ(errors.str(),
            "backup failed: Permission denied\n"
            "backup failed: Too many open files\n"
            "backup failed: Device or resource busy\n");
  EXPECT_EQ(read("lots.json"), "v4");
  EXPECT_THAT(backup_names(), ElementsAre("lots.json.20261214.bak"));
  EXPECT_EQ(read_bytes(backups() / "lots.json.20261214.bak"), "v2");
}

// The base must be followed directly by an eight-digit date and .bak; extra suffixes, a trailing
// .tmp or a non-digit in the date are refused.
TEST(BackupNameTest, OnlyDatedCopiesOfTheSameBaseCount) {
  EXPECT_TRUE(is_backup_of("lots.json.20261214.bak", "lots.json"));
  EXPECT_FALSE(is_backup_of("lots.json2.20261214.bak", "lots.json"));
  EXPECT_FALSE(is_backup_of("lots.json.tmp.20261214.bak", "lots.json"));
  EXPECT_FALSE(is_backup_of("lots.json.20261214.bak.tmp", "lots.json"));
  EXPECT_FALSE(is_backup_of("lots.json.2026121x.bak", "lots.json"));
  EXPECT_EQ(backup_base("snapshots/index.json"), "snapshots_index.json");
}

}  // namespace
}  // namespace kestrova::storage
