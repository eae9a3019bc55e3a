#include <windows.h>
// after windows.h, which it needs
#include <objbase.h>

#include <memory>
#include <string>
#include <utility>

#include "app/application.hpp"
#include "app/page_session.hpp"
#include "config/app_config.hpp"
#include "platform/single_instance.hpp"
#include "platform/win32/program_installer.hpp"
#include "platform/win32/webview2_loader.hpp"
#include "platform/win32/wide.hpp"
#include "platform/win32/win32_platform.hpp"
#include "platform/win32/winhttp_client.hpp"
#include "update/update_service.hpp"
#include "util/clock.hpp"

namespace kestrova::app {

namespace {

#ifdef NDEBUG
constexpr bool developer_tools = false;
#else
constexpr bool developer_tools = true;
#endif

// The window's whole life; everything it made is gone when this returns.
Status run_window(platform::InstanceClaim& claim, platform::win32::WebView2Loader loader) {
  const std::string app_id(config::identifier);
  platform::Win32Platform platform(app_id, std::move(loader), developer_tools);
  util::SystemClock clock;
  // The installer starts the new version itself once it is done; this program only ends.
  update::UpdateService updates(
      update::UpdateConfig{.current_version = std::string(config::version),
                           .public_key = std::string(config::updater_public_key)},
      update::make_winhttp_client(), platform::make_program_installer(),
      [&platform] { platform.post_to_main([&platform] { platform.close_main_window(); }); });

  PageSession session(platform, platform, updates, clock);
  if (Status opened = platform.open_main_window(main_window(), session.page()); !opened)
    return opened;
  claim.on_second_start([&platform] { platform.present_main_window(); });
  platform.run_event_loop();
  claim.on_second_start(nullptr);
  if (const auto& failed = platform.web_view_failure()) {
    MessageBoxW(nullptr, platform::win32::widen(*failed).c_str(),
                platform::win32::widen(config::window_title).c_str(), MB_OK | MB_ICONERROR);
    return failure(*failed);
  }
  return success();
}

}  // namespace

Status run_application(const std::vector<std::string>& handover_args) {
  // WebView2 and the save dialog need a single-threaded apartment on the window thread.
  if (FAILED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE)))
    return failure("cannot initialise COM");
  auto start = platform::claim_single_instance(platform::instance_lock_dir(),
                                               std::string(config::identifier),
                                               handover_message(handover_args));
  if (!start)
    return failure(start.error());
  std::unique_ptr<platform::InstanceClaim> claim = std::move(start).value().claim;
  if (claim == nullptr)
    return success();

  // Checked before anything is created on the disk, so a PC without the runtime keeps no trace.
  auto loader = platform::win32::WebView2Loader::open();
  if (!loader) {
    platform::win32::show_missing_runtime_message(std::string(config::window_title),
                                                  loader.error());
    return failure("WebView2 runtime is missing: " + loader.error());
  }
  return run_window(*claim, std::move(loader).value());
}

}  // namespace kestrova::app
