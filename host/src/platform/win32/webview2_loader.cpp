/*
 * Loads WebView2Loader.dll from the program's own folder at run time, looks up its two entry
 * points and checks that a WebView2 runtime is installed, so a missing DLL or runtime becomes a
 * failure result instead of a loader error. create_environment forwards to the looked-up creation
 * function, so it is only usable on a loader returned by a successful open.
 * show_missing_runtime_message asks the user whether to open the runtime's download page through
 * the shell.
 */
#include "platform/win32/webview2_loader.hpp"

#include <shellapi.h>

#include <filesystem>

#include "platform/win32/com.hpp"
#include "platform/win32/wide.hpp"

namespace kestrova::platform::win32 {

namespace {

std::filesystem::path program_folder() {
  // GetModuleFileNameW truncates and returns the buffer size when the path does not fit. A length
  // below the size means the whole path was written; otherwise the buffer doubles (260, 520, 1040
  // characters) and the call repeats.
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (length < path.size()) {
      path.resize(length);
      break;
    }
    path.resize(path.size() * 2);
  }
  // parent_path drops the executable's own name, leaving its folder.
  return std::filesystem::path(path).parent_path();
}

}  // namespace

Result<WebView2Loader> WebView2Loader::open() {
  // By full path, so no other folder's DLL of the same name is taken.
  const std::filesystem::path dll = program_folder() / L"WebView2Loader.dll";
  // LOAD_WITH_ALTERED_SEARCH_PATH makes the search for the DLL's own dependencies start in the
  // DLL's folder.
  HMODULE module = LoadLibraryExW(dll.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
  if (module == nullptr) {
    return Result<WebView2Loader>::failure("WebView2Loader.dll을 불러올 수 없습니다: " +
                                           last_error_message());
  }
  using GetVersion = HRESULT(STDAPICALLTYPE*)(PCWSTR, LPWSTR*);
  // The cast through void* turns GetProcAddress's generic function pointer into the exact
  // signature.
  auto get_version = reinterpret_cast<GetVersion>(reinterpret_cast<void*>(
      GetProcAddress(module, "GetAvailableCoreWebView2BrowserVersionString")));
  WebView2Loader loader;
  loader.create_ = reinterpret_cast<CreateEnvironment>(
      reinterpret_cast<void*>(GetProcAddress(module, "CreateCoreWebView2EnvironmentWithOptions")));
  if (get_version == nullptr || loader.create_ == nullptr)
    return Result<WebView2Loader>::failure("WebView2Loader.dll이 올바르지 않습니다");
  // The version text is handed to take_co_text. A success code with an empty version is treated as
  // no runtime installed.
  LPWSTR version = nullptr;
  const HRESULT found = get_version(nullptr, &version);
  loader.runtime_version_ = take_co_text(version);
  if (FAILED(found) || loader.runtime_version_.empty()) {
    return Result<WebView2Loader>::failure(
        FAILED(found) ? hresult_message("WebView2 런타임 찾기", found)
                      : "이 PC에 WebView2 런타임이 설치되어 있지 않습니다");
  }
  return loader;
}

// The null first argument leaves the choice of browser to the runtime the loader finds, and no
// environment options are passed.
HRESULT WebView2Loader::create_environment(
    PCWSTR user_data_folder,
    ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler* done) const {
  return create_(nullptr, user_data_folder, nullptr, done);
}

void show_missing_runtime_message(const std::string& title, const std::string& cause) {
  const std::string text =
      "이 프로그램의 화면을 표시하려면 Microsoft Edge WebView2 런타임이 필요합니다.\n"
      "원인: " +
      cause +
      "\n\n"
      "WebView2 런타임 다운로드 페이지를 지금 열까요?\n"
      "런타임을 설치한 뒤 프로그램을 다시 시작해 주세요.";
  const int answer = MessageBoxW(nullptr, widen(text).c_str(), widen(title).c_str(),
                                 MB_YESNO | MB_ICONERROR | MB_SETFOREGROUND);
  // Only a Yes answer opens the download page, with whatever program the shell picks; the result
  // of ShellExecuteW is not checked.
  if (answer == IDYES) {
    ShellExecuteW(nullptr, L"open", widen(webview2_download_page).c_str(), nullptr, nullptr,
                  SW_SHOWNORMAL);
  }
}

}  // namespace kestrova::platform::win32
