#pragma once

#include <filesystem>
#include <string>

#include "util/result.hpp"

namespace kestrova::update {

// What installing a verified release means on one platform. The update service downloads and
// verifies; an Installer only puts the already verified file to use.
//
// - Linux ("linux-x86_64"): the release is the program's executable; install() renames it over the
//   running executable (SelfReplaceInstaller). A program installed by the system's package manager
//   is not replaced: ready() sends the user to the download page.
// - Windows ("windows-x86_64"): the release is an installer; install() starts it in passive mode
//   (progress only, no questions) and the installer starts the new version when it is done, so
//   the restart callback there only ends this process. The staging folder is removed when
//   install() returns: the installer must first be moved (a rename, same volume) into a folder
//   of the program's own that only this user can write, and started from there.
class Installer {
 public:
  virtual ~Installer() = default;

  // The key of this machine in a manifest's `platforms` map: "{os}-{arch}".
  virtual std::string target() const = 0;

  // Folder in which the private staging folder for a download is made. It must be on the same
  // file system as whatever install() replaces, so that the verified file is moved, not copied.
  virtual std::filesystem::path staging_parent() const = 0;

  // Whether install() can put a release to use on this machine, asked before anything is
  // downloaded; the failure text tells the user what to do instead.
  virtual Status ready() const { return success(); }

  // `verified_file` lies in a folder only this user can write and has passed the signature check.
  virtual Status install(const std::filesystem::path& verified_file) = 0;
};

}  // namespace kestrova::update
