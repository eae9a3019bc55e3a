/*
 * Tests the command layer over UpdateService. The router is built with a poster that queues work
 * on MainQueue, and call() dispatches a command, then drains that queue until the reply arrives.
 * The service behind it uses FakeHttp and FakeInstaller with no restart callback, and the small
 * release file is signed once per suite.
 */
#include "update/update_commands.hpp"

#include <gtest/gtest.h>

#include <condition_variable>
#include <deque>
#include <mutex>

#include "fakes.hpp"
#include "test_support.hpp"

namespace kestrova::update {
namespace {

using namespace testing;
using commands::Json;

// Stands in for the window thread: worker replies queue up here and run when drained.
class MainQueue {
 public:
  // Wakes any run_one blocked on an empty queue.
  void post(std::function<void()> task) {
    std::lock_guard lock(mutex_);
    tasks_.push_back(std::move(task));
    ready_.notify_all();
  }
  void run_one() {
    std::unique_lock lock(mutex_);
    // Blocks until a task exists, then runs it outside the lock so the task can post further
    // tasks.
    ready_.wait(lock, [this] { return !tasks_.empty(); });
    auto task = std::move(tasks_.front());
    tasks_.pop_front();
    lock.unlock();
    task();
  }

 private:
  std::mutex mutex_;
  std::condition_variable ready_;
  std::deque<std::function<void()>> tasks_;
};

class UpdateCommandsTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    keys_ = std::make_unique<TempDir>();
    key_ = std::make_unique<SigningKey>(keys_->path() / "key");
    write_file(keys_->path() / "kestrova", "new program");
    signature_ = key_->sign(keys_->path() / "kestrova");
  }
  static void TearDownTestSuite() {
    key_.reset();
    keys_.reset();
  }

  // The constructor builds the service after the member initialisers have made the fakes, router
  // and queue it depends on.
  UpdateCommandsTest() {
    UpdateConfig config;
    config.current_version = "1.5.3";
    config.public_key = key_->public_key();
    service_ = std::make_unique<UpdateService>(config, http_, installer_, nullptr);
    register_update_commands(router_, *service_);
  }

  Result<Json> call(const std::string& name, const Json& args,
                    commands::CommandContext context = {}) {
    std::optional<Result<Json>> reply;
    router_.dispatch(name, args, context, [&](const Result<Json>& result) { reply = result; });
    // Each drained task may be the reply or an intermediate step; draining stops as soon as the
    // reply callback has fired.
    while (!reply)
      queue_.run_one();
    return *reply;
  }

  TempDir staging_;
  std::shared_ptr<FakeHttp> http_ = std::make_shared<FakeHttp>();
  std::shared_ptr<FakeInstaller> installer_ = std::make_shared<FakeInstaller>(staging_.path());
  std::unique_ptr<UpdateService> service_;
  MainQueue queue_;
  // queue_ is declared before router_, so it exists when the router's poster is created.
  commands::Router router_{[this](std::function<void()> task) { queue_.post(std::move(task)); }};

  static inline std::unique_ptr<TempDir> keys_;
  static inline std::unique_ptr<SigningKey> key_;
  static inline std::string signature_;
};

TEST_F(UpdateCommandsTest, RegistersTheThreeCommands) {
  for (const char* name : {"check_update", "check_rollback", "install_update"}) {
    EXPECT_TRUE(router_.has(name)) << name;
  }
}

TEST_F(UpdateCommandsTest, ChecksAnswerWithTheServiceTexts) {
  for (const char* name : {"check_update", "check_rollback"}) {
    // Both check commands pass the http address through to the service, which refuses it before
    // any request.
    auto result = call(name, {{"url", "http://updates.example.com/latest.json"}, {"proxy", ""}});
    ASSERT_FALSE(result) << name;
    EXPECT_EQ(result.error(), "업데이트 주소는 https만 허용됩니다.");
  }
  EXPECT_TRUE(http_->requests.empty());
}

TEST_F(UpdateCommandsTest, MissingArgumentsFailBeforeAnyWork) {
  // Each case misses or mistypes one argument: no proxy, a numeric url, a string onEvent. The
  // error must name the command.
  for (auto [name, args] : {std::pair{"check_update", Json{{"url", "https://a/latest.json"}}},
                            std::pair{"check_rollback", Json{{"url", 5}, {"proxy", ""}}},
                            std::pair{"install_update", Json{{"onEvent", "channel"}}}}) {
    auto result = call(name, args);
    ASSERT_FALSE(result) << name;
    EXPECT_NE(result.error().find(name), std::string::npos) << result.error();
  }
  EXPECT_TRUE(http_->requests.empty());
}

TEST_F(UpdateCommandsTest, InstallSendsItsEventsOnTheGivenChannel) {
  const std::string base = "https://u.example.com/";
  // FakeResponse fields as used here: body chunks, announced length, error. This manifest carries
  // url and signature at its top level, without a platforms map.
  http_->responses[base + "latest.json"] = {
      {Json{{"version", "1.6.0"}, {"url", base + "kestrova"}, {"signature", signature_}}.dump()},
      {},
      {}};
  // The release body arrives as two chunks, "new " and "program", announcing 11 bytes.
  http_->responses[base + "kestrova"] = {{"new ", "program"}, 11, {}};
  auto offer = call("check_update", {{"url", base + "latest.json"}, {"proxy", ""}});
  ASSERT_TRUE(offer) << offer.error();
  EXPECT_EQ(offer.value()["version"], "1.6.0");

  std::vector<std::pair<long long, Json>> sent;
  commands::CommandContext context{
      [&](long long channel, const Json& message) { sent.emplace_back(channel, message); }};
  auto installed = call("install_update", {{"onEvent", 7}}, context);
  ASSERT_TRUE(installed) << installed.error();
  // Four messages (started, two progress, finished), each sent on the channel number given as
  // onEvent.
  ASSERT_EQ(sent.size(), 4u);
  for (const auto& [channel, message] : sent)
    EXPECT_EQ(channel, 7);
  EXPECT_EQ(sent.front().second["data"]["contentLength"], 11);
  EXPECT_EQ(sent.back().second, (Json{{"event", "finished"}}));
  EXPECT_EQ(installer_->installed, std::vector<std::string>{"new program"});
}

TEST_F(UpdateCommandsTest, InstallWithoutCheckAndNoReleaseAnswersNull) {
  auto result = call("install_update", {{"onEvent", 7}});
  ASSERT_FALSE(result);
  EXPECT_EQ(result.error(), "먼저 업데이트 확인을 해주세요.");

  // The published version equals the current one and the proxy is only a space, so check_update
  // answers JSON null.
  http_->responses["https://u.example.com/latest.json"] = {{R"({"version":"1.5.3"})"}, {}, {}};
  auto none = call("check_update", {{"url", "https://u.example.com/latest.json"}, {"proxy", " "}});
  ASSERT_TRUE(none) << none.error();
  EXPECT_EQ(none.value(), Json(nullptr));
}

}  // namespace
}  // namespace kestrova::update
