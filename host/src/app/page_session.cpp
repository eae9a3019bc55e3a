/*
 * Builds the window description and the page session that ties the web view to the host. The
 * session owns a router holding the host and update commands. Its context's channel sends post
 * delivery scripts to the main thread. Its page spec has callbacks that serve packed files, data
 * reads and command requests. The spec's callbacks refer to the session and the platform, so both
 * must outlive any use of the page.
 */
#include "app/page_session.hpp"

#include <filesystem>
#include <utility>

#include "app/bridge.hpp"
#include "app/data_url.hpp"
#include "app/packed_files.hpp"
#include "commands/host_commands.hpp"
#include "config/app_config.hpp"
#include "update/update_commands.hpp"
#include "util/text.hpp"

namespace kestrova::app {

std::string handover_message(const std::vector<std::string>& args) {
  // When the working directory cannot be read, current_path gives an empty path here rather than
  // throwing.
  std::error_code ignored;
  return commands::Json{{"args", args},
                        {"cwd", util::display_path(std::filesystem::current_path(ignored))}}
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
  // Icons that are not packed are skipped, so the window may get fewer than three.
  for (const char* name : {"/32x32.png", "/128x128.png", "/128x128@2x.png"}) {
    if (auto icon = find_packed_file(packed_icons(), name))
      window.icon_pngs.push_back(icon->bytes);
  }
  return window;
}

PageSession::PageSession(platform::Platform& platform, platform::Shell& shell,
                         update::UpdateService& updates, const util::Clock& clock)
    : router_([&platform](std::function<void()> task) { platform.post_to_main(std::move(task)); }) {
  const auto store = commands::register_host_commands(router_, platform, clock);
  update::register_update_commands(router_, updates);
  // Progress messages and replies go through the same queue, so the page sees them in order.
  context_.send_on_channel = [&platform, &shell](long long channel, const commands::Json& message) {
    platform.post_to_main([&shell, script = channel_delivery_script(channel, message)] {
      shell.run_page_script(script);
    });
  };
  page_ = platform::PageSpec{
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
      .serve_data = [store](std::string_view uri) { return answer_data_request(*store, uri); },
      .on_request =
          [this, &platform](std::string request, std::function<void(std::string)> reply) {
            // Every reply is posted to the main queue, even one the router produced there
            // synchronously, so replies and channel messages reach the page in the order they were
            // queued.
            answer_page_request(router_, context_, request, [&platform, reply](std::string answer) {
              platform.post_to_main([reply, answer = std::move(answer)] { reply(answer); });
            });
          },
  };
}

}  // namespace kestrova::app
