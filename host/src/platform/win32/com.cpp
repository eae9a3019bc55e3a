/*
 * Turns COM results into readable text with their hex code, and copies then frees text that COM
 * allocated with CoTaskMemAlloc.
 */
#include "platform/win32/com.hpp"

#include <cstdio>

#include "platform/win32/wide.hpp"

namespace kestrova::platform::win32 {

std::string hresult_message(const char* call, HRESULT result) {
  char code[16];
  std::snprintf(code, sizeof code, "0x%08lX", static_cast<unsigned long>(result));
  return std::string(call) + " 실패: " + system_message(static_cast<DWORD>(result)) + " (" + code +
         ")";
}

std::wstring take_co_text(LPWSTR text) {
  std::wstring taken = text != nullptr ? std::wstring(text) : std::wstring();
  // Called even on null, which CoTaskMemFree accepts, so callers need no check.
  CoTaskMemFree(text);
  return taken;
}

}  // namespace kestrova::platform::win32
