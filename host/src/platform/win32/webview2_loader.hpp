#pragma once

#include <windows.h>

#include <string>

#include "WebView2.h"
#include "util/result.hpp"

namespace kestrova::platform::win32 {

// WebView2Loader.dll beside the program, loaded when the program starts rather than by the
// system loader: without it, or without the runtime it finds, the user gets a message in Korean
// instead of the system's error about a missing DLL.
class WebView2Loader {
 public:
  // The loader with an installed runtime; the failure text says which of the two is missing.
  static Result<WebView2Loader> open();

  HRESULT create_environment(
      PCWSTR user_data_folder,
      ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler* done) const;
  const std::wstring& runtime_version() const { return runtime_version_; }

 private:
  using CreateEnvironment =
      HRESULT(STDAPICALLTYPE*)(PCWSTR, PCWSTR, ICoreWebView2EnvironmentOptions*,
                               ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler*);

  CreateEnvironment create_ = nullptr;
  std::wstring runtime_version_;
};

// The page where the WebView2 runtime is offered for download.
inline constexpr const char* webview2_download_page =
    "https://developer.microsoft.com/microsoft-edge/webview2/";

// Tells the user in Korean that the WebView2 runtime is missing and offers to open its download
// page. Returns when the user has answered.
void show_missing_runtime_message(const std::string& title, const std::string& cause);

}  // namespace kestrova::platform::win32
