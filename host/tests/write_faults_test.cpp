// Makes each operating-system call of one write fail in turn, with the errors of a failing or full
// disk, and checks what is left behind.
#include <sys/mount.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <iostream>

#include <algorithm>
#include <array>
#include <sstream>
#include <string>

#include "faulty_file_system.hpp"
#include "storage/data_store.hpp"
#include "test_support.hpp"

namespace kestrova::storage {
namespace {

using testing::FaultyFileSystem;
using testing::read_bytes;
using testing::TempDir;
using testing::write_bytes;

// Pins today's date so the write's dated copy is always lots.json.20261216.bak.
class FixedClock : public util::Clock {
 public:
  util::LocalDate today() const override { return {2026, 12, 16}; }
};

// Error texts returned by the fault hook; the write's error is expected to end with the chosen
// one.
constexpr std::array<const char*, 4> kDiskErrors{"Input/output error", "No space left on device",
                                                 "Read-only file system", "Permission denied"};

// failed_call is "operation filename" of the call made to fail, empty when none failed.
struct Outcome {
  std::string failed_call;
  Status result;
  std::string errors;
};

// A data folder with lots.json and more dated copies than are kept, so one write runs every step:
// temporary file, rename, folder flush, dated copy, listing and pruning.
class WriteFaultFixture {
 public:
  // Thirty dated copies for 2026-11-01 to 2026-11-30, all "older", plus the live file "previous".
  // Zero-padding keeps eight digits: day 5 gives lots.json.20261105.bak.
  WriteFaultFixture() {
    for (int day = 1; day <= 30; ++day) {
      write_bytes(backups() / ("lots.json.202611" + std::string(day < 10 ? "0" : "") +
                               std::to_string(day) + ".bak"),
                  "older");
    }
    write_bytes(data() / "lots.json", "previous");
  }

  // The folder the store resolves under the home folder.
  fs::path data() const { return home.path() / "com.kestrova.app" / "data"; }
  fs::path backups() const { return data() / "backups"; }

  // Writes "next" with the k-th call (from 1) failing; k = 0 fails none and counts the calls.
  Outcome write_failing_call(std::size_t k, const std::string& error,
                             std::vector<std::string>* calls = nullptr) {
    // seen counts every call that reaches the hook; only the k-th gets the error, and k = 0 never
    // matches because seen is at least 1 after the increment.
    std::size_t seen = 0;
    std::string failed_call;
    files.fault = [&](const std::string& operation,
                      const fs::path& path) -> std::optional<std::string> {
      if (calls != nullptr) {
        calls->push_back(operation + " " + path.filename().string());
      }
      if (++seen != k) {
        return std::nullopt;
      }
      failed_call = operation + " " + path.filename().string();
      return error;
    };
    // A new DataStore over the faulty file system for each write; the hook is cleared afterwards
    // so later calls see no faults. errors keeps everything written to it across calls on the same
    // fixture.
    DataStore store([this] { return home.path(); }, files, clock, errors);
    Status result = store.write("lots.json", "next", true);
    files.fault = nullptr;
    return {failed_call, result, errors.str()};
  }

  // Looks only directly in data and backups for .tmp files, not in deeper folders.
  std::vector<std::string> stray_files() const {
    std::vector<std::string> stray;
    for (const auto& folder : {data(), backups()}) {
      for (const auto& entry : fs::directory_iterator(folder)) {
        if (entry.path().extension() == ".tmp") {
          stray.push_back(entry.path().filename().string());
        }
      }
    }
    return stray;
  }

  TempDir home;
  FaultyFileSystem files;
  FixedClock clock;
  std::ostringstream errors;
};

TEST(WriteFaultTest, EveryCallOfAWriteFailsOnceWithEveryDiskError) {
  std::vector<std::string> calls;
  {
    // A fault-free run on its own fixture records the full call sequence, which sets how many
    // values of k are tried.
    WriteFaultFixture dry_run;
    ASSERT_TRUE(dry_run.write_failing_call(0, "", &calls).result);
  }
  // The dated copy runs between resolving the file's folder and creating the temporary file.
  const auto temporary = std::ranges::find(calls, "write_file:create lots.json.tmp");
  ASSERT_NE(temporary, calls.end());
  // copy_first assumes the dated copy starts at the third call. copy_last is the zero-based index
  // of the temporary file's creation, which as a one-based k is the last call before it.
  const std::size_t copy_first = 3;
  const auto copy_last = static_cast<std::size_t>(temporary - calls.begin());
  // Requires at least six calls in the copy range, from call 3 to copy_last inclusive.
  ASSERT_GE(copy_last, copy_first + 5) << "the write should make and prune a dated copy";

  std::size_t tried = 0;
  for (std::size_t k = 1; k <= calls.size(); ++k) {
    for (const char* error : kDiskErrors) {
      // Each pair of call and error gets a fresh folder, so one failed write cannot affect the
      // next.
      WriteFaultFixture folder;
      const Outcome outcome = folder.write_failing_call(k, error);
      SCOPED_TRACE("call " + std::to_string(k) + " (" + outcome.failed_call + "): " + error);
      ++tried;
      const std::string now = read_bytes(folder.data() / "lots.json");
      // Three outcomes: a failure inside the dated copy still writes "next". A failed flush of the
      // data folder after the rename reports the prefixed error with "next" in place. Any other
      // failure reports the error and leaves "previous".
      const bool in_dated_copy = k >= copy_first && k <= copy_last;
      if (in_dated_copy) {
        // A dated copy that cannot be made never stops the write itself.
        EXPECT_TRUE(outcome.result);
        EXPECT_EQ(now, "next");
      } else if (outcome.failed_call == "sync_directory data") {
        // The rename has happened; only its durability is in doubt, and the write says so.
        ASSERT_FALSE(outcome.result);
        EXPECT_EQ(outcome.result.error(), std::string("lots.json 저장 실패: ") + error);
        EXPECT_EQ(now, "next");
      } else {
        ASSERT_FALSE(outcome.result);
        EXPECT_TRUE(outcome.result.error().ends_with(error)) << outcome.result.error();
        EXPECT_EQ(now, "previous") << "the previous file must stay byte-identical";
      }
      // After every case no .tmp file remains, and each backup holds "older" or "previous", never
      // "next" or a partial copy.
      EXPECT_EQ(folder.stray_files(), std::vector<std::string>{});
      for (const auto& entry : fs::directory_iterator(folder.backups())) {
        const std::string copy = read_bytes(entry.path());
        EXPECT_TRUE(copy == "older" || copy == "previous") << entry.path() << " holds " << copy;
      }
      // A store on the real file system then clears leftovers and must write again, so no failure
      // leaves the folder unusable.
      DataStore later([&] { return folder.home.path(); }, system_file_system(), folder.clock,
                      folder.errors);
      later.remove_leftovers();
      EXPECT_TRUE(later.write("lots.json", "again", true));
      EXPECT_EQ(read_bytes(folder.data() / "lots.json"), "again");
    }
  }
  // The count printed is calls.size() times the four disk errors.
  std::cout << "fault points tried: " << tried << " (" << calls.size() << " calls x "
            << kDiskErrors.size() << " errors)" << std::endl;
}

// Leftover .tmp files in data, a nested folder and backups are deleted; other files keep their
// content, and nothing goes to errors.
TEST(WriteFaultTest, LeftoversOfCutShortWritesAreRemovedAtStart) {
  TempDir home;
  const fs::path data = home.path() / "com.kestrova.app" / "data";
  write_bytes(data / "lots.json", "kept");
  write_bytes(data / "lots.json.tmp", "torn");
  write_bytes(data / "snapshots" / "2026-05.json.tmp", "torn");
  write_bytes(data / "backups" / "lots.json.20261216.bak.tmp", "torn");
  write_bytes(data / "backups" / "lots.json.20261215.bak", "kept");
  FixedClock clock;
  std::ostringstream errors;
  DataStore store([&] { return home.path(); }, system_file_system(), clock, errors);
  store.remove_leftovers();
  EXPECT_FALSE(fs::exists(data / "lots.json.tmp"));
  EXPECT_FALSE(fs::exists(data / "snapshots" / "2026-05.json.tmp"));
  EXPECT_FALSE(fs::exists(data / "backups" / "lots.json.20261216.bak.tmp"));
  EXPECT_EQ(read_bytes(data / "lots.json"), "kept");
  EXPECT_EQ(read_bytes(data / "backups" / "lots.json.20261215.bak"), "kept");
  EXPECT_EQ(errors.str(), "");
}

// A real file system that runs full, where the machine lets a test mount one.
TEST(WriteFaultTest, AFullFileSystemKeepsThePreviousFileAndLeavesNoTemporaryFile) {
  TempDir home;
  const fs::path mounted = home.path() / "small";
  fs::create_directories(mounted);
  // Mounting a 256 KiB tmpfs needs root; otherwise the test is skipped.
  if (::geteuid() != 0 || ::mount("tmpfs", mounted.c_str(), "tmpfs", 0, "size=256k") != 0) {
    GTEST_SKIP() << "cannot mount a small file system here: " << std::strerror(errno);
  }
  // The destructor detaches the mount on every way out of the test, including a failed assertion.
  struct Unmount {
    fs::path dir;
    ~Unmount() { ::umount2(dir.c_str(), MNT_DETACH); }
  } unmount{mounted};

  FixedClock clock;
  std::ostringstream errors;
  DataStore store([&] { return mounted; }, system_file_system(), clock, errors);
  ASSERT_TRUE(store.write("lots.json", "previous", true));
  // A 1 MiB write cannot fit, and the error must be exactly the system text with no prefix.
  const Status full = store.write("lots.json", std::string(1 << 20, 'x'), true);
  ASSERT_FALSE(full);
  EXPECT_EQ(full.error(), "No space left on device");
  const fs::path data = mounted / "com.kestrova.app" / "data";
  EXPECT_EQ(read_bytes(data / "lots.json"), "previous");
  EXPECT_FALSE(fs::exists(data / "lots.json.tmp"));
  // A small write must still succeed after the failed one.
  EXPECT_TRUE(store.write("lots.json", "fits again", true));
}

}  // namespace
}  // namespace kestrova::storage
