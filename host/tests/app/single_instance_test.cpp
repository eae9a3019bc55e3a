/*
 * Tests claim_single_instance with a GLib main loop. The first claim holds a lock and a socket in
 * the run directory, and a later claim hands its message over and gets no claim back. The first
 * instance's on_second_start callback fires once per handover. Further cases cover the lock being
 * freed, a stale socket file, and a lock holder that never answers.
 */
#include "platform/single_instance.hpp"

#include <fcntl.h>
#include <glib.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <string>

namespace kestrova::platform {
namespace {

namespace fs = std::filesystem;

class SingleInstanceTest : public ::testing::Test {
 protected:
  fs::path dir;

  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "kestrova-instance-XXXXXX").string();
    // mkdtemp makes a unique, empty directory; dir is a subdirectory not yet created, so the claim
    // must create it.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir = fs::path(pattern) / "run";
  }
  void TearDown() override { fs::remove_all(dir.parent_path()); }

  // A later start runs on another thread while this one, as the window thread, serves the socket.
  Result<InstanceStart> start_later(const std::string& message) {
    // The later claim runs on its own thread while the loop turns the default GLib main context,
    // so the first instance's socket can accept and answer it.
    auto later = std::async(std::launch::async, [&] {
      return claim_single_instance(dir, "com.kestrova.test", message);
    });
    while (later.wait_for(std::chrono::milliseconds(0)) != std::future_status::ready) {
      g_main_context_iteration(nullptr, FALSE);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return later.get();
  }
};

TEST_F(SingleInstanceTest, ALaterStartHandsOverAndTheFirstIsAskedToShowItself) {
  auto first = claim_single_instance(dir, "com.kestrova.test", "{}");
  ASSERT_TRUE(first) << first.error();
  ASSERT_NE(first.value().claim, nullptr);
  // The claim creates the run directory with owner-only permissions.
  EXPECT_EQ(fs::status(dir).permissions() & fs::perms::all, fs::perms::owner_all);
  int shown = 0;
  first.value().claim->on_second_start([&] { ++shown; });

  // The 200 KiB message checks that a large handover is read in full.
  for (const std::string& message :
       {std::string(R"({"args":[],"cwd":"/home/user"})"), std::string(200 * 1024, 'x')}) {
    auto second = start_later(message);
    ASSERT_TRUE(second) << second.error();
    EXPECT_EQ(second.value().claim, nullptr);
  }
  EXPECT_EQ(shown, 2);
}

TEST_F(SingleInstanceTest, TheLockIsFreeAgainWhenTheFirstInstanceEnds) {
  {
    auto first = claim_single_instance(dir, "com.kestrova.test", "{}");
    ASSERT_TRUE(first && first.value().claim);
  }
  // Ending the first instance removes its socket file.
  EXPECT_FALSE(fs::exists(dir / "com.kestrova.test.socket"));
  auto next = claim_single_instance(dir, "com.kestrova.test", "{}");
  ASSERT_TRUE(next) << next.error();
  EXPECT_NE(next.value().claim, nullptr);
}

TEST_F(SingleInstanceTest, ASocketLeftByACrashedInstanceDoesNotBlockTheNextStart) {
  fs::create_directories(dir);
  // A plain file where the socket belongs, such as a crash could leave, does not stop the first
  // claim, and a later start still reaches it.
  std::ofstream(dir / "com.kestrova.test.socket") << "stale";
  auto first = claim_single_instance(dir, "com.kestrova.test", "{}");
  ASSERT_TRUE(first) << first.error();
  ASSERT_NE(first.value().claim, nullptr);
  auto second = start_later("{}");
  ASSERT_TRUE(second) << second.error();
  EXPECT_EQ(second.value().claim, nullptr);
}

TEST_F(SingleInstanceTest, AnInstanceThatHoldsTheLockButNeverAnswersIsReported) {
  fs::create_directories(dir);
  int holder = open((dir / "com.kestrova.test.lock").c_str(), O_RDWR | O_CREAT, 0600);
  ASSERT_EQ(flock(holder, LOCK_EX), 0);
  // flock locks belong to the open file, so this process's own claim also finds the lock taken.
  auto start = claim_single_instance(dir, "com.kestrova.test", "{}");
  close(holder);
  // A taken lock with no one answering the socket is an error, not a silent handover.
  ASSERT_FALSE(start);
  EXPECT_NE(start.error().find("does not answer"), std::string::npos) << start.error();
}

}  // namespace
}  // namespace kestrova::platform
