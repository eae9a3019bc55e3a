#pragma once

#include <deque>
#include <functional>
#include <mutex>
#include <string>

#include "platform/platform.hpp"

typedef struct _GtkWidget GtkWidget;
typedef struct _WebKitWebContext WebKitWebContext;
typedef struct _WebKitUserContentManager WebKitUserContentManager;
typedef struct _WebKitWebView WebKitWebView;

namespace kestrova::platform {

// GTK 3 + WebKitGTK. Create it after gtk_init, on the thread that runs the event loop.
class GtkPlatform final : public Platform, public Shell {
 public:
  // `app_id` names the web view's own data folders; `application_name` and `version` are what an
  // automation client sees.
  GtkPlatform(std::string app_id, std::string application_name, std::string version);
  ~GtkPlatform() override;
  GtkPlatform(const GtkPlatform&) = delete;
  GtkPlatform& operator=(const GtkPlatform&) = delete;

  std::filesystem::path user_data_dir() const override;
  std::filesystem::path documents_dir() const override;
  void post_to_main(std::function<void()> task) override;
  std::optional<std::filesystem::path> choose_save_path(const SaveDialogRequest& request) override;
  Status open_url(const std::string& url) override;
  Status open_folder(const std::filesystem::path& folder) override;
  Status print_page() override;

  Status open_main_window(const WindowSpec& window, const PageSpec& page) override;
  void run_event_loop() override;
  void close_main_window() override;
  void present_main_window() override;
  void run_page_script(const std::string& script) override;

 private:
  friend struct GtkCallbacks;

  WebKitWebView* make_web_view(bool for_automation);
  void run_posted_tasks();

  std::string app_id_;
  std::string application_name_;
  std::string version_;
  PageSpec page_;
  std::string window_title_;  // also the title of the page's own dialogs

  GtkWidget* window_ = nullptr;
  WebKitWebView* view_ = nullptr;
  WebKitWebContext* context_ = nullptr;
  WebKitUserContentManager* content_ = nullptr;

  // One queue, so tasks posted from any thread run in the order they were posted.
  std::mutex tasks_mutex_;
  std::deque<std::function<void()>> tasks_;
  unsigned drain_source_ = 0;  // the scheduled run of the queue, 0 when none
  bool loop_ended_ = false;
};

}  // namespace kestrova::platform
