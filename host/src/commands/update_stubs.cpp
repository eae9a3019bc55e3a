#include "commands/host_commands.hpp"

namespace kestrova::commands {

// Registers the update, rollback and install commands as worker commands that always fail with one
// fixed Korean text. The router still checks their declared arguments first.
void register_update_stubs(Router& router) {
  const auto not_ready = [](const Json&, const CommandContext&) -> Result<Json> {
    return Result<Json>::failure("업데이트 기능이 아직 준비되지 않았습니다.");
  };
  router.add("check_update", RunOn::worker, {{"url", ArgType::text}, {"proxy", ArgType::text}},
             not_ready);
  router.add("check_rollback", RunOn::worker, {{"url", ArgType::text}, {"proxy", ArgType::text}},
             not_ready);
  router.add("install_update", RunOn::worker, {{"onEvent", ArgType::channel}}, not_ready);
}

}  // namespace kestrova::commands
