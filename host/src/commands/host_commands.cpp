/*
 * Creates the one data store shared by the storage commands, the file commands and the page's data
 * reads, clears its leftovers, then registers both command families.
 */
#include "commands/host_commands.hpp"

namespace kestrova::commands {

std::shared_ptr<const storage::DataStore> register_host_commands(Router& router,
                                                                 platform::Platform& platform,
                                                                 const util::Clock& clock,
                                                                 storage::FileSystem& files,
                                                                 std::ostream& errors) {
  auto store = std::make_shared<const storage::DataStore>(
      [&platform] { return platform.user_data_dir(); }, files, clock, errors);
  store->remove_leftovers();
  register_storage_commands(router, store);
  register_file_commands(router, platform, store, files);
  return store;
}

}  // namespace kestrova::commands
