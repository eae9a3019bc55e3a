#pragma once

#include <functional>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "util/result.hpp"

namespace kestrova::util {
class WorkerPool;
}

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

enum class ArgType {
  text,
  boolean,
  integer,
  channel,  // the id of a progress channel the page opened (a whole number)
};

// One declared argument of a command. The router checks every declared argument before the
// handler runs, so a handler reads its arguments with the readers below without checking again.
struct Param {
  std::string name;
  ArgType type;
};

// Checks `args` against `params`; the failure text names the argument and the command.
Status check_args(std::string_view command, const Json& args, std::span<const Param> params);

// Readers for arguments the router has checked. On an undeclared argument they throw, and the
// router turns that into a failure text.
const std::string& text_arg(const Json& args, const std::string& name);
bool bool_arg(const Json& args, const std::string& name);
long long integer_arg(const Json& args, const std::string& name);
long long channel_arg(const Json& args, const std::string& name);

// Maps command names to handlers. Unknown names and malformed arguments fail with a text,
// so no promise in the page is ever left waiting.
class Router {
 public:
  // post_to_main moves a worker's reply back to the window thread.
  explicit Router(std::function<void(std::function<void()>)> post_to_main);
  // Waits for running worker commands; their replies are then dropped.
  ~Router();
  Router(const Router&) = delete;
  Router& operator=(const Router&) = delete;

  // Registering a name again replaces its handler.
  void add(const std::string& name, RunOn run_on, Handler handler);
  void add(const std::string& name, RunOn run_on, std::vector<Param> params, Handler handler);

  bool has(const std::string& name) const;

  // Called on the window thread; `done` is always called exactly once, on the window thread.
  // A null `args` counts as an empty argument record.
  void dispatch(const std::string& name, const Json& args, const CommandContext& context,
                Done done) const;

 private:
  struct Entry {
    RunOn run_on;
    Handler handler;
    std::vector<Param> params;
  };
  std::function<void(std::function<void()>)> post_to_main_;
  std::map<std::string, Entry> handlers_;
  std::unique_ptr<util::WorkerPool> workers_;
};

}  // namespace kestrova::commands
