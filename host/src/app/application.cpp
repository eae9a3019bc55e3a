/*
 * Runs the Linux program from start to end. It first claims the single-instance lock, and ends at
 * once when its arguments went to a running instance instead. Otherwise it notes its own
 * executable path and runs the GTK window with its update service and page session until the
 * window closes. When an installed update asked for a restart, it replaces the process with the
 * executable at that path. The claim is released before that exec so the new process can take it.
 */
#include "app/application.hpp"

#include <gtk/gtk.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>

#include "app/page_session.hpp"
#include "config/app_config.hpp"
#include "platform/gtk/gtk_platform.hpp"
#include "platform/single_instance.hpp"
#include "update/self_replace_installer.hpp"
#include "update/update_service.hpp"
#include "util/clock.hpp"

namespace kestrova::app {

namespace {

enum class Ending { closed, restart };

// The window's whole life; everything it made is gone when this returns, the single-instance
// claim included, so a restarted program can take it.
Result<Ending> run_window(platform::InstanceClaim& claim, const std::filesystem::path& executable) {
  const std::string app_id(config::identifier);
  g_set_prgname(app_id.c_str());
  g_set_application_name(std::string(config::product_name).c_str());
  if (!gtk_init_check(nullptr, nullptr))
    return Result<Ending>::failure("cannot open the display");

  platform::GtkPlatform platform(app_id, std::string(config::product_name),
                                 std::string(config::version));
  util::SystemClock clock;
  // Set by the update callback and read once the event loop has ended; the callback only posts the
  // close to the main thread, so the loop ends through the usual window close.
  std::atomic<bool> restart{false};
  update::UpdateService updates(
      update::UpdateConfig{.current_version = std::string(config::version),
                           .public_key = std::string(config::updater_public_key)},
      update::make_curl_client(),
      std::make_shared<update::SelfReplaceInstaller>(executable, "linux-x86_64"),
      [&platform, &restart] {
        restart = true;
        platform.post_to_main([&platform] { platform.close_main_window(); });
      });

  PageSession session(platform, platform, updates, clock);

  if (Status opened = platform.open_main_window(main_window(), session.page()); !opened) {
    return Result<Ending>::failure(opened.error());
  }
  // Registered only once the window exists, and cleared before `platform` is destroyed, since the
  // callback holds a reference to it.
  claim.on_second_start([&platform] { platform.present_main_window(); });
  platform.run_event_loop();
  claim.on_second_start(nullptr);
  return restart ? Ending::restart : Ending::closed;
}

}  // namespace

Status run_application(const std::vector<std::string>& handover_args) {
  auto start = platform::claim_single_instance(platform::instance_lock_dir(),
                                               std::string(config::identifier),
                                               handover_message(handover_args));
  if (!start)
    return failure(start.error());
  std::unique_ptr<platform::InstanceClaim> claim = std::move(start).value().claim;
  // A null claim means the arguments went to a running instance, which counts as a successful
  // start.
  if (claim == nullptr)
    return success();

  // Read before any update replaces the file, so a restart starts the new program.
  std::error_code unknown;
  const std::filesystem::path executable = std::filesystem::read_symlink("/proc/self/exe", unknown);
  auto ending = run_window(*claim, executable);
  claim.reset();
  if (!ending)
    return failure(ending.error());
  // When reading the link failed, `executable` is empty and a requested restart simply ends the
  // program.
  if (ending.value() == Ending::restart && !executable.empty()) {
    const std::string path = executable.string();
    char* const argv[] = {const_cast<char*>(path.c_str()), nullptr};
    // execv returns only on failure; on success this process image is replaced.
    execv(path.c_str(), argv);
    return failure("cannot start the updated program: " + std::string(std::strerror(errno)));
  }
  return success();
}

}  // namespace kestrova::app
