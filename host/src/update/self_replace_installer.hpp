#pragma once

#include <filesystem>
#include <string>

#include "update/installer.hpp"

namespace kestrova::update {

// Installs a release that is the program's own executable: the verified file is made executable
// and renamed over `executable`, which is atomic, so a crash leaves either the old or the new
// program in place, never a half-written one. The running process keeps its old image until it
// restarts. A program under /usr belongs to the package manager (the .deb) and is never replaced,
// even by root; neither is one whose folder this user cannot write.
class SelfReplaceInstaller final : public Installer {
 public:
  SelfReplaceInstaller(std::filesystem::path executable, std::string target);

  std::string target() const override { return target_; }
  std::filesystem::path staging_parent() const override { return executable_.parent_path(); }
  Status ready() const override;
  Status install(const std::filesystem::path& verified_file) override;

 private:
  std::filesystem::path executable_;
  std::string target_;
};

}  // namespace kestrova::update
