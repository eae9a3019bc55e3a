/*
 * Tests for Router dispatch: commands are registered with a RunOn mode, a typed argument list and
 * a handler, and every dispatch must answer its Done callback exactly once. The fixture builds the
 * Router with a poster that forwards to FakePlatform::post_to_main. A worker command's answer
 * therefore waits in the fake queue until the test drains it with pump_until on its own thread,
 * which plays the main thread. Main commands and unknown names are expected to answer before
 * dispatch returns. Bad arguments must fail before any handler runs, and handler exceptions must
 * come back as failure texts prefixed with the command name.
 */
#include "commands/router.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <thread>

#include "test_support.hpp"

namespace kestrova::commands {
namespace {

using testing::FakePlatform;
using testing::TempDir;

// Records what a Done callback received. calls counts invocations so a test can demand exactly one
// answer, and thread shows which thread delivered it.
struct Reply {
  bool called = false;
  int calls = 0;
  std::thread::id thread;
  std::optional<Json> value;
  std::string error;
};

// The callback captures reply by reference, so the Reply must outlive every call to it; for worker
// commands that means until pump_until has returned.
Done record(Reply& reply) {
  return [&reply](const Result<Json>& result) {
    reply.called = true;
    ++reply.calls;
    reply.thread = std::this_thread::get_id();
    if (result) {
      reply.value = result.value();
    } else {
      reply.error = result.error();
    }
  };
}

// The members are initialised in declaration order, and that order matters: platform needs
// dir.path(), and router's poster reaches platform through this.
class RouterTest : public ::testing::Test {
 protected:
  TempDir dir;
  FakePlatform platform{dir.path()};
  // Routing posted tasks into the fake queue means nothing posted runs until the test pumps, so a
  // test can check what happened before the answer arrived.
  Router router{[this](std::function<void()> task) { platform.post_to_main(std::move(task)); }};
  // Counts handler runs, so the bad-argument cases can prove that validation stopped the command
  // before its handler.
  int runs = 0;

  void SetUp() override {
    // With name "a.json", content "x" and backup true, this handler returns "a.json:x+"; backup
    // false gives a trailing "-".
    router.add("storage_write", RunOn::main,
               {{"name", ArgType::text}, {"content", ArgType::text}, {"backup", ArgType::boolean}},
               [this](const Json& args, const CommandContext&) -> Result<Json> {
                 ++runs;
                 return Json(text_arg(args, "name") + ":" + text_arg(args, "content") +
                             (bool_arg(args, "backup") ? "+" : "-"));
               });
    // The handler echoes the channel number, so dispatching onEvent 42 answers with Json(42).
    router.add("install_update", RunOn::worker, {{"onEvent", ArgType::channel}},
               [this](const Json& args, const CommandContext&) -> Result<Json> {
                 ++runs;
                 return Json(channel_arg(args, "onEvent"));
               });
  }
};

TEST_F(RouterTest, UnknownCommandFailsAtOnceWithItsName) {
  Reply reply;
  // The answer is checked without pumping, so an unknown name has to be answered before dispatch
  // returns.
  router.dispatch("format_disk", Json::object(), {}, record(reply));
  EXPECT_TRUE(reply.called);
  EXPECT_EQ(reply.error, "알 수 없는 명령입니다: format_disk");
}

TEST_F(RouterTest, MainCommandAnswersOnTheCallingThread) {
  Reply reply;
  router.dispatch("storage_write", {{"name", "a.json"}, {"content", "x"}, {"backup", true}}, {},
                  record(reply));
  EXPECT_EQ(reply.calls, 1);
  // The main command ran and answered on the test's own thread, before dispatch returned.
  EXPECT_EQ(reply.thread, std::this_thread::get_id());
  EXPECT_EQ(reply.value, Json("a.json:x+"));
}

struct BadArgsCase {
  const char* label;
  const char* command;
  Json args;
  const char* error;
  friend void PrintTo(const BadArgsCase& c, std::ostream* out) { *out << c.label; }
};

// Reuses RouterTest's fixture and registrations, with one BadArgsCase per instance.
class RouterBadArgsTest : public RouterTest, public ::testing::WithParamInterface<BadArgsCase> {};

TEST_P(RouterBadArgsTest, FailsBeforeTheHandlerRuns) {
  const auto& c = GetParam();
  Reply reply;
  router.dispatch(c.command, c.args, {}, record(reply));
  // Some cases may be answered before dispatch returns and others through a posted task
  // (install_update is a worker command). The test accepts either, and pumps only when no answer
  // has come yet.
  if (reply.called == false) {
    ASSERT_TRUE(platform.pump_until([&] { return reply.called; }));
  }
  EXPECT_EQ(reply.error, c.error);
  // A zero count shows that argument checking rejected the call before either handler was entered.
  EXPECT_EQ(runs, 0);
}

// A null value is expected to count as a missing argument, and a null record as one with no keys.
// An array record gets the format message instead. 1.5 fails as a channel just as text does, so a
// channel must be a whole number. The last lambda names each instance by its label.
INSTANTIATE_TEST_SUITE_P(
    Cases, RouterBadArgsTest,
    ::testing::Values(
        BadArgsCase{"MissingText", "storage_write", Json{{"content", "x"}, {"backup", false}},
                    "storage_write 명령에 name 인수가 없습니다."},
        BadArgsCase{"NullText", "storage_write",
                    Json{{"name", nullptr}, {"content", "x"}, {"backup", false}},
                    "storage_write 명령에 name 인수가 없습니다."},
        BadArgsCase{"MissingBoolean", "storage_write", Json{{"name", "a.json"}, {"content", "x"}},
                    "storage_write 명령에 backup 인수가 없습니다."},
        BadArgsCase{"NumberForText", "storage_write",
                    Json{{"name", 7}, {"content", "x"}, {"backup", false}},
                    "storage_write 명령의 name 인수는 문자열 값이어야 합니다."},
        BadArgsCase{"TextForBoolean", "storage_write",
                    Json{{"name", "a.json"}, {"content", "x"}, {"backup", "yes"}},
                    "storage_write 명령의 backup 인수는 참·거짓 값이어야 합니다."},
        BadArgsCase{"ArrayRecord", "storage_write", Json::array({"a.json", "x", false}),
                    "storage_write 명령의 인수가 올바른 형식이 아닙니다."},
        BadArgsCase{"NullRecord", "storage_write", Json(nullptr),
                    "storage_write 명령에 name 인수가 없습니다."},
        BadArgsCase{"TextForChannel", "install_update", Json{{"onEvent", "channel-1"}},
                    "install_update 명령의 onEvent 인수는 채널 번호 값이어야 합니다."},
        BadArgsCase{"FractionForChannel", "install_update", Json{{"onEvent", 1.5}},
                    "install_update 명령의 onEvent 인수는 채널 번호 값이어야 합니다."}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(RouterTest, HandlerExceptionBecomesAFailureText) {
  // This overload registers no argument list, and the handler reads a name that was never
  // declared. The test expects that read to fail inside the handler, and the router to turn it
  // into a failure text with the command-name prefix.
  router.add("app_info", RunOn::main, [](const Json& args, const CommandContext&) -> Result<Json> {
    return Json(text_arg(args, "undeclared"));
  });
  Reply reply;
  router.dispatch("app_info", nullptr, {}, record(reply));
  EXPECT_EQ(reply.calls, 1);
  EXPECT_TRUE(reply.error.starts_with("app_info 명령 처리 실패: ")) << reply.error;
}

TEST_F(RouterTest, WorkerCommandRunsOffThreadAndRepliesThroughThePostedTask) {
  // Atomic because the worker thread writes it while the test thread later reads it.
  std::atomic<std::thread::id> handler_thread;
  router.add("save_file", RunOn::worker, [&](const Json&, const CommandContext&) -> Result<Json> {
    handler_thread = std::this_thread::get_id();
    // A handler may also fail by returning a failure Result; that text must reach the callback
    // unchanged.
    return Result<Json>::failure("파일 저장 실패: 디스크 없음");
  });
  Reply saved;
  Reply installed;
  router.dispatch("save_file", Json::object(), {}, record(saved));
  router.dispatch("install_update", {{"onEvent", 42}}, {}, record(installed));
  // dispatch has returned, but a worker command's answer must come only from the posted task,
  // which is still sitting in the queue.
  EXPECT_FALSE(saved.called);  // only the posted task may answer

  // The two answers may arrive in either order, so the pump waits until both have been delivered.
  ASSERT_TRUE(platform.pump_until([&] { return saved.called && installed.called; }));
  EXPECT_NE(handler_thread.load(), std::this_thread::get_id());
  EXPECT_EQ(saved.thread, std::this_thread::get_id());
  EXPECT_EQ(saved.error, "파일 저장 실패: 디스크 없음");
  EXPECT_EQ(installed.thread, std::this_thread::get_id());
  EXPECT_EQ(installed.value, Json(42));
  // Together with the thread checks, this shows that each callback ran once, on the pumping
  // thread.
  EXPECT_EQ(saved.calls + installed.calls, 2);
}

TEST_F(RouterTest, WorkerHandlerExceptionIsStillAnswered) {
  router.add("check_update", RunOn::worker, [](const Json&, const CommandContext&) -> Result<Json> {
    // Even a throw on the worker thread must produce one answer, made of the command-name prefix
    // followed by what().
    throw std::runtime_error("boom");
  });
  Reply reply;
  router.dispatch("check_update", Json::object(), {}, record(reply));
  ASSERT_TRUE(platform.pump_until([&] { return reply.called; }));
  EXPECT_EQ(reply.error, "check_update 명령 처리 실패: boom");
}

}  // namespace
}  // namespace kestrova::commands
