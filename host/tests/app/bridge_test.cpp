/*
 * Tests answer_page_request end to end, using a Router whose posting function only queues tasks in
 * posted, three test commands, and a helper that drains that queue until the single reply arrives
 * and parses it. Further tests check the texts of the channel delivery and bridge scripts, and
 * which addresses is_app_uri accepts as the app's own origin.
 */
#include "app/bridge.hpp"

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <optional>
#include <string>

namespace kestrova::app {
namespace {

using commands::ArgType;
using commands::CommandContext;
using commands::Json;
using commands::Router;
using commands::RunOn;

class BridgeTest : public ::testing::Test {
 protected:
  std::deque<std::function<void()>> posted;
  // Posted tasks are held rather than run, so ask decides when main-thread work happens.
  Router router{[this](std::function<void()> task) { posted.push_back(std::move(task)); }};
  CommandContext context{};

  void SetUp() override {
    router.add("echo", RunOn::main, {{"text", ArgType::text}},
               [](const Json& args, const CommandContext&) -> Result<Json> {
                 return Json(args.at("text"));
               });
    router.add("refuse", RunOn::main, [](const Json&, const CommandContext&) -> Result<Json> {
      return Result<Json>::failure("settings.json 저장 실패: 디스크가 가득 찼습니다");
    });
    // Returns a string holding the invalid byte 0xFF, to check that the reply is still valid
    // UTF-8.
    router.add("bytes", RunOn::main, [](const Json&, const CommandContext&) -> Result<Json> {
      return Json(
          std::string("a\xff"
                      "b"));
    });
  }

  // The reply to one request, decoded as the page's bridge script decodes it.
  Json ask(const std::string& request) {
    std::optional<std::string> reply;
    int calls = 0;
    answer_page_request(router, context, request, [&](std::string text) {
      reply = std::move(text);
      ++calls;
    });
    // Stops as soon as a reply exists; a reply sent without any posted task leaves the loop at
    // once.
    while (!reply && !posted.empty()) {
      auto task = std::move(posted.front());
      posted.pop_front();
      task();
    }
    // Each request must be answered exactly once, whether it succeeds or fails.
    EXPECT_EQ(calls, 1);
    return reply ? Json::parse(*reply) : Json();
  }
};

TEST_F(BridgeTest, AnswersWithTheValueOrTheFailureTextItself) {
  EXPECT_EQ(ask(R"({"command":"echo","args":{"text":"원료 재고"}})"),
            (Json{{"ok", true}, {"value", "원료 재고"}}));
  EXPECT_EQ(ask(R"({"command":"refuse","args":{}})"),
            (Json{{"ok", false}, {"error", "settings.json 저장 실패: 디스크가 가득 찼습니다"}}));
}

TEST_F(BridgeTest, UnknownCommandsAndBadArgumentsFailWithAText) {
  Json unknown = ask(R"({"command":"format_disk","args":{}})");
  EXPECT_EQ(unknown["ok"], false);
  EXPECT_NE(unknown["error"].get<std::string>().find("format_disk"), std::string::npos);

  // One request lacks args and one gives a number for a text argument; both errors must name the
  // argument and the command.
  for (const char* request : {R"({"command":"echo"})", R"({"command":"echo","args":{"text":5}})"}) {
    Json answer = ask(request);
    EXPECT_EQ(answer["ok"], false) << request;
    const auto text = answer["error"].get<std::string>();
    EXPECT_NE(text.find("text"), std::string::npos) << text;
    EXPECT_NE(text.find("echo"), std::string::npos) << text;
  }
}

TEST_F(BridgeTest, MalformedRequestsFailWithoutRunningAnything) {
  // Empty text, non-JSON text, a non-object, a missing command and a non-string command all get
  // the same fixed text.
  for (const char* request : {"", "not json", "[]", R"({"args":{}})", R"({"command":7})"}) {
    EXPECT_EQ(ask(request), (Json{{"ok", false}, {"error", "명령 요청을 읽을 수 없습니다."}}))
        << request;
  }
}

TEST_F(BridgeTest, InvalidUtf8InAResultStillMakesAReadableReply) {
  Json answer = ask(R"({"command":"bytes","args":{}})");
  EXPECT_EQ(answer["ok"], true);
  // The 0xFF byte comes back as U+FFFD, whose UTF-8 bytes are EF BF BD, between the untouched 'a'
  // and 'b'.
  EXPECT_EQ(answer["value"],
            "a\xef\xbf\xbd"
            "b");
}

TEST(BridgeScript, DeliversChannelMessagesAsJson) {
  // The expected text lists the object's keys in alphabetical order, not in the order they are
  // given.
  EXPECT_EQ(
      channel_delivery_script(3, Json{{"event", "progress"}, {"data", {{"chunkLength", 4096}}}}),
      R"(window.__kestrovaDeliver(3, {"data":{"chunkLength":4096},"event":"progress"});)");
}

TEST(BridgeScript, DefinesTheEntryPointOnce) {
  const std::string_view script = bridge_script();
  EXPECT_NE(script.find("\"__KESTROVA__\""), std::string_view::npos);
  EXPECT_NE(script.find("messageHandlers?.kestrova"), std::string_view::npos);
  EXPECT_NE(script.find("window.chrome?.webview"), std::string_view::npos);
  // The script must build data reads on the same origin and path that the data URL handler
  // expects.
  EXPECT_NE(script.find("\"" + std::string(app_origin) + "/data?name=\""), std::string_view::npos);
  EXPECT_EQ(message_handler_name, "kestrova");
}

struct OriginCase {
  std::string uri;
  bool own;
};

// An address on the app's own origin, which differs between the two platforms.
OriginCase own_origin(const char* rest, bool own) {
  return OriginCase{std::string(app_origin) + rest, own};
}

class OriginTest : public ::testing::TestWithParam<OriginCase> {};

TEST_P(OriginTest, OnlyTheAppsOwnPagesAreTrusted) {
  EXPECT_EQ(is_app_uri(GetParam().uri), GetParam().own);
}

// Suffixes such as ".evil.example/", ":8080/" and "@evil/" turn the origin into another host, port
// or userinfo, so they must not count as the app's own; the bare origin with no path is refused
// too.
INSTANTIATE_TEST_SUITE_P(
    Uris, OriginTest,
    ::testing::Values(own_origin("/", true), own_origin("/index.html", true),
                      own_origin("/index.html#/data?x=1", true), own_origin("", false),
                      own_origin(".evil.example/", false), own_origin(":8080/", false),
                      own_origin("@evil/", false), OriginCase{"app://other/", false},
                      OriginCase{"https://localhost/", false},
                      OriginCase{"file:///etc/passwd", false}, OriginCase{"about:blank", false},
                      OriginCase{"", false}));

}  // namespace
}  // namespace kestrova::app
