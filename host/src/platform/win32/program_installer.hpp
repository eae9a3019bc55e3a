#pragma once

#include <memory>

#include "platform/win32/msi_installer.hpp"

namespace kestrova::platform {

// The installer this program updates itself with: its own per-user update folder and the
// system's msiexec.
std::shared_ptr<update::MsiInstaller> make_program_installer();

}  // namespace kestrova::platform
