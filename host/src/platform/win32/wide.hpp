#pragma once

#include <windows.h>

#include <string>
#include <string_view>

namespace kestrova::platform::win32 {

// The host keeps UTF-8 text; Win32 calls take UTF-16. These two are the only crossing.
std::wstring widen(std::string_view utf8);
// Unpaired surrogates become U+FFFD, so any file name can be shown.
std::string narrow(std::wstring_view utf16);

// The system's own text for an error code, without the trailing line break.
std::string system_message(DWORD error);
// The system's text for the thread's last error.
std::string last_error_message();

}  // namespace kestrova::platform::win32
