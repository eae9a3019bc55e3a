#pragma once

#include "commands/router.hpp"
#include "update/update_service.hpp"

namespace kestrova::update {

// `check_update`, `check_rollback` and `install_update`, all on background workers. The service
// must outlive the router.
void register_update_commands(commands::Router& router, UpdateService& service);

}  // namespace kestrova::update
