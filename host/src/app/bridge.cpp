/*
 * Connects the page to the command router. A script installed before page code gives the page
 * invoke and channel, and requests arrive as JSON text. They go to the router and come back as an
 * ok/value or ok/error reply. Progress messages return as small scripts that call the page's
 * deliver function. The URI check and the script share the one app origin, which is substituted
 * into the script once.
 */
#include "app/bridge.hpp"

#include <string>
#include <utility>

namespace kestrova::app {

using commands::Json;

namespace {

// Every failure the page sees is a string, passed through toText. On WebView2 each request is
// wrapped as {id, request} with an increasing id, and an answer whose id nothing waits for is
// dropped. storage_read and storage_read_json of a name matching dataName fetch the data address
// instead of posting a command. For storage_read_json, a 200 body that is not JSON is fetched
// again as text, so an empty file gives null and other text gives { invalid }. Both globals are
// non-writable and non-configurable, and the invoke/channel object is frozen.
constexpr std::string_view script_template = R"js((() => {
  "use strict";
  // WebKit answers a message with a promise; WebView2 has one channel each way, so requests carry
  // a number that the host's answer names.
  const handler = window.webkit?.messageHandlers?.kestrova;
  const webview = window.chrome?.webview;
  let post;
  if (handler !== undefined) {
    post = (request) => handler.postMessage(request);
  } else if (webview !== undefined) {
    const waiting = new Map();
    let lastRequest = 0;
    webview.addEventListener("message", (event) => {
      const resolve = waiting.get(event.data?.id);
      if (resolve === undefined) return;
      waiting.delete(event.data.id);
      resolve(event.data.reply);
    });
    post = (request) =>
      new Promise((resolve) => {
        lastRequest += 1;
        waiting.set(lastRequest, resolve);
        webview.postMessage(JSON.stringify({ id: lastRequest, request }));
      });
  } else {
    return;
  }
  const toText = (reason) => (typeof reason === "string" ? reason : String(reason?.message ?? reason));
  // Data files come as responses of the app scheme: a month file is megabytes of text, which a JSON
  // reply would escape, copy and parse once more. Names of other characters can never be valid and
  // take the command, which words their refusal; the host checks every name either way.
  const fetchResponse = window.fetch.bind(window);
  const utf8 = new TextDecoder("utf-8", { ignoreBOM: true });
  const dataName = /^[A-Za-z0-9._\/-]+$/;
  const fetchData = (name) =>
    fetchResponse("@ORIGIN@/data?name=" + encodeURIComponent(name), { cache: "no-store" }).catch(
      (error) => {
        throw toText(error);
      },
    );
  const textOf = async (response) => {
    const text = utf8.decode(await response.arrayBuffer());
    if (response.status === 200) return text;
    if (response.status === 404) return null;
    throw text;
  };
  const readData = (name) => fetchData(name).then(textOf);
  // As readJson of the page's storage answers: null for a missing or empty file, { value } or
  // { invalid: the parser's message }.
  const parsedText = (text) => {
    if (text === null || text === "") return null;
    try {
      return { value: JSON.parse(text) };
    } catch (error) {
      return { invalid: toText(error) };
    }
  };
  // The engine parses the body where it arrives, so the text of a month file is never a string of
  // the page, only its rows are. A body that is not JSON is read once more as text, to tell an empty
  // file from a broken one.
  const readParsedData = (name) =>
    fetchData(name).then((response) =>
      response.status === 200
        ? response.json().then(
            (value) => ({ value }),
            () => readData(name).then(parsedText),
          )
        : textOf(response),
    );
  const invoke = (command, args = {}) => {
    const name = args?.name;
    const dataFile = typeof name === "string" && dataName.test(name);
    if (command === "storage_read" && dataFile) return readData(name);
    if (command === "storage_read_json")
      return dataFile ? readParsedData(name) : invoke("storage_read", args).then(parsedText);
    let request;
    try {
      request = JSON.stringify({ command, args });
    } catch (error) {
      return Promise.reject(toText(error));
    }
    return post(request).then(
      (reply) => {
        let answer;
        try {
          answer = JSON.parse(reply);
        } catch (error) {
          throw toText(error);
        }
        if (answer.ok) return answer.value;
        throw toText(answer.error);
      },
      (error) => {
        throw toText(error);
      },
    );
  };
  const channels = new Map();
  let lastChannel = 0;
  const channel = (onMessage) => {
    lastChannel += 1;
    channels.set(lastChannel, onMessage);
    return lastChannel;
  };
  const deliver = (id, message) => {
    const onMessage = channels.get(id);
    if (onMessage !== undefined) onMessage(message);
  };
  const fixed = { enumerable: false, writable: false, configurable: false };
  Object.defineProperty(window, "__KESTROVA__", { ...fixed, value: Object.freeze({ invoke, channel }) });
  Object.defineProperty(window, "__kestrovaDeliver", { ...fixed, value: deliver });
})();
)js";

// Texts may come from the file system; an invalid UTF-8 byte must not make the reply unsendable.
std::string dump(const Json& value) {
  // Compact output (indent -1), non-ASCII characters left as UTF-8 rather than escaped, and
  // invalid bytes replaced with U+FFFD instead of throwing.
  return value.dump(-1, ' ', false, Json::error_handler_t::replace);
}

std::string failure_reply(const std::string& message) {
  return dump(Json{{"ok", false}, {"error", message}});
}

}  // namespace

bool is_app_uri(std::string_view uri) {
  return uri.starts_with(app_origin) && uri.size() > app_origin.size() &&
         uri[app_origin.size()] == '/';
}

std::string_view bridge_script() {
  // Built once on first call; the returned view points into this static string, so it stays valid
  // for the program's life.
  static const std::string script = [] {
    std::string text(script_template);
    const std::string_view placeholder = "@ORIGIN@";
    // The template holds the placeholder once, in the data fetch address.
    text.replace(text.find(placeholder), placeholder.size(), app_origin);
    return text;
  }();
  return script;
}

void answer_page_request(const commands::Router& router, const commands::CommandContext& context,
                         std::string_view request, std::function<void(std::string reply)> reply) {
  // Parsing without exceptions: malformed text yields a discarded value, which gets the same
  // failure reply as a request lacking a string command.
  Json parsed = Json::parse(request, nullptr, false);
  if (parsed.is_discarded() || !parsed.is_object() || !parsed.contains("command") ||
      !parsed["command"].is_string()) {
    reply(failure_reply("명령 요청을 읽을 수 없습니다."));
    return;
  }
  // Missing args become null, which the router treats as an empty object.
  Json args = parsed.contains("args") ? parsed["args"] : Json(nullptr);
  router.dispatch(parsed["command"].get<std::string>(), args, context,
                  [reply = std::move(reply)](const Result<Json>& result) {
                    reply(result ? dump(Json{{"ok", true}, {"value", result.value()}})
                                 : failure_reply(result.error()));
                  });
}

std::string channel_delivery_script(long long channel, const Json& message) {
  // The message is written as a JSON literal, which is also a valid script expression; the page's
  // deliver ignores channel numbers it does not know.
  return "window.__kestrovaDeliver(" + std::to_string(channel) + ", " + dump(message) + ");";
}

}  // namespace kestrova::app
