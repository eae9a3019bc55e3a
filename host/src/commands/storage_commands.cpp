/*
 * Registers three storage commands on the router, each answered on the window thread and each
 * passing its checked arguments to the shared data store. A store failure hands its error text
 * through as the command's failure. Otherwise a read answers the stored text or null, and a write
 * or remove answers null.
 */
#include "commands/host_commands.hpp"

namespace kestrova::commands {

void register_storage_commands(Router& router, std::shared_ptr<const storage::DataStore> store) {
  // The lambda keeps its own copy of the shared pointer, so the store lives as long as the router
  // holds this handler.
  router.add("storage_read", RunOn::main, {{"name", ArgType::text}},
             [store](const Json& args, const CommandContext&) -> Result<Json> {
               auto text = store->read(text_arg(args, "name"));
               if (!text) {
                 return Result<Json>::failure(text.error());
               }
               // A read that succeeds but yields no text answers JSON null instead of failing.
               return text.value() ? Json(*text.value()) : Json(nullptr);
             });

  router.add("storage_write", RunOn::main,
             {{"name", ArgType::text}, {"content", ArgType::text}, {"backup", ArgType::boolean}},
             [store](const Json& args, const CommandContext&) -> Result<Json> {
               auto written = store->write(text_arg(args, "name"), text_arg(args, "content"),
                                           bool_arg(args, "backup"));
               if (!written) {
                 return Result<Json>::failure(written.error());
               }
               return Json(nullptr);
             });

  router.add("storage_remove", RunOn::main, {{"name", ArgType::text}},
             [store](const Json& args, const CommandContext&) -> Result<Json> {
               auto removed = store->remove(text_arg(args, "name"));
               if (!removed) {
                 return Result<Json>::failure(removed.error());
               }
               return Json(nullptr);
             });
}

}  // namespace kestrova::commands
