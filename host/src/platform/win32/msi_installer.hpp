#pragma once

#include <filesystem>
#include <string>

#include "update/installer.hpp"

namespace kestrova::update {

// Installs a release that is a Windows Installer package: the verified package is moved into the
// program's own update folder and handed to `msiexec` in passive mode (progress only, no
// questions). The package itself starts the new version when it is done.
class MsiInstaller final : public Installer {
 public:
  // `updates_dir` is per-user and writable only by this user; `msiexec` is the system's, or a
  // stand-in in tests.
  MsiInstaller(std::filesystem::path updates_dir, std::filesystem::path msiexec);

  std::string target() const override { return "windows-x86_64"; }
  std::filesystem::path staging_parent() const override { return updates_dir_; }
  Status install(const std::filesystem::path& verified_file) override;

 private:
  std::filesystem::path updates_dir_;
  std::filesystem::path msiexec_;
};

// System32\msiexec.exe, named by its full path so no other program of that name is started.
std::filesystem::path system_msiexec();

}  // namespace kestrova::update
