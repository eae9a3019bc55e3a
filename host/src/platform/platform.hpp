#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "util/result.hpp"

namespace kestrova::platform {

struct SaveDialogRequest {
  std::string default_name;
  std::string filter_name;
  std::string ext;  // without the dot
  std::filesystem::path start_dir;
};

// Everything the host needs from the operating system and the window toolkit. Command handlers,
// storage and update logic see only this, so they run in tests without a window.
class Platform {
 public:
  virtual ~Platform() = default;

  // The per-user roaming application data folder (XDG data home here).
  virtual std::filesystem::path user_data_dir() const = 0;
  virtual std::filesystem::path documents_dir() const = 0;

  // Runs a task on the window thread, after the current event.
  virtual void post_to_main(std::function<void()> task) = 0;

  // Must be called on the window thread; blocks in the modal dialog. nullopt when cancelled.
  virtual std::optional<std::filesystem::path> choose_save_path(const SaveDialogRequest& request) = 0;

  virtual Status open_url(const std::string& url) = 0;
  virtual Status open_folder(const std::filesystem::path& folder) = 0;
};

}  // namespace kestrova::platform
