// Stands in for msiexec in the installer test: writes its command line, as UTF-8, to the file
// named in KESTROVA_RECORD_TO.

#include <windows.h>

#include <fstream>

int main() {
  wchar_t target[MAX_PATH] = {};
  if (GetEnvironmentVariableW(L"KESTROVA_RECORD_TO", target, MAX_PATH) == 0)
    return 2;
  const wchar_t* line = GetCommandLineW();
  const int size = WideCharToMultiByte(CP_UTF8, 0, line, -1, nullptr, 0, nullptr, nullptr);
  std::string text(static_cast<std::size_t>(size > 0 ? size - 1 : 0), '\0');
  WideCharToMultiByte(CP_UTF8, 0, line, -1, text.data(), size, nullptr, nullptr);
  std::ofstream(target, std::ios::binary) << text;
  return 0;
}
