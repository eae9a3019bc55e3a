#pragma once

#include <windows.h>

#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <string>

#include "WebView2.h"
#include "platform/platform.hpp"
#include "platform/win32/com.hpp"
#include "platform/win32/webview2_loader.hpp"

namespace kestrova::platform {

// Win32 + WebView2. Create it on the thread that runs the event loop, after CoInitializeEx with
// an apartment thread.
class Win32Platform final : public Platform, public Shell {
 public:
  // `app_id` names the web view's own folder under the local application data folder.
  Win32Platform(std::string app_id, win32::WebView2Loader loader, bool developer_tools);
  ~Win32Platform() override;
  Win32Platform(const Win32Platform&) = delete;
  Win32Platform& operator=(const Win32Platform&) = delete;

  std::filesystem::path user_data_dir() const override;
  std::filesystem::path documents_dir() const override;
  void post_to_main(std::function<void()> task) override;
  std::optional<std::filesystem::path> choose_save_path(const SaveDialogRequest& request) override;
  Status open_url(const std::string& url) override;
  Status open_folder(const std::filesystem::path& folder) override;

  Status open_main_window(const WindowSpec& window, const PageSpec& page) override;
  void run_event_loop() override;
  void close_main_window() override;
  void present_main_window() override;
  void run_page_script(const std::string& script) override;

  // Why the web view could not be made, once the event loop has ended; nullopt when it was.
  const std::optional<std::string>& web_view_failure() const { return web_view_failure_; }

 private:
  friend struct Win32Callbacks;

  void create_web_view();
  Status set_up_web_view();
  void fail_web_view(std::string why);
  void resize_web_view();
  void run_posted_tasks();

  std::string app_id_;
  win32::WebView2Loader loader_;
  bool developer_tools_;
  PageSpec page_;
  SIZE min_size_{};  // logical pixels

  HWND window_ = nullptr;
  HWND task_window_ = nullptr;  // message-only: posted tasks arrive here
  win32::ComPtr<ICoreWebView2Environment> environment_;
  win32::ComPtr<ICoreWebView2Controller> controller_;
  win32::ComPtr<ICoreWebView2> view_;
  std::optional<std::string> web_view_failure_;

  // One queue, so tasks posted from any thread run in the order they were posted.
  std::mutex tasks_mutex_;
  std::deque<std::function<void()>> tasks_;
  bool drain_posted_ = false;
  bool loop_ended_ = false;
};

// The per-user local (not roaming) application data folder.
std::filesystem::path local_app_data_dir();

}  // namespace kestrova::platform
