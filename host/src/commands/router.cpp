/*
 * Keeps a table of named command handlers with their declared arguments and the thread they run
 * on. dispatch looks up the name and checks the arguments. It then runs the handler on the calling
 * thread or in the worker pool, and either way calls done once. A worker's result reaches done
 * through the posting function given at construction.
 */
#include "commands/router.hpp"

#include <exception>
#include <stdexcept>
#include <utility>

#include "util/worker_pool.hpp"

namespace kestrova::commands {

namespace {

const char* type_label(ArgType type) {
  switch (type) {
    case ArgType::text:
      return "문자열";
    case ArgType::boolean:
      return "참·거짓";
    case ArgType::integer:
      return "정수";
    case ArgType::channel:
      return "채널 번호";
  }
  // Reached only for values outside the enum's named cases.
  return "?";
}

bool has_type(const Json& value, ArgType type) {
  switch (type) {
    case ArgType::text:
      return value.is_string();
    case ArgType::boolean:
      return value.is_boolean();
    case ArgType::integer:
    case ArgType::channel:
      return value.is_number_integer();
  }
  return false;
}

// Turns any exception, such as a missing key from args.at or the invalid_argument of integer_arg,
// into a failed result, so done is still called.
Result<Json> run_guarded(const std::string& name, const Handler& handler, const Json& args,
                         const CommandContext& context) {
  try {
    return handler(args, context);
  } catch (const std::exception& error) {
    return Result<Json>::failure(name + " 명령 처리 실패: " + error.what());
  } catch (...) {
    return Result<Json>::failure(name + " 명령 처리 실패");
  }
}

}  // namespace

Status check_args(std::string_view command, const Json& args, std::span<const Param> params) {
  if (!args.is_object()) {
    return failure(std::string(command) + " 명령의 인수가 올바른 형식이 아닙니다.");
  }
  for (const auto& param : params) {
    auto found = args.find(param.name);
    // A null value counts as missing. Undeclared keys are not checked, and the first failing
    // parameter in declaration order is the one reported.
    if (found == args.end() || found->is_null()) {
      return failure(std::string(command) + " 명령에 " + param.name + " 인수가 없습니다.");
    }
    if (!has_type(*found, param.type)) {
      return failure(std::string(command) + " 명령의 " + param.name + " 인수는 " +
                     type_label(param.type) + " 값이어야 합니다.");
    }
  }
  return success();
}

const std::string& text_arg(const Json& args, const std::string& name) {
  // The reference points into `args`, so it is valid only while that object lives.
  return args.at(name).get_ref<const std::string&>();
}

bool bool_arg(const Json& args, const std::string& name) {
  return args.at(name).get<bool>();
}

long long integer_arg(const Json& args, const std::string& name) {
  const Json& value = args.at(name);
  if (!value.is_number_integer()) {
    throw std::invalid_argument(name + " 인수가 정수가 아닙니다.");
  }
  return value.get<long long>();
}

long long channel_arg(const Json& args, const std::string& name) {
  return integer_arg(args, name);
}

Router::Router(std::function<void(std::function<void()>)> post_to_main)
    : post_to_main_(std::move(post_to_main)), workers_(std::make_unique<util::WorkerPool>()) {}

Router::~Router() = default;

void Router::add(const std::string& name, RunOn run_on, Handler handler) {
  add(name, run_on, {}, std::move(handler));
}

void Router::add(const std::string& name, RunOn run_on, std::vector<Param> params,
                 Handler handler) {
  // Registering a name again replaces its earlier handler and parameters.
  handlers_.insert_or_assign(name, Entry{run_on, std::move(handler), std::move(params)});
}

bool Router::has(const std::string& name) const {
  return handlers_.contains(name);
}

void Router::dispatch(const std::string& name, const Json& args, const CommandContext& context,
                      Done done) const {
  auto found = handlers_.find(name);
  if (found == handlers_.end()) {
    done(Result<Json>::failure("알 수 없는 명령입니다: " + name));
    return;
  }
  const Entry& entry = found->second;
  // Null args stand for no arguments: a command without parameters accepts them, and one with
  // parameters reports its first as missing.
  const Json record = args.is_null() ? Json::object() : args;
  if (auto checked = check_args(name, record, entry.params); !checked) {
    done(Result<Json>::failure(checked.error()));
    return;
  }
  if (entry.run_on == RunOn::main) {
    // Main-thread commands run here on the calling thread and answer before dispatch returns.
    done(run_guarded(name, entry.handler, record, context));
    return;
  }
  // Everything the task needs is copied into it, the handler and context included, so the task
  // does not refer back to the table entry.
  workers_->submit([name, handler = entry.handler, record, context, done = std::move(done),
                    post = post_to_main_]() mutable {
    auto result = run_guarded(name, handler, record, context);
    // done runs through the posting function, on the main thread, not on the worker.
    post([done = std::move(done), result = std::move(result)] { done(result); });
  });
}

}  // namespace kestrova::commands
