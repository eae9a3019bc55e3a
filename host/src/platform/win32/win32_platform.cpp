/*
 * Hosts the app in one main window holding a WebView2, plus a message-only window that runs tasks
 * posted from other threads. open_main_window creates the window and starts create_web_view, which
 * goes asynchronously from environment to controller to set_up_web_view to the bridge script and
 * finally to the start page. Every failure along the way reaches fail_web_view, which keeps the
 * first reason and closes the window. run_event_loop pumps messages until the window is destroyed,
 * then refuses further posted tasks. Win32Callbacks serves the app's origin from PageSpec, limits
 * navigation to the app's own pages and passes bridge messages to on_request.
 */
#include "platform/win32/win32_platform.hpp"

#include <shellapi.h>
#include <shlobj.h>
#include <shlwapi.h>
#include <shobjidl.h>

#include <nlohmann/json.hpp>
#include <utility>

#include "platform/win32/wide.hpp"

namespace kestrova::platform {

using win32::callback;
using win32::ComPtr;
using win32::hresult_message;
using win32::narrow;
using win32::take_co_text;
using win32::widen;

namespace {

// Window class names are registered for the whole process: the main one in open_main_window, the
// task one in the constructor.
constexpr wchar_t kWindowClass[] = L"com.kestrova.app.window";
constexpr wchar_t kTaskWindowClass[] = L"com.kestrova.app.tasks";
// WM_APP + 1 lies in the range reserved for private messages, so no system message collides with
// it.
constexpr UINT kRunTasks = WM_APP + 1;

std::filesystem::path known_folder(REFKNOWNFOLDERID id) {
  PWSTR path = nullptr;
  // The text is handed to take_co_text before the result is checked, and a failure yields an empty
  // path that callers must handle.
  const HRESULT found = SHGetKnownFolderPath(id, KF_FLAG_DEFAULT, nullptr, &path);
  std::wstring text = take_co_text(path);
  return SUCCEEDED(found) ? std::filesystem::path(text) : std::filesystem::path();
}

bool is_web_address(std::string_view url) {
  auto starts = [url](std::string_view prefix) {
    return url.size() > prefix.size() &&
           CompareStringOrdinal(widen(url.substr(0, prefix.size())).c_str(), -1,
                                widen(prefix).c_str(), -1, TRUE) == CSTR_EQUAL;
  };
  return starts("http://") || starts("https://");
}

// The shell opens what it is given with whatever program is registered for it; callers make sure
// that is a web address or a folder.
Status shell_open(const std::wstring& target, const wchar_t* verb) {
  SHELLEXECUTEINFOW info{};
  info.cbSize = sizeof info;
  // SEE_MASK_NOASYNC makes the call finish before it returns, and SEE_MASK_FLAG_NO_UI keeps the
  // shell from showing its own error box, so a failure comes back here as a status.
  info.fMask = SEE_MASK_NOASYNC | SEE_MASK_FLAG_NO_UI;
  info.lpVerb = verb;
  info.lpFile = target.c_str();
  info.nShow = SW_SHOWNORMAL;
  if (!ShellExecuteExW(&info))
    return failure(win32::last_error_message());
  return success();
}

// Every response carries the page's Content-Security-Policy and nosniff, so a packed file is used
// only as its declared type; no_store adds Cache-Control for data answers.
std::wstring response_headers(const PageSpec& page, std::string_view mime_type, bool no_store) {
  std::string headers = "Content-Type: " + std::string(mime_type) +
                        "\r\nContent-Security-Policy: " + page.content_security_policy +
                        "\r\nX-Content-Type-Options: nosniff";
  if (no_store)
    headers += "\r\nCache-Control: no-store";
  return widen(headers);
}

// Calls the given ICoreWebView2 getter through a member pointer; a failing getter yields an empty
// string.
std::string text_of(ICoreWebView2* view, HRESULT (STDMETHODCALLTYPE ICoreWebView2::*get)(LPWSTR*)) {
  LPWSTR text = nullptr;
  if (FAILED((view->*get)(&text)))
    return {};
  return narrow(take_co_text(text));
}

}  // namespace

// The window procedures and WebView2 events; they see the platform's private state.
struct Win32Callbacks {
  // Reads back the Win32Platform pointer stored at WM_NCCREATE; messages that arrive earlier see
  // null.
  static Win32Platform* self_of(HWND window) {
    return reinterpret_cast<Win32Platform*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  }

  static LRESULT CALLBACK main_window(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    // WM_NCCREATE carries the pointer passed as the last argument to CreateWindowExW. Storing it
    // in GWLP_USERDATA ties the window to its platform for every later message.
    if (message == WM_NCCREATE) {
      auto* create = reinterpret_cast<CREATESTRUCTW*>(lparam);
      SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    }
    Win32Platform* self = self_of(window);
    // WM_GETMINMAXINFO arrives before WM_NCCREATE, with no pointer stored yet, and takes the
    // default handling.
    if (self == nullptr)
      return DefWindowProcW(window, message, wparam, lparam);
    switch (message) {
      case WM_SIZE:
        self->resize_web_view();
        return 0;
      case WM_GETMINMAXINFO: {
        const UINT dpi = GetDpiForWindow(window);
        auto* limits = reinterpret_cast<MINMAXINFO*>(lparam);
        // The minimum is in logical pixels at 96 DPI and is scaled to the window's DPI before the
        // frame is added: at 144 DPI an 800x600 minimum becomes 1200x900 client pixels.
        RECT frame{0, 0, MulDiv(self->min_size_.cx, dpi, 96), MulDiv(self->min_size_.cy, dpi, 96)};
        AdjustWindowRectExForDpi(&frame, WS_OVERLAPPEDWINDOW, FALSE, 0, dpi);
        limits->ptMinTrackSize = {frame.right - frame.left, frame.bottom - frame.top};
        return 0;
      }
      case WM_DPICHANGED: {
        const auto* suggested = reinterpret_cast<const RECT*>(lparam);
        // The window takes the rectangle the system suggests for the new DPI, and the WM_SIZE that
        // follows resizes the web view.
        SetWindowPos(window, nullptr, suggested->left, suggested->top,
                     suggested->right - suggested->left, suggested->bottom - suggested->top,
                     SWP_NOZORDER | SWP_NOACTIVATE);
        return 0;
      }
      case WM_ACTIVATE:
        // Keyboard focus goes to the web view each time the window is activated, so typing reaches
        // the page.
        if (LOWORD(wparam) != WA_INACTIVE && self->controller_)
          self->controller_->MoveFocus(COREWEBVIEW2_MOVE_FOCUS_REASON_PROGRAMMATIC);
        return 0;
      case WM_DESTROY:
        // The WebView2 objects are released and window_ is cleared here. run_event_loop and the
        // WebView2 handlers test window_ and view_ to learn that the window is gone.
        if (self->controller_)
          self->controller_->Close();
        self->controller_.reset();
        self->view_.reset();
        self->window_ = nullptr;
        // The quit message makes GetMessageW return 0, which also ends run_event_loop.
        PostQuitMessage(0);
        return 0;
      default:
        return DefWindowProcW(window, message, wparam, lparam);
    }
  }

  static LRESULT CALLBACK task_window(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    if (message == WM_NCCREATE) {
      auto* create = reinterpret_cast<CREATESTRUCTW*>(lparam);
      SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    }
    // Tasks run on the thread that created the task window, which is the thread that built the
    // platform.
    if (message == kRunTasks) {
      if (Win32Platform* self = self_of(window))
        self->run_posted_tasks();
      return 0;
    }
    return DefWindowProcW(window, message, wparam, lparam);
  }

  // Packed files and data reads, for requests of the app's origin only.
  static HRESULT serve(Win32Platform* self, ICoreWebView2WebResourceRequestedEventArgs* args) {
    // A request that cannot be read is left unanswered, and WebView2 goes on with its own
    // handling.
    ComPtr<ICoreWebView2WebResourceRequest> request;
    if (FAILED(args->get_Request(request.put())))
      return S_OK;
    LPWSTR uri_text = nullptr;
    LPWSTR method_text = nullptr;
    request->get_Uri(&uri_text);
    request->get_Method(&method_text);
    const std::string uri = narrow(take_co_text(uri_text));
    const std::string method = narrow(take_co_text(method_text));
    // Anything is_own_uri rejects is answered with 404 rather than let through to the network.
    if (!self->page_.is_own_uri(uri))
      return respond(self, args, "Not Found", 404, "text/plain", false);

    // Data are served only for GET, and only while the document shown is one of the app's own
    // pages, so no other document or method reaches serve_data.
    const std::string page_uri =
        self->view_ ? text_of(self->view_.get(), &ICoreWebView2::get_Source) : std::string();
    if (self->page_.serve_data && method == "GET" && self->page_.is_own_uri(page_uri)) {
      // When serve_data returns nothing, the address is not a data address, and the request falls
      // through to the packed files.
      if (auto answer = self->page_.serve_data(uri)) {
        // A data file read twice must show the second time what was written in between.
        return respond(
            self, args, answer->body, answer->status,
            answer->status == 200 ? "application/json; charset=utf-8" : "text/plain; charset=utf-8",
            true);
      }
    }
    // The path without the origin, the query or the fragment.
    std::string path = uri.substr(self->page_.start_uri.find('/', 8));
    path = path.substr(0, path.find_first_of("?#"));
    std::optional<PageResponse> found = self->page_.serve(path.empty() ? "/" : path);
    if (!found)
      return respond(self, args, "Not Found", 404, "text/plain", false);
    // Packed files are sent without no-store, so the engine may cache them.
    return respond(self, args, found->bytes, 200, found->mime_type, false);
  }

  static HRESULT respond(Win32Platform* self, ICoreWebView2WebResourceRequestedEventArgs* args,
                         std::string_view body, int status, std::string_view mime_type,
                         bool no_store) {
    // SHCreateMemStream copies the body into the new stream, so the string behind the view may end
    // before WebView2 reads it.
    ComPtr<IStream> stream;
    *stream.put() = SHCreateMemStream(reinterpret_cast<const BYTE*>(body.data()),
                                      static_cast<UINT>(body.size()));
    // Only 200 and 404 have their own reason phrases; every other status goes out as Error.
    const std::wstring reason = status == 200 ? L"OK" : status == 404 ? L"Not Found" : L"Error";
    ComPtr<ICoreWebView2WebResourceResponse> response;
    // If the response cannot be built, none is set and S_OK is still returned, leaving the request
    // to WebView2's own handling.
    if (SUCCEEDED(self->environment_->CreateWebResourceResponse(
            stream.get(), status, reason.c_str(),
            response_headers(self->page_, mime_type, no_store).c_str(), response.put()))) {
      args->put_Response(response.get());
    }
    return S_OK;
  }

  // Only the app's own pages may load. A link to the web opens in the user's browser; anything
  // else is refused.
  static HRESULT navigation_starting(Win32Platform* self,
                                     ICoreWebView2NavigationStartingEventArgs* args) {
    LPWSTR uri_text = nullptr;
    args->get_Uri(&uri_text);
    const std::string uri = narrow(take_co_text(uri_text));
    // The app's own pages load as asked; anything else is cancelled first.
    if (self->page_.is_own_uri(uri))
      return S_OK;
    args->put_Cancel(TRUE);
    BOOL by_user = FALSE;
    // Only a navigation the user started, to an http or https address, opens in the browser, so a
    // script cannot open outside pages by itself; the result is ignored.
    args->get_IsUserInitiated(&by_user);
    if (by_user && is_web_address(uri))
      (void)self->open_url(uri);
    return S_OK;
  }

  static HRESULT new_window_requested(Win32Platform* self,
                                      ICoreWebView2NewWindowRequestedEventArgs* args) {
    args->put_Handled(TRUE);  // no second window, whatever is asked
    LPWSTR uri_text = nullptr;
    args->get_Uri(&uri_text);
    const std::string uri = narrow(take_co_text(uri_text));
    // open_url checks for an http(s) address again before it reaches the shell.
    if (is_web_address(uri))
      (void)self->open_url(uri);
    return S_OK;
  }

  // Clipboard reads ask first; the page may read what the user pastes. Nothing else is granted.
  static HRESULT permission_requested(ICoreWebView2PermissionRequestedEventArgs* args) {
    // If the kind cannot be read, it stays unknown and is denied.
    COREWEBVIEW2_PERMISSION_KIND kind = COREWEBVIEW2_PERMISSION_KIND_UNKNOWN_PERMISSION;
    args->get_PermissionKind(&kind);
    args->put_State(kind == COREWEBVIEW2_PERMISSION_KIND_CLIPBOARD_READ
                        ? COREWEBVIEW2_PERMISSION_STATE_ALLOW
                        : COREWEBVIEW2_PERMISSION_STATE_DENY);
    return S_OK;
  }

  // {"id": n, "request": "..."} from the bridge script; the answer goes back as {"id", "reply"}.
  static HRESULT web_message(Win32Platform* self, ICoreWebView2WebMessageReceivedEventArgs* args) {
    LPWSTR source_text = nullptr;
    args->get_Source(&source_text);
    // Messages from any document outside the app's own pages are ignored without an answer.
    if (!self->page_.is_own_uri(narrow(take_co_text(source_text))))
      return S_OK;
    LPWSTR message_text = nullptr;
    if (FAILED(args->TryGetWebMessageAsString(&message_text)))
      return S_OK;
    // With exceptions off, bad JSON parses to a discarded value, which is not an object and so
    // fails the check below.
    const auto message = nlohmann::json::parse(narrow(take_co_text(message_text)), nullptr, false);
    if (!message.is_object() || !message.contains("id") || !message["id"].is_number_integer() ||
        !message.contains("request") || !message["request"].is_string()) {
      return S_OK;
    }
    const long long id = message["id"].get<long long>();
    // The reply callback may run later; it captures self and id and does nothing once view_ has
    // been reset at window destruction. The id is echoed so the bridge can match each reply to its
    // request.
    self->page_.on_request(message["request"].get<std::string>(), [self, id](std::string answer) {
      if (!self->view_)
        return;
      // error_handler_t::replace puts U+FFFD in place of invalid UTF-8 in the answer, where the
      // default handler would throw.
      const std::string reply = nlohmann::json{{"id", id}, {"reply", answer}}.dump(
          -1, ' ', false, nlohmann::json::error_handler_t::replace);
      // PostWebMessageAsJson hands the reply to the page as a parsed object rather than a string.
      self->view_->PostWebMessageAsJson(widen(reply).c_str());
    });
    return S_OK;
  }
};

Win32Platform::Win32Platform(std::string app_id, win32::WebView2Loader loader, bool developer_tools)
    : app_id_(std::move(app_id)), loader_(std::move(loader)), developer_tools_(developer_tools) {
  // The task window is made here, before any main window exists, so post_to_main has a target from
  // construction on.
  WNDCLASSEXW tasks{};
  tasks.cbSize = sizeof tasks;
  tasks.lpfnWndProc = Win32Callbacks::task_window;
  tasks.hInstance = GetModuleHandleW(nullptr);
  tasks.lpszClassName = kTaskWindowClass;
  RegisterClassExW(&tasks);
  // HWND_MESSAGE makes a message-only window, never shown, that only receives posted and sent
  // messages; this is passed so task_window can store it at WM_NCCREATE.
  task_window_ = CreateWindowExW(0, kTaskWindowClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                 GetModuleHandleW(nullptr), this);
}

Win32Platform::~Win32Platform() {
  // DestroyWindow runs WM_DESTROY, which releases the web view objects.
  if (window_ != nullptr)
    DestroyWindow(window_);
  if (task_window_ != nullptr)
    DestroyWindow(task_window_);
}

// Roaming app data; the path is empty if the folder cannot be found.
std::filesystem::path Win32Platform::user_data_dir() const {
  return known_folder(FOLDERID_RoamingAppData);
}

std::filesystem::path Win32Platform::documents_dir() const {
  return known_folder(FOLDERID_Documents);
}

// May be called from any thread. Tasks queue under the lock, and one kRunTasks message drains them
// all, so a burst of posts sends a single message.
void Win32Platform::post_to_main(std::function<void()> task) {
  std::unique_lock lock(tasks_mutex_);
  if (loop_ended_) {
    lock.unlock();
    task = nullptr;  // dropped outside the lock: it may own a promise a worker waits on
    return;
  }
  tasks_.push_back(std::move(task));
  // drain_posted_ stays false if PostMessageW fails, so the next post tries again.
  if (!drain_posted_)
    drain_posted_ = PostMessageW(task_window_, kRunTasks, 0, 0) != 0;
}

void Win32Platform::run_posted_tasks() {
  // The queue is swapped out under the lock and run outside it, so a task may post more tasks,
  // which land in the next batch.
  std::deque<std::function<void()>> batch;
  {
    std::lock_guard lock(tasks_mutex_);
    batch.swap(tasks_);
    // Clearing the flag under the same lock as the swap means any task posted after this point
    // sends a new message.
    drain_posted_ = false;
  }
  for (auto& task : batch)
    task();
}

// Every failure, the user's cancel included, gives an empty optional, so callers cannot tell the
// two apart.
std::optional<std::filesystem::path> Win32Platform::choose_save_path(
    const SaveDialogRequest& request) {
  ComPtr<IFileSaveDialog> dialog;
  if (FAILED(CoCreateInstance(CLSID_FileSaveDialog, nullptr, CLSCTX_INPROC_SERVER,
                              IID_IFileSaveDialog, reinterpret_cast<void**>(dialog.put())))) {
    return std::nullopt;
  }
  const std::wstring filter_name = widen(request.filter_name);
  // The extension comes without a dot: ext json gives the filter *.json and the default extension
  // json.
  const std::wstring pattern = L"*." + widen(request.ext);
  const COMDLG_FILTERSPEC filter{filter_name.c_str(), pattern.c_str()};
  dialog->SetFileTypes(1, &filter);
  dialog->SetDefaultExtension(widen(request.ext).c_str());
  dialog->SetFileName(widen(request.default_name).c_str());
  FILEOPENDIALOGOPTIONS options = 0;
  dialog->GetOptions(&options);
  // The existing options are kept and extended: confirm before overwriting, return only real
  // file-system paths, and refuse read-only files.
  dialog->SetOptions(options | FOS_OVERWRITEPROMPT | FOS_FORCEFILESYSTEM | FOS_NOREADONLYRETURN);
  // A start folder that cannot be parsed is skipped, leaving the dialog's own default folder.
  if (!request.start_dir.empty()) {
    ComPtr<IShellItem> folder;
    if (SUCCEEDED(SHCreateItemFromParsingName(request.start_dir.c_str(), nullptr, IID_IShellItem,
                                              reinterpret_cast<void**>(folder.put())))) {
      dialog->SetFolder(folder.get());
    }
  }
  // No owner window: the main window stays usable while the dialog is open.
  if (FAILED(dialog->Show(nullptr)))
    return std::nullopt;
  ComPtr<IShellItem> chosen;
  LPWSTR path = nullptr;
  if (FAILED(dialog->GetResult(chosen.put())) ||
      FAILED(chosen->GetDisplayName(SIGDN_FILESYSPATH, &path))) {
    return std::nullopt;
  }
  return std::filesystem::path(take_co_text(path));
}

Status Win32Platform::open_url(const std::string& url) {
  // The shell would run a program or open a file as readily as a web page.
  if (!is_web_address(url))
    return failure("http(s) 주소만 열 수 있습니다.");
  return shell_open(widen(url), L"open");
}

Status Win32Platform::open_folder(const std::filesystem::path& folder) {
  // The path must exist and be a directory before it reaches the shell, which would otherwise open
  // a file with its program.
  const DWORD attributes = GetFileAttributesW(folder.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES)
    return failure(win32::last_error_message());
  if ((attributes & FILE_ATTRIBUTE_DIRECTORY) == 0)
    return failure(win32::system_message(ERROR_DIRECTORY));
  return shell_open(folder.native(), L"explore");
}

Status Win32Platform::open_main_window(const WindowSpec& window, const PageSpec& page) {
  // min_size_ is set before the window exists, because WM_GETMINMAXINFO reads it during
  // CreateWindowExW.
  page_ = page;
  min_size_ = {window.min_width, window.min_height};

  WNDCLASSEXW main{};
  main.cbSize = sizeof main;
  main.lpfnWndProc = Win32Callbacks::main_window;
  main.hInstance = GetModuleHandleW(nullptr);
  // The icon is resource 1 of the executable, used for both the large and the small icon.
  main.hIcon = LoadIconW(main.hInstance, MAKEINTRESOURCEW(1));
  main.hIconSm = main.hIcon;
  main.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  main.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
  main.lpszClassName = kWindowClass;
  // Registering the class a second time fails, so this method can open the main window only once
  // per process.
  if (RegisterClassExW(&main) == 0)
    return failure("cannot register the window class: " + win32::last_error_message());

  // Logical pixels to the primary monitor's pixels, centred on its work area.
  const UINT dpi = GetDpiForSystem();
  // At 144 DPI a 1000x700 window becomes 1500x1050 client pixels before the frame is added.
  RECT frame{0, 0, MulDiv(window.width, dpi, 96), MulDiv(window.height, dpi, 96)};
  AdjustWindowRectExForDpi(&frame, WS_OVERLAPPEDWINDOW, FALSE, 0, dpi);
  RECT work{};
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
  const int width = frame.right - frame.left;
  const int height = frame.bottom - frame.top;
  // A window larger than the work area is placed at its top-left corner instead of off the screen;
  // the 0L matches the LONG fields of RECT.
  const int x = work.left + std::max(0L, (work.right - work.left - width) / 2);
  const int y = work.top + std::max(0L, (work.bottom - work.top - height) / 2);
  // Passing this lets main_window store the platform at WM_NCCREATE.
  window_ = CreateWindowExW(0, kWindowClass, widen(window.title).c_str(), WS_OVERLAPPEDWINDOW, x, y,
                            width, height, nullptr, nullptr, GetModuleHandleW(nullptr), this);
  if (window_ == nullptr)
    return failure("cannot create the main window: " + win32::last_error_message());
  ShowWindow(window_, SW_SHOWNORMAL);
  UpdateWindow(window_);
  // The window is shown before the web view exists; creation completes later, through the message
  // loop.
  create_web_view();
  return success();
}

// Creation is asynchronous and ends in one of two places: the page loads, or fail_web_view.
void Win32Platform::create_web_view() {
  // The WebView2 profile lives in the local app data folder, under a subfolder named after
  // app_id_.
  const std::filesystem::path user_data = local_app_data_dir() / widen(app_id_) / L"WebView2";
  // The interface is Korean whatever the system's language: dates, numbers and month inputs
  // follow the engine's language.
  SetEnvironmentVariableW(L"WEBVIEW2_ADDITIONAL_BROWSER_ARGUMENTS", L"--lang=ko-KR");
  // Each stage's handler starts the next: the environment handler starts the controller, and the
  // controller handler runs set_up_web_view.
  auto environment_created = callback<ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler>(
      IID_ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler,
      [this](HRESULT result, ICoreWebView2Environment* environment) -> HRESULT {
        if (FAILED(result) || environment == nullptr) {
          fail_web_view(hresult_message("WebView2 환경 만들기", result));
          return S_OK;
        }
        // The environment is kept, since respond uses it later to build every response.
        environment_ = ComPtr<ICoreWebView2Environment>::borrow(environment);
        // If the window was destroyed while the environment was being made, creation stops here
        // without recording a failure.
        if (window_ == nullptr)
          return S_OK;
        auto controller_created =
            callback<ICoreWebView2CreateCoreWebView2ControllerCompletedHandler>(
                IID_ICoreWebView2CreateCoreWebView2ControllerCompletedHandler,
                [this](HRESULT result, ICoreWebView2Controller* controller) -> HRESULT {
                  if (FAILED(result) || controller == nullptr) {
                    fail_web_view(hresult_message("WebView2 화면 만들기", result));
                    return S_OK;
                  }
                  controller_ = ComPtr<ICoreWebView2Controller>::borrow(controller);
                  // A failure in set_up_web_view after the controller exists also ends at
                  // fail_web_view.
                  if (Status ready = set_up_web_view(); !ready)
                    fail_web_view(ready.error());
                  return S_OK;
                });
        const HRESULT started =
            environment_->CreateCoreWebView2Controller(window_, controller_created.get());
        if (FAILED(started))
          fail_web_view(hresult_message("WebView2 화면 만들기", started));
        return S_OK;
      });
  // A failure reported at once ends here; otherwise the handler above runs later, when the
  // environment is ready.
  const HRESULT started = loader_.create_environment(user_data.c_str(), environment_created.get());
  if (FAILED(started))
    fail_web_view(hresult_message("WebView2 환경 만들기", started));
}

Status Win32Platform::set_up_web_view() {
  // Both a failing call and a null view count as failure.
  if (FAILED(controller_->get_CoreWebView2(view_.put())) || !view_)
    return failure("WebView2 화면을 가져올 수 없습니다");
  ComPtr<ICoreWebView2Settings> settings;
  if (SUCCEEDED(view_->get_Settings(settings.put()))) {
    // Developer tools and the browser's own shortcut keys follow the same flag; zoom, the status
    // bar and host objects are always off.
    settings->put_AreDevToolsEnabled(developer_tools_ ? TRUE : FALSE);
    settings->put_IsStatusBarEnabled(FALSE);
    settings->put_IsZoomControlEnabled(FALSE);
    settings->put_AreHostObjectsAllowed(FALSE);
    settings->put_IsWebMessageEnabled(TRUE);
    // The built-in dialogs show the page's confirm() and alert() as modal questions.
    settings->put_AreDefaultScriptDialogsEnabled(TRUE);
    // When the runtime has no ICoreWebView2Settings3, the browser keys are left at their default.
    if (auto more = settings.query<ICoreWebView2Settings3>(IID_ICoreWebView2Settings3))
      more->put_AreBrowserAcceleratorKeysEnabled(developer_tools_ ? TRUE : FALSE);
  }
  EventRegistrationToken token{};
  const std::wstring filter =
      widen(page_.start_uri.substr(0, page_.start_uri.find('/', 8))) + L"/*";
  // COREWEBVIEW2_WEB_RESOURCE_CONTEXT_ALL covers documents, scripts, images and fetches alike.
  view_->AddWebResourceRequestedFilter(filter.c_str(), COREWEBVIEW2_WEB_RESOURCE_CONTEXT_ALL);
  // The same token is overwritten by each registration that follows.
  view_->add_WebResourceRequested(
      callback<ICoreWebView2WebResourceRequestedEventHandler>(
          IID_ICoreWebView2WebResourceRequestedEventHandler,
          [this](ICoreWebView2*, ICoreWebView2WebResourceRequestedEventArgs* args) {
            return Win32Callbacks::serve(this, args);
          })
          .get(),
      &token);
  view_->add_NavigationStarting(
      callback<ICoreWebView2NavigationStartingEventHandler>(
          IID_ICoreWebView2NavigationStartingEventHandler,
          [this](ICoreWebView2*, ICoreWebView2NavigationStartingEventArgs* args) {
            return Win32Callbacks::navigation_starting(this, args);
          })
          .get(),
      &token);
  view_->add_NewWindowRequested(
      callback<ICoreWebView2NewWindowRequestedEventHandler>(
          IID_ICoreWebView2NewWindowRequestedEventHandler,
          [this](ICoreWebView2*, ICoreWebView2NewWindowRequestedEventArgs* args) {
            return Win32Callbacks::new_window_requested(this, args);
          })
          .get(),
      &token);
  view_->add_PermissionRequested(
      callback<ICoreWebView2PermissionRequestedEventHandler>(
          IID_ICoreWebView2PermissionRequestedEventHandler,
          [](ICoreWebView2*, ICoreWebView2PermissionRequestedEventArgs* args) {
            return Win32Callbacks::permission_requested(args);
          })
          .get(),
      &token);
  view_->add_WebMessageReceived(
      callback<ICoreWebView2WebMessageReceivedEventHandler>(
          IID_ICoreWebView2WebMessageReceivedEventHandler,
          [this](ICoreWebView2*, ICoreWebView2WebMessageReceivedEventArgs* args) {
            return Win32Callbacks::web_message(this, args);
          })
          .get(),
      &token);
  // window.close() in the page closes the main window by the same path as a failure, without
  // recording a reason.
  view_->add_WindowCloseRequested(callback<ICoreWebView2WindowCloseRequestedEventHandler>(
                                      IID_ICoreWebView2WindowCloseRequestedEventHandler,
                                      [this](ICoreWebView2*, IUnknown*) {
                                        close_main_window();
                                        return S_OK;
                                      })
                                      .get(),
                                  &token);
  // A crashed page comes back at its start; the data are on the disk.
  view_->add_ProcessFailed(
      callback<ICoreWebView2ProcessFailedEventHandler>(
          IID_ICoreWebView2ProcessFailedEventHandler,
          [this](ICoreWebView2*, ICoreWebView2ProcessFailedEventArgs* args) {
            COREWEBVIEW2_PROCESS_FAILED_KIND kind{};
            args->get_ProcessFailedKind(&kind);
            // Only an exited render process is recovered, by reloading the start page; other
            // failure kinds are left to WebView2.
            if (kind == COREWEBVIEW2_PROCESS_FAILED_KIND_RENDER_PROCESS_EXITED && view_)
              view_->Navigate(widen(page_.start_uri).c_str());
            return S_OK;
          })
          .get(),
      &token);
  // Downloads are the host's business (save_file); the engine's own are refused.
  if (auto view4 = view_.query<ICoreWebView2_4>(IID_ICoreWebView2_4)) {
    view4->add_DownloadStarting(
        callback<ICoreWebView2DownloadStartingEventHandler>(
            IID_ICoreWebView2DownloadStartingEventHandler,
            [](ICoreWebView2*, ICoreWebView2DownloadStartingEventArgs* args) {
              args->put_Cancel(TRUE);
              return S_OK;
            })
            .get(),
        &token);
  }
  // The view is sized here because the WM_SIZE messages so far came before the controller existed
  // and were ignored.
  resize_web_view();
  // The view is made visible only once it has its size.
  controller_->put_IsVisible(TRUE);
  // The page loads once the bridge script is in place for it.
  const HRESULT added = view_->AddScriptToExecuteOnDocumentCreated(
      widen(page_.bridge_script).c_str(),
      callback<ICoreWebView2AddScriptToExecuteOnDocumentCreatedCompletedHandler>(
          IID_ICoreWebView2AddScriptToExecuteOnDocumentCreatedCompletedHandler,
          [this](HRESULT result, LPCWSTR) -> HRESULT {
            // The start page is loaded only after the script is registered, so the first document
            // already has the bridge; view_ is checked because the window may have closed in
            // between.
            if (FAILED(result))
              fail_web_view(hresult_message("브리지 스크립트 넣기", result));
            else if (view_)
              view_->Navigate(widen(page_.start_uri).c_str());
            return S_OK;
          })
          .get());
  // A failure reported at once goes back to the controller handler, which passes it to
  // fail_web_view.
  if (FAILED(added))
    return failure(hresult_message("브리지 스크립트 넣기", added));
  return success();
}

// The window cannot show the interface: the reason is kept for the exit and the window closes.
void Win32Platform::fail_web_view(std::string why) {
  // Only the first reason is kept, even if several stages fail; close_main_window does nothing
  // once window_ has been cleared.
  if (!web_view_failure_)
    web_view_failure_ = std::move(why);
  close_main_window();
}

void Win32Platform::resize_web_view() {
  // A WM_SIZE that arrives before the controller exists or after the window is destroyed is
  // ignored.
  if (!controller_ || window_ == nullptr)
    return;
  RECT bounds{};
  GetClientRect(window_, &bounds);
  controller_->put_Bounds(bounds);
}

void Win32Platform::run_event_loop() {
  MSG message;
  // The loop ends when WM_DESTROY clears window_, or when GetMessageW returns 0 for the quit
  // message or -1 on error.
  while (window_ != nullptr && GetMessageW(&message, nullptr, 0, 0) > 0) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  // Nothing runs once the window is gone. Dropping what is queued also frees a worker that waits
  // for a task here (a save dialog), so the command router can end.
  std::deque<std::function<void()>> dropped;
  // dropped is declared before the lock, so the tasks are destroyed after the lock is released,
  // for the reason given in post_to_main.
  std::lock_guard lock(tasks_mutex_);
  // From here on post_to_main drops every new task at once.
  loop_ended_ = true;
  dropped.swap(tasks_);
}

void Win32Platform::close_main_window() {
  // Destroying the window runs WM_DESTROY, which clears window_ and ends the loop; later calls see
  // null and do nothing.
  if (window_ != nullptr)
    DestroyWindow(window_);
}

void Win32Platform::present_main_window() {
  if (window_ == nullptr)
    return;
  // A minimised window is restored first, then shown, brought to the foreground and given focus.
  if (IsIconic(window_))
    ShowWindow(window_, SW_RESTORE);
  ShowWindow(window_, SW_SHOW);
  SetForegroundWindow(window_);
  SetFocus(window_);
}

void Win32Platform::run_page_script(const std::string& script) {
  // The script's result is not awaited; before the view exists or after it is gone the call does
  // nothing.
  if (view_)
    view_->ExecuteScript(widen(script).c_str(), nullptr);
}

// Also used by create_web_view for the WebView2 profile; the path is empty if the folder cannot be
// found.
std::filesystem::path local_app_data_dir() {
  return known_folder(FOLDERID_LocalAppData);
}

}  // namespace kestrova::platform
