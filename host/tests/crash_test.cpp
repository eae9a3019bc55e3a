// Kills a process in the middle of writing a data file, over and over, and checks what a later
// start finds. `make stress` runs many more kills through KESTROVA_KILLS.
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <iostream>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <unordered_set>

#include "crash/contents.hpp"
#include "storage/data_store.hpp"
#include "test_support.hpp"

// Declared by POSIX and passed to posix_spawn so the writer child inherits this process's
// environment.
extern char** environ;

namespace kestrova::storage {
namespace {

using testing::known_content;
using testing::read_bytes;
using testing::TempDir;

// Date for the test's own store, which writes content a before each kill; the child writer uses
// its own clock that moves one day per write.
class FixedClock : public util::Clock {
 public:
  util::LocalDate today() const override { return {2026, 12, 16}; }
};

// Defaults to 200 runs; std::stoul throws on text that is not a number, so a bad KESTROVA_KILLS
// value aborts the test instead of running zero kills.
std::size_t kills_to_run() {
  const char* text = std::getenv("KESTROVA_KILLS");
  return text == nullptr ? 200 : std::stoul(text);
}

// Returns the child's pid, or -1 when posix_spawn fails. argv points into the strings held by
// args, so args must stay alive until the spawn call returns; the trailing null ends the argument
// list.
pid_t start_writer(const fs::path& home, std::size_t size_a, std::size_t size_b, int first_day) {
  std::vector<std::string> args{KESTROVA_STORAGE_WRITER, home.string(), std::to_string(size_a),
                                std::to_string(size_b), std::to_string(first_day)};
  std::vector<char*> argv;
  for (auto& arg : args) {
    argv.push_back(arg.data());
  }
  argv.push_back(nullptr);
  pid_t pid = 0;
  if (::posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) {
    return -1;
  }
  return pid;
}

// Only hashes of every content are kept, so a dated copy can be checked against all earlier
// contents without holding megabytes of bytes per run.
std::size_t content_hash(const std::string& bytes) {
  return std::hash<std::string>{}(bytes);
}

TEST(KillLoopTest, AWriteKilledAtAnyMomentLeavesOneWholeContentAndWholeCopies) {
  TempDir home;
  const fs::path data = home.path() / "com.kestrova.app" / "data";
  // Sizes range from empty to several megabytes, so some kills land before a write starts and
  // others inside a long write.
  const std::array<std::size_t, 6> sizes{0, 1, 4096, 65536, 1 << 20, 5 << 20};
  // A fixed seed makes the chosen sizes and delays repeat from one test run to the next.
  std::mt19937 random(20261216);
  std::uniform_int_distribution<std::size_t> pick_size(0, sizes.size() - 1);
  std::uniform_int_distribution<int> delay_us(0, 40000);
  FixedClock clock;
  std::ostringstream errors;

  std::unordered_set<std::size_t> every_content;
  std::size_t kills = 0;
  std::size_t cut_mid_write = 0;
  std::size_t bad_states = 0;
  const std::size_t runs = kills_to_run();
  for (std::size_t run = 0; run < runs; ++run) {
    const std::size_t size_a = sizes[pick_size(random)];
    const std::size_t size_b = sizes[pick_size(random)];
    const std::string a = known_content('A', size_a);
    const std::string b = known_content('B', size_b);
    every_content.insert(content_hash(a));
    every_content.insert(content_hash(b));

    // Each run begins as the next start of the program would: leftovers cleaned, then a write.
    DataStore store([&] { return home.path(); }, system_file_system(), clock, errors);
    // Leftovers are cleaned first, as a real start does, and the loop below checks that no .tmp
    // file survives; the error_code makes a missing folder iterate as empty instead of throwing.
    store.remove_leftovers();
    for (const auto& folder : {data, data / "backups"}) {
      std::error_code missing;
      for (const auto& entry : fs::directory_iterator(folder, missing)) {
        ASSERT_NE(entry.path().extension(), ".tmp") << entry.path() << " survived the cleanup";
      }
    }
    // lots.json holds a before the child starts, so the child's first write of b always changes
    // the file and tries to make a dated copy.
    ASSERT_TRUE(store.write("lots.json", a, true)) << "run " << run;

    // Each run starts the child's clock on a different day, e.g. run 3 starts on day 21, so every
    // write of the child makes a new dated copy and triggers pruning.
    const pid_t writer =
        start_writer(home.path(), size_a, size_b, static_cast<int>(run * 7 % 18000));
    ASSERT_GT(writer, 0) << "cannot start " << KESTROVA_STORAGE_WRITER;
    // A random wait of up to 40 ms decides where the kill lands; a short wait can hit process
    // start or the first write.
    std::this_thread::sleep_for(std::chrono::microseconds(delay_us(random)));
    ::kill(writer, SIGKILL);
    int status = 0;
    ::waitpid(writer, &status, 0);
    // A writer that exits by itself, e.g. returning 1 after a failed write, is a test failure
    // rather than a kill.
    ASSERT_TRUE(WIFSIGNALED(status)) << "the writer stopped by itself: " << status;
    ++kills;

    // A leftover lots.json.tmp shows that the kill cut a write short; it is only counted for the
    // report.
    cut_mid_write += fs::exists(data / "lots.json.tmp") ? 1 : 0;
    bool bad = false;
    const std::string now = read_bytes(data / "lots.json");
    if (now != a && now != b) {
      bad = true;
      ADD_FAILURE() << "run " << run << ": lots.json holds neither content (" << now.size()
                    << " bytes)";
    }
    std::size_t copies = 0;
    std::error_code no_copies_yet;
    for (const auto& entry : fs::directory_iterator(data / "backups", no_copies_yet)) {
      const std::string name = entry.path().filename().string();
      // Only finished copies count; a half-made copy still ends with .bak.tmp and is skipped.
      if (!name.ends_with(".bak")) {
        continue;
      }
      ++copies;
      if (!every_content.contains(content_hash(read_bytes(entry.path())))) {
        bad = true;
        ADD_FAILURE() << "run " << run << ": " << name << " is not a whole earlier content";
      }
    }
    // One copy beyond kBackupsKept is allowed, because a kill can land after a new dated copy is
    // made and before the old ones are pruned.
    if (copies > kBackupsKept + 1) {
      bad = true;
      ADD_FAILURE() << "run " << run << ": " << copies << " dated copies";
    }
    bad_states += bad ? 1 : 0;
  }
  std::cout << "kills: " << kills << " (" << cut_mid_write
            << " cut a write short), bad states: " << bad_states << std::endl;
  // Each bad run has already been reported through ADD_FAILURE; this sum gives one final check.
  EXPECT_EQ(bad_states, 0u);
}

}  // namespace
}  // namespace kestrova::storage
