/*
 * Tests claim_single_instance on Windows. The first claim for an app id gets a claim object. A
 * second claim for the same id while the first lives gets no claim and runs the first claim's
 * on_second_start callback once. After the first claim is destroyed, the id can be claimed again.
 */
#include "platform/single_instance.hpp"

#include <gtest/gtest.h>
#include <windows.h>

#include <string>

namespace kestrova::platform {
namespace {

// Unique per run, so a test run never meets a program started by hand.
std::string test_app_id() {
  return "com.kestrova.test." + std::to_string(GetCurrentProcessId());
}

TEST(Win32SingleInstance, ASecondStartHandsOverAndEnds) {
  const std::string app_id = test_app_id();
  auto first = claim_single_instance(instance_lock_dir(), app_id, "first");
  ASSERT_TRUE(first) << first.error();
  ASSERT_NE(first.value().claim, nullptr);
  auto claim = std::move(first).value().claim;
  int handed_over = 0;
  claim->on_second_start([&] { ++handed_over; });

  // The second start passes a JSON message of arguments and working folder as its payload.
  auto second = claim_single_instance(instance_lock_dir(), app_id, R"({"args":[],"cwd":"C:\\"})");
  ASSERT_TRUE(second) << second.error();
  EXPECT_EQ(second.value().claim, nullptr);
  // Checked right after the second call returns, so the handover must reach the callback before
  // claim_single_instance returns.
  EXPECT_EQ(handed_over, 1);
}

TEST(Win32SingleInstance, TheLockIsFreeAgainOnceTheClaimIsGone) {
  const std::string app_id = test_app_id() + ".again";
  {
    auto first = claim_single_instance(instance_lock_dir(), app_id, "first");
    ASSERT_TRUE(first && first.value().claim != nullptr);
  }
  auto later = claim_single_instance(instance_lock_dir(), app_id, "later");
  ASSERT_TRUE(later) << later.error();
  EXPECT_NE(later.value().claim, nullptr);
}

}  // namespace
}  // namespace kestrova::platform
