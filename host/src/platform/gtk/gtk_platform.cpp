/*
 * Runs the host on GTK 3 and WebKitGTK: one top-level window holds a web view whose pages come
 * from a custom URI scheme, served from the page description, with data reads sent uncached. The
 * GtkCallbacks signal handlers get the platform as user data. They keep the view on its own pages,
 * answer permission and dialog requests, pass bridge messages to the page's request handler with
 * an asynchronous reply, and swap in an automation view for a WebDriver session. Other threads
 * hand work to the window thread through post_to_main, which queues tasks under a mutex behind a
 * single idle source. open_main_window comes before run_event_loop; once the loop returns, later
 * posts are dropped.
 */
#include "platform/gtk/gtk_platform.hpp"

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>
#ifdef GDK_WINDOWING_X11
#include <gdk/gdkx.h>
// Xlib's macro would hide the host's own Status type.
#undef Status
#endif

#include <cctype>
#include <utility>

namespace kestrova::platform {

namespace {

// Takes over the GError: it copies the message and frees the error, and a null error gives a
// generic text.
std::string take_error(GError* error) {
  std::string text = error != nullptr ? error->message : "unknown error";
  if (error != nullptr)
    g_error_free(error);
  return text;
}

// Hands a target to the desktop's opener. No shell is involved, so the target cannot become a
// command; GLib's double fork leaves no child to reap.
Status spawn_opener(const std::string& target) {
  // The null entry ends the argument list, and G_SPAWN_SEARCH_PATH looks the opener up on PATH.
  gchar* argv[] = {const_cast<gchar*>("xdg-open"), const_cast<gchar*>(target.c_str()), nullptr};
  GError* error = nullptr;
  if (!g_spawn_async(nullptr, argv, nullptr, G_SPAWN_SEARCH_PATH, nullptr, nullptr, nullptr,
                     &error)) {
    return failure(take_error(error));
  }
  return success();
}

// GTK 3 filters match case-sensitively; "[xX][lL][sS][xX]" takes "a.XLSX" as well.
std::string any_case_pattern(const std::string& ext) {
  // Extensions with digits keep them as they are: "mp4" gives "*.[mM][pP]4".
  std::string pattern = "*.";
  for (char c : ext) {
    // The cast comes first because isalpha, tolower and toupper are undefined for negative char
    // values, which bytes of UTF-8 text can have.
    auto u = static_cast<unsigned char>(c);
    if (std::isalpha(u)) {
      pattern += '[';
      pattern += static_cast<char>(std::tolower(u));
      pattern += static_cast<char>(std::toupper(u));
      pattern += ']';
    } else {
      pattern += c;
    }
  }
  return pattern;
}

GdkPixbuf* pixbuf_from_png(std::string_view png) {
  // Returns a new reference the caller must release. It returns null when the loader cannot be
  // made or the bytes do not decode as PNG.
  GdkPixbufLoader* loader = gdk_pixbuf_loader_new_with_type("png", nullptr);
  if (loader == nullptr)
    return nullptr;
  GdkPixbuf* pixbuf = nullptr;
  if (gdk_pixbuf_loader_write(loader, reinterpret_cast<const guchar*>(png.data()), png.size(),
                              nullptr) &&
      gdk_pixbuf_loader_close(loader, nullptr)) {
    // The loader owns the pixbuf it returns, so the pixbuf is referenced before the loader is
    // released below.
    pixbuf = gdk_pixbuf_loader_get_pixbuf(loader);
    if (pixbuf != nullptr)
      g_object_ref(pixbuf);
  }
  g_object_unref(loader);
  return pixbuf;
}

}  // namespace

// The signal handlers; they see the platform's private state.
struct GtkCallbacks {
  // Answers every request on the app's scheme. Foreign addresses get 404, reads the page's data
  // handler accepts are answered uncached, and everything else is looked up among the packed
  // files.
  static void serve(WebKitURISchemeRequest* request, gpointer data) {
    auto* self = static_cast<GtkPlatform*>(data);
    const char* uri = webkit_uri_scheme_request_get_uri(request);
    const char* path = webkit_uri_scheme_request_get_path(request);
    // A missing or foreign request address gets the plain 404 at once, before any handler sees it.
    if (uri == nullptr || !self->page_.is_own_uri(uri)) {
      finish(request, self, nullptr, 0, 404, "text/plain");
      return;
    }
    // serve_data is optional. When it returns nothing, the request falls through to the packed
    // files, so an unmatched data address can still be served as a page file.
    if (self->page_.serve_data && is_own_page_read(request, self)) {
      if (auto answer = self->page_.serve_data(uri)) {
        // The stream owns the text; the engine frees it once the page has it.
        auto* body = new std::string(std::move(answer->body));
        GBytes* bytes = g_bytes_new_with_free_func(
            body->data(), body->size(),
            [](gpointer text) { delete static_cast<std::string*>(text); }, body);
        // The size is read before the unref; the stream holds its own reference to the bytes, so
        // the string lives until the stream is freed.
        const gsize size = g_bytes_get_size(bytes);
        GInputStream* stream = g_memory_input_stream_new_from_bytes(bytes);
        g_bytes_unref(bytes);
        // A data file read twice must show the second time what was written in between.
        finish(
            request, self, stream, size, answer->status,
            answer->status == 200 ? "application/json; charset=utf-8" : "text/plain; charset=utf-8",
            true);
        return;
      }
    }
    // A request without a path is served as the root.
    std::optional<PageResponse> found = self->page_.serve(path != nullptr ? path : "/");
    if (!found) {
      finish(request, self, nullptr, 0, 404, "text/plain");
      return;
    }
    // The packed files live as long as the program, so the stream borrows them.
    GInputStream* stream = g_memory_input_stream_new_from_data(
        found->bytes.data(), static_cast<gssize>(found->bytes.size()), nullptr);
    finish(request, self, stream, found->bytes.size(), 200, std::string(found->mime_type));
  }

  // A data file is read only by a GET request of the app's own page.
  static bool is_own_page_read(WebKitURISchemeRequest* request, GtkPlatform* self) {
    // A missing or non-GET method is refused, and so is a request whose view is gone or shows a
    // foreign page.
    const char* method = webkit_uri_scheme_request_get_http_method(request);
    if (method == nullptr || std::string_view(method) != "GET")
      return false;
    WebKitWebView* view = webkit_uri_scheme_request_get_web_view(request);
    const char* page_uri = view != nullptr ? webkit_web_view_get_uri(view) : nullptr;
    return page_uri != nullptr && self->page_.is_own_uri(page_uri);
  }

  // Answers with `stream` of `size` bytes (taken over; null for the plain "Not Found" text) and the
  // page's headers.
  static void finish(WebKitURISchemeRequest* request, GtkPlatform* self, GInputStream* stream,
                     gsize size, int status, const std::string& mime_type, bool no_store = false) {
    // Static storage, so the borrowed not-found stream can never outlive its bytes.
    static constexpr std::string_view not_found = "Not Found";
    if (stream == nullptr) {
      stream = g_memory_input_stream_new_from_data(not_found.data(),
                                                   static_cast<gssize>(not_found.size()), nullptr);
      size = not_found.size();
    }
    // finish holds one reference to the stream and drops it last, after the request has been
    // finished with this response.
    WebKitURISchemeResponse* response =
        webkit_uri_scheme_response_new(stream, static_cast<gint64>(size));
    webkit_uri_scheme_response_set_status(response, static_cast<guint>(status), nullptr);
    webkit_uri_scheme_response_set_content_type(response, mime_type.c_str());
    // The header list replaces the response's headers, so it carries the type as well; without it
    // the engine's strict type check drops style sheets and refuses to start worker scripts.
    SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
    soup_message_headers_append(headers, "Content-Type", mime_type.c_str());
    soup_message_headers_append(headers, "Content-Security-Policy",
                                self->page_.content_security_policy.c_str());
    soup_message_headers_append(headers, "X-Content-Type-Options", "nosniff");
    // Only data reads pass no_store; packed files may be cached.
    if (no_store)
      soup_message_headers_append(headers, "Cache-Control", "no-store");
    webkit_uri_scheme_response_set_http_headers(response, headers);
    webkit_uri_scheme_request_finish_with_response(request, response);
    g_object_unref(response);
    g_object_unref(stream);
  }

  // Only the app's own pages may load: no link, script or dropped file can take the window
  // elsewhere, and no second window opens.
  static gboolean decide_policy(WebKitWebView*, WebKitPolicyDecision* decision,
                                WebKitPolicyDecisionType type, gpointer data) {
    auto* self = static_cast<GtkPlatform*>(data);
    // New-window actions are ignored and marked handled, so the engine opens nothing.
    if (type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION) {
      webkit_policy_decision_ignore(decision);
      return TRUE;
    }
    // FALSE leaves every other decision, such as response policy, to the engine's default.
    if (type != WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION)
      return FALSE;
    WebKitNavigationAction* action = webkit_navigation_policy_decision_get_navigation_action(
        WEBKIT_NAVIGATION_POLICY_DECISION(decision));
    const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
    // A navigation with no address is ignored as well.
    if (uri != nullptr && self->page_.is_own_uri(uri)) {
      webkit_policy_decision_use(decision);
    } else {
      webkit_policy_decision_ignore(decision);
    }
    return TRUE;
  }

  // Returning null from "create" means no new view is made, in line with the ignored new-window
  // decisions.
  static GtkWidget* create_window(WebKitWebView*, WebKitNavigationAction*, gpointer) {
    return nullptr;
  }

  // Clipboard reads ask first; the page may read what the user pastes. Nothing else is granted.
  static gboolean permission_request(WebKitWebView*, WebKitPermissionRequest* request, gpointer) {
    if (WEBKIT_IS_CLIPBOARD_PERMISSION_REQUEST(request)) {
      webkit_permission_request_allow(request);
    } else {
      webkit_permission_request_deny(request);
    }
    return TRUE;
  }

  // The page's alerts and confirmations carry the program's title and Korean buttons instead of
  // the engine's "JavaScript - <address>" and English ones. A view driven by automation keeps the
  // engine's dialog, which the automation session answers.
  static gboolean script_dialog(WebKitWebView* view, WebKitScriptDialog* dialog, gpointer data) {
    auto* self = static_cast<GtkPlatform*>(data);
    const WebKitScriptDialogType type = webkit_script_dialog_get_dialog_type(dialog);
    // Prompt and before-unload dialogs, and any dialog in an automation view, go back to the
    // engine.
    const bool confirm = type == WEBKIT_SCRIPT_DIALOG_CONFIRM;
    if ((!confirm && type != WEBKIT_SCRIPT_DIALOG_ALERT) ||
        webkit_web_view_is_controlled_by_automation(view)) {
      return FALSE;
    }
    // Modal to the main window when there is one. The message goes through "%s", so percent signs
    // in page text are not read as format directives.
    GtkWidget* box = gtk_message_dialog_new(
        self->window_ != nullptr ? GTK_WINDOW(self->window_) : nullptr,
        static_cast<GtkDialogFlags>(GTK_DIALOG_MODAL | GTK_DIALOG_DESTROY_WITH_PARENT),
        confirm ? GTK_MESSAGE_QUESTION : GTK_MESSAGE_INFO, GTK_BUTTONS_NONE, "%s",
        webkit_script_dialog_get_message(dialog));
    gtk_window_set_title(GTK_WINDOW(box), self->window_title_.c_str());
    // Only confirmations get a cancel-response button. OK is the default, so Enter accepts.
    if (confirm)
      gtk_dialog_add_button(GTK_DIALOG(box), "취소", GTK_RESPONSE_CANCEL);
    gtk_dialog_add_button(GTK_DIALOG(box), "확인", GTK_RESPONSE_OK);
    gtk_dialog_set_default_response(GTK_DIALOG(box), GTK_RESPONSE_OK);
    // gtk_dialog_run blocks in a nested loop; closing the box gives a response other than OK,
    // which counts as declining a confirmation.
    const gint response = gtk_dialog_run(GTK_DIALOG(box));
    gtk_widget_destroy(box);
    if (confirm)
      webkit_script_dialog_confirm_set_confirmed(dialog, response == GTK_RESPONSE_OK);
    return TRUE;
  }

  // The page's window.close() destroys the whole window, which ends the event loop through
  // window_destroyed.
  static void close_view(WebKitWebView*, gpointer data) {
    auto* self = static_cast<GtkPlatform*>(data);
    if (self->window_ != nullptr)
      gtk_widget_destroy(self->window_);
  }

  static void web_process_terminated(WebKitWebView* view, WebKitWebProcessTerminationReason,
                                     gpointer data) {
    auto* self = static_cast<GtkPlatform*>(data);
    // A terminated web process is handled by reloading the start page in the same view.
    webkit_web_view_load_uri(view, self->page_.start_uri.c_str());
  }

  static void window_destroyed(GtkWidget*, gpointer data) {
    auto* self = static_cast<GtkPlatform*>(data);
    // The pointers are cleared first, so later callbacks and methods see no destroyed widget;
    // quitting gtk_main returns to run_event_loop.
    self->window_ = nullptr;
    self->view_ = nullptr;
    gtk_main_quit();
  }

  static gboolean page_request(WebKitUserContentManager*, JSCValue* value,
                               WebKitScriptMessageReply* reply, gpointer data) {
    auto* self = static_cast<GtkPlatform*>(data);
    const char* page_uri = self->view_ != nullptr ? webkit_web_view_get_uri(self->view_) : nullptr;
    // A message is refused unless the view exists, shows an own page and the value is a string.
    if (page_uri == nullptr || !self->page_.is_own_uri(page_uri) || !jsc_value_is_string(value)) {
      webkit_script_message_reply_return_error_message(reply, "not accepted");
      return TRUE;
    }
    gchar* text = jsc_value_to_string(value);
    std::string request = text;
    g_free(text);
    // The context and reply are referenced so they outlive this signal, since on_request may
    // answer later. The answer callback releases both after replying, so it must run exactly once.
    JSCContext* context = JSC_CONTEXT(g_object_ref(jsc_value_get_context(value)));
    webkit_script_message_reply_ref(reply);
    self->page_.on_request(std::move(request), [context, reply](std::string answer) {
      JSCValue* result = jsc_value_new_string(context, answer.c_str());
      webkit_script_message_reply_return_value(reply, result);
      g_object_unref(result);
      webkit_script_message_reply_unref(reply);
      g_object_unref(context);
    });
    // TRUE tells WebKit the reply will be given, now or later.
    return TRUE;
  }

  static void automation_started(WebKitWebContext*, WebKitAutomationSession* session,
                                 gpointer data) {
    auto* self = static_cast<GtkPlatform*>(data);
    WebKitApplicationInfo* info = webkit_application_info_new();
    webkit_application_info_set_name(info, self->application_name_.c_str());
    unsigned major = 0, minor = 0, micro = 0;
    // A version such as "2.4.1" gives 2, 4 and 1. Missing or non-numeric parts stay 0, so "2.4"
    // reports 2.4.0.
    std::sscanf(self->version_.c_str(), "%u.%u.%u", &major, &minor, &micro);
    webkit_application_info_set_version(info, major, minor, micro);
    webkit_automation_session_set_application_info(session, info);
    webkit_application_info_unref(info);
    // The session's new-view requests go to create_automation_view with this same platform.
    g_signal_connect(session, "create-web-view", G_CALLBACK(create_automation_view), self);
  }

  // The session drives the app's one window: its view is replaced by one the session controls.
  static WebKitWebView* create_automation_view(WebKitAutomationSession*, gpointer data) {
    auto* self = static_cast<GtkPlatform*>(data);
    // No view is made without a window, and a view already under automation is not replaced again.
    if (self->window_ == nullptr)
      return nullptr;
    if (self->view_ != nullptr && webkit_web_view_is_controlled_by_automation(self->view_))
      return nullptr;
    // The window holds one child, so the old view is destroyed to make room for the new one.
    if (self->view_ != nullptr)
      gtk_widget_destroy(GTK_WIDGET(self->view_));
    self->view_ = self->make_web_view(true);
    gtk_container_add(GTK_CONTAINER(self->window_), GTK_WIDGET(self->view_));
    gtk_widget_show(GTK_WIDGET(self->view_));
    webkit_web_view_load_uri(self->view_, self->page_.start_uri.c_str());
    return self->view_;
  }

  // Every download the engine starts is cancelled.
  static void cancel_download(WebKitWebContext*, WebKitDownload* download, gpointer) {
    webkit_download_cancel(download);
  }

  static gboolean drain(gpointer data) {
    static_cast<GtkPlatform*>(data)->run_posted_tasks();
    // Removing the idle source is paired with run_posted_tasks clearing drain_source_, so the next
    // post schedules a fresh source.
    return G_SOURCE_REMOVE;
  }
};

GtkPlatform::GtkPlatform(std::string app_id, std::string application_name, std::string version)
    : app_id_(std::move(app_id)),
      application_name_(std::move(application_name)),
      version_(std::move(version)) {}

GtkPlatform::~GtkPlatform() {
  if (drain_source_ != 0)
    g_source_remove(drain_source_);
  if (window_ != nullptr) {
    // Handlers are disconnected before each object goes, so the window's destroy cannot reach
    // window_destroyed and call gtk_main_quit on a platform being torn down.
    g_signal_handlers_disconnect_by_data(window_, this);
    gtk_widget_destroy(window_);
  }
  if (content_ != nullptr) {
    g_signal_handlers_disconnect_by_data(content_, this);
    g_object_unref(content_);
  }
  if (context_ != nullptr) {
    g_signal_handlers_disconnect_by_data(context_, this);
    g_object_unref(context_);
  }
}

std::filesystem::path GtkPlatform::user_data_dir() const {
  return g_get_user_data_dir();
}

std::filesystem::path GtkPlatform::documents_dir() const {
  const char* documents = g_get_user_special_dir(G_USER_DIRECTORY_DOCUMENTS);
  // An empty path means no documents folder is configured.
  return documents != nullptr ? std::filesystem::path(documents) : std::filesystem::path();
}

void GtkPlatform::post_to_main(std::function<void()> task) {
  // Callable from any thread. Only one idle source is pending at a time: three posts before the
  // loop wakes add one source and run as one batch, in order.
  std::unique_lock lock(tasks_mutex_);
  if (loop_ended_) {
    lock.unlock();
    task = nullptr;  // dropped outside the lock: it may own a promise a worker waits on
    return;
  }
  tasks_.push_back(std::move(task));
  if (drain_source_ == 0)
    drain_source_ = g_idle_add_full(G_PRIORITY_DEFAULT, GtkCallbacks::drain, this, nullptr);
}

void GtkPlatform::run_posted_tasks() {
  std::deque<std::function<void()>> batch;
  {
    // The queue is swapped out under the lock and run outside it, so a task may post again without
    // deadlock; such a task goes to a new idle source, not this batch.
    std::lock_guard lock(tasks_mutex_);
    batch.swap(tasks_);
    // Reset under the lock, so a post racing this drain schedules a new source rather than
    // counting on the one now ending.
    drain_source_ = 0;
  }
  for (auto& task : batch)
    task();
}

std::optional<std::filesystem::path> GtkPlatform::choose_save_path(
    const SaveDialogRequest& request) {
  // No parent window: the dialog does not block the main window.
  GtkWidget* dialog =
      gtk_file_chooser_dialog_new("파일 저장", nullptr, GTK_FILE_CHOOSER_ACTION_SAVE, "취소(_C)",
                                  GTK_RESPONSE_CANCEL, "저장(_S)", GTK_RESPONSE_ACCEPT, nullptr);
  gtk_dialog_set_default_response(GTK_DIALOG(dialog), GTK_RESPONSE_ACCEPT);
  GtkFileChooser* chooser = GTK_FILE_CHOOSER(dialog);
  // GTK asks before an existing file is overwritten.
  gtk_file_chooser_set_do_overwrite_confirmation(chooser, TRUE);
  GtkFileFilter* filter = gtk_file_filter_new();
  gtk_file_filter_set_name(filter, request.filter_name.c_str());
  gtk_file_filter_add_pattern(filter, any_case_pattern(request.ext).c_str());
  gtk_file_chooser_add_filter(chooser, filter);
  std::error_code ignored;
  // A missing or non-directory start folder is ignored; the error code keeps is_directory from
  // throwing.
  if (!request.start_dir.empty() && std::filesystem::is_directory(request.start_dir, ignored)) {
    gtk_file_chooser_set_current_folder(chooser, request.start_dir.c_str());
  }
  gtk_file_chooser_set_current_name(chooser, request.default_name.c_str());

  std::optional<std::filesystem::path> chosen;
  // This blocks in a nested loop; cancelling or closing the dialog returns an empty optional.
  if (gtk_dialog_run(GTK_DIALOG(dialog)) == GTK_RESPONSE_ACCEPT) {
    // A null filename also leaves the result empty.
    if (gchar* name = gtk_file_chooser_get_filename(chooser); name != nullptr) {
      chosen = std::filesystem::path(name);
      g_free(name);
    }
  }
  gtk_widget_destroy(dialog);
  return chosen;
}

Status GtkPlatform::open_url(const std::string& url) {
  return spawn_opener(url);
}

Status GtkPlatform::open_folder(const std::filesystem::path& folder) {
  return spawn_opener(folder.string());
}

// Printed from here rather than by the page's own print call, which the engine ignores in a view
// under automation; the dialog shows the page with its print style sheet.
Status GtkPlatform::print_page() {
  if (view_ == nullptr) {
    return failure("인쇄 실패: 창이 없습니다.");
  }
  WebKitPrintOperation* operation = webkit_print_operation_new(view_);
  // run_dialog blocks until the dialog closes; its outcome is not read, so cancelling also returns
  // success.
  webkit_print_operation_run_dialog(operation, window_ == nullptr ? nullptr : GTK_WINDOW(window_));
  g_object_unref(operation);
  return success();
}

WebKitWebView* GtkPlatform::make_web_view(bool for_automation) {
  // Developer tools, script-opened windows, swipe navigation and file-URL access are all turned
  // off.
  WebKitSettings* settings = webkit_settings_new_with_settings(
      "enable-developer-extras", FALSE, "javascript-can-open-windows-automatically", FALSE,
      "enable-back-forward-navigation-gestures", FALSE, "allow-file-access-from-file-urls", FALSE,
      "allow-universal-access-from-file-urls", FALSE, "default-charset", "utf-8", nullptr);
  // Every view shares one web context and content manager, so the scheme handler, bridge script
  // and message handler also reach automation views.
  auto* view = WEBKIT_WEB_VIEW(g_object_new(
      WEBKIT_TYPE_WEB_VIEW, "web-context", context_, "user-content-manager", content_, "settings",
      settings, "is-controlled-by-automation", for_automation ? TRUE : FALSE, nullptr));
  g_object_unref(settings);
  g_signal_connect(view, "decide-policy", G_CALLBACK(GtkCallbacks::decide_policy), this);
  g_signal_connect(view, "create", G_CALLBACK(GtkCallbacks::create_window), this);
  g_signal_connect(view, "permission-request", G_CALLBACK(GtkCallbacks::permission_request), this);
  g_signal_connect(view, "script-dialog", G_CALLBACK(GtkCallbacks::script_dialog), this);
  g_signal_connect(view, "close", G_CALLBACK(GtkCallbacks::close_view), this);
  g_signal_connect(view, "web-process-terminated", G_CALLBACK(GtkCallbacks::web_process_terminated),
                   this);
  return view;
}

Status GtkPlatform::open_main_window(const WindowSpec& window, const PageSpec& page) {
  // Expected once, before run_event_loop. It sets the page, context, content manager, window and
  // view that the callbacks and the destructor rely on.
  page_ = page;
  window_title_ = window.title;

  // Engine storage is kept per app id, beneath the user's XDG data and cache folders.
  const auto data_dir = std::filesystem::path(g_get_user_data_dir()) / app_id_ / "webview";
  const auto cache_dir = std::filesystem::path(g_get_user_cache_dir()) / app_id_ / "webview";
  WebKitWebsiteDataManager* data = webkit_website_data_manager_new(
      "base-data-directory", data_dir.c_str(), "base-cache-directory", cache_dir.c_str(), nullptr);
  context_ = webkit_web_context_new_with_website_data_manager(data);
  g_object_unref(data);
  webkit_web_context_set_cache_model(context_, WEBKIT_CACHE_MODEL_DOCUMENT_VIEWER);
  // The interface is Korean whatever the system locale: month inputs, number and date formats
  // follow the page's preferred language.
  const gchar* const languages[] = {"ko-KR", "ko", nullptr};
  webkit_web_context_set_preferred_languages(context_, languages);
  // The scheme is registered on the context before any view loads, so the first load of start_uri
  // already reaches serve.
  webkit_web_context_register_uri_scheme(context_, page_.scheme.c_str(), GtkCallbacks::serve, this,
                                         nullptr);
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(context_);
  // A secure context, so clipboard and crypto work as on https; CORS so module scripts load.
  webkit_security_manager_register_uri_scheme_as_secure(security, page_.scheme.c_str());
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security, page_.scheme.c_str());
  // End-to-end tests drive the window through WebDriver; sessions only start when the
  // web engine was launched for automation.
  webkit_web_context_set_automation_allowed(context_, TRUE);
  g_signal_connect(context_, "automation-started", G_CALLBACK(GtkCallbacks::automation_started),
                   this);
  g_signal_connect(context_, "download-started", G_CALLBACK(GtkCallbacks::cancel_download), this);

  content_ = webkit_user_content_manager_new();
  const std::string own_pages = page_.scheme + "://*/*";
  const gchar* allow_list[] = {own_pages.c_str(), nullptr};
  // The script is injected at document start into the top frame only, so the bridge exists before
  // any page script runs.
  WebKitUserScript* bridge =
      webkit_user_script_new(page_.bridge_script.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                             WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, allow_list, nullptr);
  webkit_user_content_manager_add_script(content_, bridge);
  webkit_user_script_unref(bridge);
  if (!webkit_user_content_manager_register_script_message_handler_with_reply(
          content_, page_.message_handler_name.c_str(), nullptr)) {
    return failure("cannot register the page's message handler");
  }
  // The signal detail ties page_request to this one message handler name.
  const std::string signal = "script-message-with-reply-received::" + page_.message_handler_name;
  g_signal_connect(content_, signal.c_str(), G_CALLBACK(GtkCallbacks::page_request), this);

  window_ = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  GtkWindow* gtk_window = GTK_WINDOW(window_);
  gtk_window_set_title(gtk_window, window.title.c_str());
  gtk_window_set_default_size(gtk_window, window.width, window.height);
  // The hints start zeroed; only the minimum size applies, through GDK_HINT_MIN_SIZE.
  GdkGeometry hints{};
  hints.min_width = window.min_width;
  hints.min_height = window.min_height;
  gtk_window_set_geometry_hints(gtk_window, nullptr, &hints, GDK_HINT_MIN_SIZE);
  gtk_window_set_position(gtk_window, GTK_WIN_POS_CENTER);
  gtk_window_set_resizable(gtk_window, TRUE);
  GList* icons = nullptr;
  for (std::string_view png : window.icon_pngs) {
    // PNGs that fail to decode are skipped.
    if (GdkPixbuf* icon = pixbuf_from_png(png); icon != nullptr)
      icons = g_list_append(icons, icon);
  }
  gtk_window_set_icon_list(gtk_window, icons);
  gtk_window_set_default_icon_list(icons);
  // The window and the default list keep their own references, so this list and its pixbufs are
  // released here.
  g_list_free_full(icons, g_object_unref);
  g_signal_connect(window_, "destroy", G_CALLBACK(GtkCallbacks::window_destroyed), this);

  view_ = make_web_view(false);
  gtk_container_add(GTK_CONTAINER(window_), GTK_WIDGET(view_));
  webkit_web_view_load_uri(view_, page_.start_uri.c_str());
  gtk_widget_show_all(window_);
  return success();
}

void GtkPlatform::run_event_loop() {
  // Without a window, the loop is skipped and the queue is closed at once.
  if (window_ != nullptr)
    gtk_main();
  // Nothing runs once the window is gone. Dropping what is queued also frees a worker that waits
  // for a task here (a save dialog), so the command router can end.
  std::deque<std::function<void()>> dropped;
  {
    std::lock_guard lock(tasks_mutex_);
    // Once set, post_to_main drops new tasks instead of queueing them.
    loop_ended_ = true;
    // The dropped tasks are destroyed when `dropped` leaves scope, after the lock is released.
    dropped.swap(tasks_);
    if (drain_source_ != 0)
      g_source_remove(drain_source_);
    drain_source_ = 0;
  }
}

void GtkPlatform::close_main_window() {
  if (window_ != nullptr)
    gtk_widget_destroy(window_);
}

void GtkPlatform::present_main_window() {
  if (window_ == nullptr)
    return;
  GtkWindow* window = GTK_WINDOW(window_);
  // A minimized window is restored and a hidden one is shown before it is raised.
  gtk_window_deiconify(window);
  gtk_widget_show(window_);
  guint32 timestamp = GDK_CURRENT_TIME;
#ifdef GDK_WINDOWING_X11
  // A fresh server time lets the window manager's focus-stealing prevention accept the request.
  GdkWindow* gdk_window = gtk_widget_get_window(window_);
  if (gdk_window != nullptr && GDK_IS_X11_WINDOW(gdk_window))
    timestamp = gdk_x11_get_server_time(gdk_window);
#endif
  gtk_window_present_with_time(window, timestamp);
}

void GtkPlatform::run_page_script(const std::string& script) {
  if (view_ == nullptr)
    return;
  // No callback is passed, so the script's result and any error are never read.
  webkit_web_view_evaluate_javascript(view_, script.c_str(), static_cast<gssize>(script.size()),
                                      nullptr, nullptr, nullptr, nullptr, nullptr);
}

}  // namespace kestrova::platform
