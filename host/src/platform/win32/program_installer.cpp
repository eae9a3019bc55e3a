/*
 * Builds the program's MsiInstaller: updates go to a per-user folder under local app data, named
 * by the config identifier, and the system's msiexec installs them.
 */
#include "platform/win32/program_installer.hpp"

#include "config/app_config.hpp"
#include "platform/win32/wide.hpp"
#include "platform/win32/win32_platform.hpp"

namespace kestrova::platform {

std::shared_ptr<update::MsiInstaller> make_program_installer() {
  return std::make_shared<update::MsiInstaller>(
      local_app_data_dir() / win32::widen(config::identifier) / L"updates",
      update::system_msiexec());
}

}  // namespace kestrova::platform
