#pragma once

#include <iostream>
#include <memory>
#include <ostream>

#include "commands/router.hpp"
#include "platform/platform.hpp"
#include "storage/data_store.hpp"
#include "storage/file_system.hpp"
#include "util/clock.hpp"

namespace kestrova::commands {

// Registers every command the interface calls but the three update commands, which come from
// update::register_update_commands. The platform, clock, file system and error
// output must outlive the router. Returns the data store the storage commands use, so the page's
// data reads by address see the same data directory.
std::shared_ptr<const storage::DataStore> register_host_commands(
    Router& router, platform::Platform& platform, const util::Clock& clock,
    storage::FileSystem& files = storage::system_file_system(), std::ostream& errors = std::cerr);

// The command families, each in its own file; register_host_commands calls them all.
void register_storage_commands(Router& router, std::shared_ptr<const storage::DataStore> store);
void register_file_commands(Router& router, platform::Platform& platform,
                            std::shared_ptr<const storage::DataStore> store,
                            storage::FileSystem& files);

}  // namespace kestrova::commands
