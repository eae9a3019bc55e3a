#pragma once

#include <filesystem>

#include "util/result.hpp"

namespace kestrova::update {

// A fresh folder that only this user can write (mode 0700), removed with everything in it when the
// object goes. The parent must not be writable by other users either (unless it is sticky, as /tmp
// is), or they could swap the folder for their own.
class PrivateDir {
 public:
  static Result<PrivateDir> create(const std::filesystem::path& parent);

  PrivateDir(PrivateDir&& other) noexcept;
  PrivateDir& operator=(PrivateDir&&) = delete;
  ~PrivateDir();

  const std::filesystem::path& path() const { return path_; }

 private:
  explicit PrivateDir(std::filesystem::path path) : path_(std::move(path)) {}
  std::filesystem::path path_;
};

}  // namespace kestrova::update
