/*
 * Checks a manifest for a release newer or older than this build, and later downloads, verifies
 * and installs that release. check fetches the manifest within size and time limits, compares
 * versions, and stores the chosen release with its URL, signature and proxy in a mutex-guarded
 * slot. install takes the release out of the slot, so each check allows at most one install
 * attempt. The download goes into a private folder beside the installer's target and is hashed as
 * it lies on disk. It is verified against the build's public key before the installer gets it, and
 * the restart callback runs after a successful install.
 */
#include "update/update_service.hpp"

#include "update/address.hpp"
#include "update/manifest.hpp"
#include "update/minisign.hpp"
#include "update/private_dir.hpp"
#include "update/staged_file.hpp"
#include "update/version.hpp"

namespace kestrova::update {
namespace {

using Json = nlohmann::json;

void send(const EventSink& on_event, const Json& event) {
  if (!on_event)
    return;
  try {
    on_event(event);
  } catch (...) {
    // The page may be gone; the installation goes on regardless.
  }
}

}  // namespace

Json to_json(const UpdateInfo& info) {
  return Json{{"version", info.version},
              {"currentVersion", info.current_version},
              {"notes", info.notes},
              {"date", info.date ? Json(*info.date) : Json(nullptr)},
              {"installable", info.installable}};
}

UpdateService::UpdateService(UpdateConfig config, std::shared_ptr<HttpClient> http,
                             std::shared_ptr<Installer> installer, std::function<void()> restart)
    : config_(std::move(config)),
      http_(std::move(http)),
      installer_(std::move(installer)),
      restart_(std::move(restart)) {}

Result<std::optional<UpdateInfo>> UpdateService::check(const std::string& url,
                                                       const std::string& proxy, VersionRule rule) {
  using Out = Result<std::optional<UpdateInfo>>;
  auto manifest_url = parse_update_url(url);
  if (!manifest_url)
    return Out::failure(manifest_url.error());
  auto proxy_url = parse_proxy(proxy);
  if (!proxy_url)
    return Out::failure(proxy_url.error());

  // The current version and the build's public key are parsed here as well, so a broken
  // configuration fails the check rather than a later install.
  auto current = parse_version(config_.current_version);
  if (!current)
    return Out::failure(current.error());
  auto key = parse_public_key(config_.public_key);
  if (!key)
    return Out::failure(key.error());

  auto check_failed = [](const std::string& why) {
    return Out::failure("업데이트 확인 실패: " + why);
  };
  std::string body;
  HttpRequest request;
  request.url = manifest_url.value();
  request.proxy = proxy_url.value();
  request.user_agent = "Kestrova/" + config_.current_version;
  request.max_bytes = config_.max_manifest_bytes;
  request.stall_timeout = config_.stall_timeout;
  request.total_timeout = config_.request_timeout;
  // The length callback accepts any announced size; the limit on the body rests with
  // request.max_bytes.
  HttpSink sink{[](std::optional<std::uint64_t>) { return success(); },
                [&body](std::string_view chunk) {
                  body.append(chunk);
                  return success();
                }};
  if (auto fetched = http_->get(request, sink); !fetched)
    return check_failed(fetched.error());

  auto manifest = parse_manifest(body);
  if (!manifest)
    return check_failed(manifest.error());
  const ReleaseHeader& header = manifest.value().header;
  int order = compare_versions(header.version, current.value());
  // order is the sign from compare_versions. With rule newer, manifest 1.3.0 against current 1.2.0
  // gives order 1 and counts; with rule older only an order below zero counts. An equal version
  // never counts.
  bool counts = rule == VersionRule::newer ? order > 0 : order < 0;

  std::optional<PendingUpdate> found;
  if (counts) {
    auto download = find_download(manifest.value(), installer_->target());
    if (!download)
      return check_failed(download.error());
    // A manifest with no download for this target is not an error: found stays empty and the check
    // reports no offer.
    if (download.value()) {
      found = PendingUpdate{UpdateInfo{header.version.text, config_.current_version, header.notes,
                                       header.pub_date, installer_->ready().ok()},
                            download.value()->url, download.value()->signature, proxy_url.value()};
    }
  }
  std::optional<UpdateInfo> info;
  if (found)
    info = found->info;
  {
    std::lock_guard lock(slot_mutex_);
    // The slot is replaced on every successful check, even with nothing, so an earlier pending
    // release is dropped when a later check finds none.
    slot_ = std::move(found);
  }
  return info;
}

bool UpdateService::has_pending() const {
  std::lock_guard lock(slot_mutex_);
  return slot_.has_value();
}

Status UpdateService::install(const EventSink& on_event) {
  std::optional<PendingUpdate> release;
  {
    std::lock_guard lock(slot_mutex_);
    // Swapping empties the slot under the lock, so two concurrent installs cannot both take the
    // same release, and a failed install needs a fresh check.
    release.swap(slot_);
  }
  if (!release)
    return failure("먼저 업데이트 확인을 해주세요.");
  if (auto ready = installer_->ready(); !ready)
    return failure("업데이트 설치 실패: " + ready.error());
  if (auto status = download_and_install(*release, on_event); !status) {
    return failure("업데이트 설치 실패: " + status.error());
  }
  if (restart_)
    restart_();
  return success();
}

Status UpdateService::download_and_install(const PendingUpdate& release,
                                           const EventSink& on_event) {
  auto key = parse_public_key(config_.public_key);
  if (!key)
    return failure(key.error());
  auto signature = parse_signature(release.signature);
  if (!signature)
    return failure(signature.error());
  // The signature is parsed and the URL is checked before the staging folder exists, so these
  // failures leave nothing on disk.
  if (!is_https_url(release.url))
    return failure("설치 파일 주소는 https만 허용됩니다: " + release.url);

  auto staging = PrivateDir::create(installer_->staging_parent());
  if (!staging)
    return failure(staging.error());
  std::filesystem::path file = staging.value().path() / "release.download";
  {
    auto out = StagedFile::create(file);
    if (!out)
      return failure(out.error());
    StagedFile staged = std::move(out).value();
    HttpRequest request;
    request.url = release.url;
    request.proxy = release.proxy;
    request.user_agent = "Kestrova/" + config_.current_version;
    request.max_bytes = config_.max_installer_bytes;
    request.stall_timeout = config_.stall_timeout;
    HttpSink sink{
        [&](std::optional<std::uint64_t> length) {
          send(on_event,
               Json{{"event", "started"},
                    {"data", {{"contentLength", length ? Json(*length) : Json(nullptr)}}}});
          return success();
        },
        [&](std::string_view chunk) {
          if (auto written = staged.write(chunk); !written)
            return written;
          send(on_event, Json{{"event", "progress"}, {"data", {{"chunkLength", chunk.size()}}}});
          return success();
        }};
    if (auto fetched = http_->get(request, sink); !fetched)
      return fetched;
    if (auto finished = staged.finish(); !finished)
      return finished;
  }
  send(on_event, Json{{"event", "finished"}});

  // The bytes are read back from disk rather than hashed during the download, so the signature
  // covers the file the installer receives. The staging folder is removed when `staging` goes out
  // of scope after install.
  auto hash = hash_staged_file(file);
  if (!hash)
    return failure(hash.error());
  if (auto verified = verify_signature(key.value(), signature.value(), hash.value()); !verified) {
    return verified;
  }
  return installer_->install(file);
}

}  // namespace kestrova::update
