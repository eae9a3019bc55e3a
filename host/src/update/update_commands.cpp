/*
 * Registers the three update commands on the router. Both checks share one handler, built with a
 * different version rule, and reply with the offer or with null. install_update forwards each
 * progress event to the caller's channel and replies null on success.
 */
#include "update/update_commands.hpp"

namespace kestrova::update {
namespace {

using commands::ArgType;
using commands::CommandContext;
using commands::Json;
using commands::RunOn;

commands::Handler check_handler(UpdateService& service, VersionRule rule) {
  // The lambda keeps a reference to the service, so the service must stay alive as long as the
  // router can call the handler.
  return [&service, rule](const Json& args, const CommandContext&) -> Result<Json> {
    auto found =
        service.check(commands::text_arg(args, "url"), commands::text_arg(args, "proxy"), rule);
    if (!found)
      return Result<Json>::failure(found.error());
    return found.value() ? to_json(*found.value()) : Json(nullptr);
  };
}

}  // namespace

void register_update_commands(commands::Router& router, UpdateService& service) {
  const std::vector<commands::Param> check_params = {{"url", ArgType::text},
                                                     {"proxy", ArgType::text}};
  router.add("check_update", RunOn::worker, check_params,
             check_handler(service, VersionRule::newer));
  router.add("check_rollback", RunOn::worker, check_params,
             check_handler(service, VersionRule::older));
  router.add("install_update", RunOn::worker, {{"onEvent", ArgType::channel}},
             [&service](const Json& args, const CommandContext& context) -> Result<Json> {
               long long channel = commands::channel_arg(args, "onEvent");
               auto installed = service.install([&context, channel](const Json& event) {
                 // Events are dropped when the context has no channel sender.
                 if (context.send_on_channel)
                   context.send_on_channel(channel, event);
               });
               if (!installed)
                 return Result<Json>::failure(installed.error());
               return Json(nullptr);
             });
}

}  // namespace kestrova::update
