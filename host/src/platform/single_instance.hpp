#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "util/result.hpp"

namespace kestrova::platform {

// Proof that this process is the one running instance for the user. While it lives, a later start
// hands over to it instead of opening a second window.
class InstanceClaim {
 public:
  virtual ~InstanceClaim() = default;
  // Called on the window thread each time a later start hands over.
  virtual void on_second_start(std::function<void()> handler) = 0;
};

struct InstanceStart {
  // Null when another instance already runs and has been handed the start: end at once.
  std::unique_ptr<InstanceClaim> claim;
};

// A per-user folder for the lock and the hand-over socket.
std::filesystem::path instance_lock_dir();

// Takes the lock named after `app_id` in `dir`, or hands `handover_message` to the instance that
// holds it. Later starts are taken in by the window thread's event loop.
Result<InstanceStart> claim_single_instance(const std::filesystem::path& dir,
                                            const std::string& app_id,
                                            const std::string& handover_message);

}  // namespace kestrova::platform
