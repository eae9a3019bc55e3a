#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "commands/router.hpp"

namespace kestrova::app {

// The origin the packed interface is served from; only pages of this origin may send commands.
inline constexpr std::string_view app_scheme = "app";
inline constexpr std::string_view app_origin = "app://localhost";
inline constexpr std::string_view start_page_uri = "app://localhost/index.html";

// The name of the web view's message handler the bridge script posts requests to.
inline constexpr std::string_view message_handler_name = "kestrova";

bool is_app_uri(std::string_view uri);

// Installed before any page script: defines window.__KESTROVA__ with invoke(command, args) and
// channel(onMessage).
std::string_view bridge_script();

// Runs one request of the bridge script ({"command": name, "args": {...}}) and answers, exactly
// once, with the reply text the bridge script decodes ({"ok": true, "value": v} or
// {"ok": false, "error": text}).
void answer_page_request(const commands::Router& router, const commands::CommandContext& context,
                         std::string_view request, std::function<void(std::string reply)> reply);

// A page script that hands `message` to the handler of progress channel `channel`.
std::string channel_delivery_script(long long channel, const commands::Json& message);

}  // namespace kestrova::app
