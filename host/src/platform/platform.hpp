#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "util/result.hpp"

namespace kestrova::platform {

struct SaveDialogRequest {
  std::string default_name;
  std::string filter_name;
  std::string ext;  // without the dot
  std::filesystem::path start_dir;
};

// The main window and what its web view shows.
struct WindowSpec {
  std::string title;
  int width = 0;
  int height = 0;
  int min_width = 0;
  int min_height = 0;
  std::vector<std::string_view> icon_pngs;  // largest last
};

struct PageResponse {
  std::string_view bytes;  // lives as long as the program (packed files)
  std::string_view mime_type;
};

// A response made for one request: a data file read from the disk when the page asks for it.
struct DataResponse {
  // 200 with the file's text, 404 when it does not exist, 400 or 500 with a failure text.
  int status = 200;
  std::string body;
};

struct PageSpec {
  std::string scheme;     // served by the host, e.g. "app"
  std::string start_uri;  // the first page, of the origin below
  std::string content_security_policy;
  std::string bridge_script;         // runs in the page before any page script
  std::string message_handler_name;  // window.webkit.messageHandlers.<name> the bridge posts to
  // Decides whether a page at this address may load and send commands.
  std::function<bool(std::string_view uri)> is_own_uri;
  // The response for a path of the scheme; nullopt answers 404.
  std::function<std::optional<PageResponse>(std::string_view path)> serve;
  // Asked first, for GET requests of the app's own page only: the answer to a data read, or
  // nullopt when the address is no data read.
  std::function<std::optional<DataResponse>(std::string_view uri)> serve_data;
  // A request from the page; `reply` must be called exactly once, on the window thread.
  std::function<void(std::string request, std::function<void(std::string reply)> reply)> on_request;
};

// Everything the host needs from the operating system and the window toolkit. Command handlers,
// storage and update logic see only this, so they run in tests without a window.
class Platform {
 public:
  virtual ~Platform() = default;

  // The per-user roaming application data folder (XDG data home here).
  virtual std::filesystem::path user_data_dir() const = 0;
  virtual std::filesystem::path documents_dir() const = 0;

  // Runs a task on the window thread, after the current event.
  virtual void post_to_main(std::function<void()> task) = 0;

  // Must be called on the window thread; blocks in the modal dialog. nullopt when cancelled.
  virtual std::optional<std::filesystem::path> choose_save_path(
      const SaveDialogRequest& request) = 0;

  virtual Status open_url(const std::string& url) = 0;
  virtual Status open_folder(const std::filesystem::path& folder) = 0;

  // Must be called on the window thread; blocks in the system's print dialog for the page. A
  // backend without a dialog of its own fails here, and the page then prints through the web view
  // instead.
  virtual Status print_page() { return failure("인쇄 창을 열 수 없습니다."); }
};

// The window side, used only by the start-up code; kept apart so command code never sees it.
class Shell {
 public:
  virtual ~Shell() = default;

  // Creates the main window and loads the start page; call once.
  virtual Status open_main_window(const WindowSpec& window, const PageSpec& page) = 0;
  // Runs the event loop until the main window is closed; tasks posted later are dropped.
  virtual void run_event_loop() = 0;
  // Closes the main window, which ends the event loop.
  virtual void close_main_window() = 0;
  // Un-minimises, shows and focuses the main window; does nothing without one.
  virtual void present_main_window() = 0;
  // Runs a script in the page of the main window; must be called on the window thread.
  virtual void run_page_script(const std::string& script) = 0;
};

}  // namespace kestrova::platform
