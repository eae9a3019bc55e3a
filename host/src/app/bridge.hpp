#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "commands/router.hpp"

namespace kestrova::app {

// The origin the packed interface is served from; only pages of this origin may send commands.
#ifdef _WIN32
// WebView2 answers a made-up https host from the program (WebResourceRequested): the page is a
// secure context of an ordinary https origin, with no scheme registration the engine must accept.
// The name is of a reserved top-level domain, so it can never reach a real server.
inline constexpr std::string_view app_scheme = "https";
inline constexpr std::string_view app_origin = "https://kestrova.example";
inline constexpr std::string_view start_page_uri = "https://kestrova.example/index.html";
#else
inline constexpr std::string_view app_scheme = "app";
inline constexpr std::string_view app_origin = "app://localhost";
inline constexpr std::string_view start_page_uri = "app://localhost/index.html";
#endif

// The name of the web view's message handler the bridge script posts requests to (WebKit; WebView2
// has the one channel window.chrome.webview).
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
