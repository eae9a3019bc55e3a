#include "update/update_commands.hpp"

namespace kestrova::update {
namespace {

using commands::CommandContext;
using commands::Json;
using commands::RunOn;

Result<std::string> text_argument(const Json& args, const char* name, const char* command) {
  if (!args.is_object() || !args.contains(name) || !args[name].is_string()) {
    return Result<std::string>::failure(std::string(command) + ": 인자 '" + name +
                                        "'이(가) 없거나 문자열이 아닙니다.");
  }
  return args[name].get<std::string>();
}

commands::Handler check_handler(UpdateService& service, VersionRule rule, const char* command) {
  return [&service, rule, command](const Json& args, const CommandContext&) -> Result<Json> {
    auto url = text_argument(args, "url", command);
    if (!url)
      return Result<Json>::failure(url.error());
    auto proxy = text_argument(args, "proxy", command);
    if (!proxy)
      return Result<Json>::failure(proxy.error());
    auto found = service.check(url.value(), proxy.value(), rule);
    if (!found)
      return Result<Json>::failure(found.error());
    return found.value() ? to_json(*found.value()) : Json(nullptr);
  };
}

}  // namespace

void register_update_commands(commands::Router& router, UpdateService& service) {
  router.add("check_update", RunOn::worker,
             check_handler(service, VersionRule::newer, "check_update"));
  router.add("check_rollback", RunOn::worker,
             check_handler(service, VersionRule::older, "check_rollback"));
  router.add("install_update", RunOn::worker,
             [&service](const Json& args, const CommandContext& context) -> Result<Json> {
               if (!args.is_object() || !args.contains("onEvent") ||
                   !args["onEvent"].is_number_integer()) {
                 return Result<Json>::failure(
                     "install_update: 인자 'onEvent'이(가) 없거나 채널 번호가 아닙니다.");
               }
               long long channel = args["onEvent"].get<long long>();
               auto installed = service.install([&context, channel](const Json& event) {
                 if (context.send_on_channel)
                   context.send_on_channel(channel, event);
               });
               if (!installed)
                 return Result<Json>::failure(installed.error());
               return Json(nullptr);
             });
}

}  // namespace kestrova::update
