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

#include "app/bridge.hpp"
#include "app/data_url.hpp"
#include "app/packed_files.hpp"
#include "commands/host_commands.hpp"
#include "commands/router.hpp"
#include "config/app_config.hpp"
#include "platform/gtk/gtk_platform.hpp"
#include "platform/single_instance.hpp"
#include "update/self_replace_installer.hpp"
#include "update/update_commands.hpp"
#include "update/update_service.hpp"
#include "util/clock.hpp"

namespace kestrova::app {

namespace {

std::string handover_message(const std::vector<std::string>& args) {
  std::error_code ignored;
  return commands::Json{{"args", args}, {"cwd", std::filesystem::current_path(ignored).string()}}
      .dump(-1, ' ', false, commands::Json::error_handler_t::replace);
}

platform::WindowSpec main_window() {
  platform::WindowSpec window{
      .title = std::string(config::window_title),
      .width = config::window_width,
      .height = config::window_height,
      .min_width = config::window_min_width,
      .min_height = config::window_min_height,
      .icon_pngs = {},
  };
  for (const char* name : {"/32x32.png", "/128x128.png", "/128x128@2x.png"}) {
    if (auto icon = find_packed_file(packed_icons(), name))
      window.icon_pngs.push_back(icon->bytes);
  }
  return window;
}

platform::PageSpec page_spec() {
  return platform::PageSpec{
      .scheme = std::string(app_scheme),
      .start_uri = std::string(start_page_uri),
      .content_security_policy = std::string(config::content_security_policy),
      .bridge_script = std::string(bridge_script()),
      .message_handler_name = std::string(message_handler_name),
      .is_own_uri = is_app_uri,
      .serve = [](std::string_view path) -> std::optional<platform::PageResponse> {
        auto file = find_packed_file(packed_interface(), path);
        if (!file)
          return std::nullopt;
        return platform::PageResponse{file->bytes, file->mime_type};
      },
      .serve_data = nullptr,
      .on_request = nullptr,
  };
}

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

  commands::Router router(
      [&platform](std::function<void()> task) { platform.post_to_main(std::move(task)); });
  const auto store = commands::register_host_commands(router, platform, clock);
  update::register_update_commands(router, updates);

  // Progress messages and replies go through the same queue, so the page sees them in order.
  commands::CommandContext context{
      .send_on_channel =
          [&platform](long long channel, const commands::Json& message) {
            platform.post_to_main([&platform, script = channel_delivery_script(channel, message)] {
              platform.run_page_script(script);
            });
          },
  };
  platform::PageSpec page = page_spec();
  page.serve_data = [store](std::string_view uri) { return answer_data_request(*store, uri); };
  page.on_request = [&router, &context, &platform](std::string request,
                                                   std::function<void(std::string)> reply) {
    answer_page_request(router, context, request, [&platform, reply](std::string answer) {
      platform.post_to_main([reply, answer = std::move(answer)] { reply(answer); });
    });
  };

  if (Status opened = platform.open_main_window(main_window(), page); !opened) {
    return Result<Ending>::failure(opened.error());
  }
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
  if (claim == nullptr)
    return success();

  // Read before any update replaces the file, so a restart starts the new program.
  std::error_code unknown;
  const std::filesystem::path executable = std::filesystem::read_symlink("/proc/self/exe", unknown);
  auto ending = run_window(*claim, executable);
  claim.reset();
  if (!ending)
    return failure(ending.error());
  if (ending.value() == Ending::restart && !executable.empty()) {
    const std::string path = executable.string();
    char* const argv[] = {const_cast<char*>(path.c_str()), nullptr};
    execv(path.c_str(), argv);
    return failure("cannot start the updated program: " + std::string(std::strerror(errno)));
  }
  return success();
}

}  // namespace kestrova::app
