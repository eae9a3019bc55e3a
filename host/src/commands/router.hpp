#pragma once

#include <functional>
#include <map>
#include <string>

#include <nlohmann/json.hpp>

#include "util/result.hpp"

namespace kestrova::commands {

using Json = nlohmann::json;

// Sends one message on a progress channel the page opened; messages arrive in the order sent.
using ChannelSender = std::function<void(long long channel, const Json& message)>;

enum class RunOn {
  main,    // answered on the window thread, one at a time in arrival order
  worker,  // run on a background worker; the reply is posted back to the window thread
};

struct CommandContext {
  ChannelSender send_on_channel;
};

using Handler = std::function<Result<Json>(const Json& args, const CommandContext& context)>;
using Done = std::function<void(const Result<Json>& result)>;

// Maps command names to handlers. Unknown names and malformed arguments fail with a text,
// so no promise in the page is ever left waiting.
class Router {
 public:
  // post_to_main moves a worker's reply back to the window thread.
  explicit Router(std::function<void(std::function<void()>)> post_to_main);

  void add(const std::string& name, RunOn run_on, Handler handler);

  // Called on the window thread; `done` is always called exactly once, on the window thread.
  void dispatch(const std::string& name, const Json& args, const CommandContext& context,
                Done done) const;

 private:
  struct Entry {
    RunOn run_on;
    Handler handler;
  };
  std::function<void(std::function<void()>)> post_to_main_;
  std::map<std::string, Entry> handlers_;
};

}  // namespace kestrova::commands
