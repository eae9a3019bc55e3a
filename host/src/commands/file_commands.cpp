/*
 * Registers the file commands: saving bytes through a save dialog, opening a web address or the
 * data folder, printing the page, and reporting the version and data folder. save_file runs on a
 * worker and blocks it while the dialog, posted to the window thread, is open. The others run on
 * the main thread and only call the platform. Each failure becomes a failed result whose text the
 * page receives.
 */
#include <future>
#include <memory>
#include <optional>

#include "commands/host_commands.hpp"
#include "config/app_config.hpp"
#include "util/base64.hpp"
#include "util/text.hpp"
#include "util/web_address.hpp"

namespace kestrova::commands {

namespace {

namespace fs = std::filesystem;

// Runs on a worker: the dialog itself belongs to the window thread, so it is posted there and
// waited for. A task the window thread drops unrun (at shut-down) breaks the promise and ends
// the wait.
Result<std::optional<fs::path>> ask_save_path(platform::Platform& platform,
                                              platform::SaveDialogRequest request) {
  using Answer = std::optional<fs::path>;
  auto promise = std::make_shared<std::promise<Answer>>();
  std::future<Answer> answer = promise->get_future();
  platform.post_to_main([platform = &platform, promise, request = std::move(request)] {
    try {
      // Exceptions from the dialog travel through the promise and are rethrown by get on the
      // worker.
      promise->set_value(platform->choose_save_path(request));
    } catch (...) {
      promise->set_exception(std::current_exception());
    }
  });
  // Without this reset the waiting side would also own the promise, so a dropped task could never
  // break it and get would wait forever; the broken promise arrives as a future_error, caught
  // below.
  promise.reset();
  try {
    return answer.get();
  } catch (const std::exception& error) {
    return Result<Answer>::failure(error.what());
  }
}

}  // namespace

void register_file_commands(Router& router, platform::Platform& platform,
                            std::shared_ptr<const storage::DataStore> store,
                            storage::FileSystem& files) {
  router.add("save_file", RunOn::worker,
             {{"defaultName", ArgType::text},
              {"base64", ArgType::text},
              {"filterName", ArgType::text},
              {"ext", ArgType::text}},
             [&platform, &files](const Json& args, const CommandContext&) -> Result<Json> {
               // Decoded before the dialog opens, so bad base64 fails without asking the user for
               // a path.
               auto bytes = util::decode_base64(text_arg(args, "base64"));
               if (!bytes) {
                 return Result<Json>::failure(bytes.error());
               }
               auto chosen = ask_save_path(
                   platform, {text_arg(args, "defaultName"), text_arg(args, "filterName"),
                              text_arg(args, "ext"), platform.documents_dir()});
               if (!chosen) {
                 return Result<Json>::failure("파일 저장 실패: " + chosen.error());
               }
               // An empty choice means the dialog was cancelled; the page gets null, not a
               // failure.
               if (!chosen.value()) {
                 return Json(nullptr);
               }
               const fs::path& path = *chosen.value();
               if (auto failed = files.write_file(path, bytes.value())) {
                 return Result<Json>::failure("파일 저장 실패: " + failed->error);
               }
               // Answers with the path written, in display form.
               return Json(util::display_path(path));
             });

  router.add("open_external", RunOn::main, {{"url", ArgType::text}},
             [&platform](const Json& args, const CommandContext&) -> Result<Json> {
               // The platform is given the parsed address's text rather than the raw argument.
               auto address = util::parse_web_address(text_arg(args, "url"));
               if (!address) {
                 return Result<Json>::failure(address.error());
               }
               if (auto opened = platform.open_url(address.value().text); !opened) {
                 return Result<Json>::failure(opened.error());
               }
               return Json(nullptr);
             });

  router.add("open_data_dir", RunOn::main,
             [&platform, store](const Json&, const CommandContext&) -> Result<Json> {
               // Fails when the store cannot determine its data directory; the same check makes
               // app_info fail.
               auto dir = store->data_dir();
               if (!dir) {
                 return Result<Json>::failure(dir.error());
               }
               if (auto opened = platform.open_folder(dir.value()); !opened) {
                 return Result<Json>::failure(opened.error());
               }
               return Json(nullptr);
             });

  router.add("print_page", RunOn::main,
             [&platform](const Json&, const CommandContext&) -> Result<Json> {
               if (auto printed = platform.print_page(); !printed) {
                 return Result<Json>::failure(printed.error());
               }
               return Json(nullptr);
             });

  router.add("app_info", RunOn::main, [store](const Json&, const CommandContext&) -> Result<Json> {
    auto dir = store->data_dir();
    if (!dir) {
      return Result<Json>::failure(dir.error());
    }
    return Json{{"version", config::version},
                {"defaultUpdateUrl", config::default_update_url},
                {"dataDir", util::display_path(dir.value())}};
  });
}

}  // namespace kestrova::commands
