#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "update/http_client.hpp"
#include "update/installer.hpp"
#include "util/result.hpp"

namespace kestrova::update {

struct UpdateConfig {
  std::string current_version;
  std::string public_key;  // Base64 text of the minisign public key file of this build
  std::uint64_t max_manifest_bytes = 1024 * 1024;
  std::uint64_t max_installer_bytes = 1024ull * 1024 * 1024;
  std::chrono::milliseconds request_timeout{60'000};  // whole manifest request
  std::chrono::milliseconds stall_timeout{60'000};    // no byte for this long ends any transfer
};

// The offer returned by both checks.
struct UpdateInfo {
  std::string version;
  std::string current_version;
  std::string notes;
  std::optional<std::string> date;
  // Whether this program can install the release itself; if not, the interface offers the
  // download page (a program installed from the .deb).
  bool installable = true;
};

nlohmann::json to_json(const UpdateInfo& info);

enum class VersionRule {
  newer,  // check_update
  older,  // check_rollback
};

// One message of the install progress channel: {"event":"started","data":{"contentLength":n|null}},
// {"event":"progress","data":{"chunkLength":n}}, {"event":"finished"}.
using EventSink = std::function<void(const nlohmann::json& event)>;

class UpdateService {
 public:
  // `restart` ends this process and starts the installed program; it is called after a
  // successful installation and may return before the process ends.
  UpdateService(UpdateConfig config, std::shared_ptr<HttpClient> http,
                std::shared_ptr<Installer> installer, std::function<void()> restart);

  Result<std::optional<UpdateInfo>> check(const std::string& url, const std::string& proxy,
                                          VersionRule rule);

  // Takes the release of the last check out of the slot, downloads, verifies and installs it.
  Status install(const EventSink& on_event);

  bool has_pending() const;

 private:
  struct PendingUpdate {
    UpdateInfo info;
    std::string url;
    std::string signature;
    std::string proxy;
  };

  Status download_and_install(const PendingUpdate& release, const EventSink& on_event);

  UpdateConfig config_;
  std::shared_ptr<HttpClient> http_;
  std::shared_ptr<Installer> installer_;
  std::function<void()> restart_;

  // Held only to read or replace the slot, never across network waits.
  mutable std::mutex slot_mutex_;
  std::optional<PendingUpdate> slot_;
};

}  // namespace kestrova::update
