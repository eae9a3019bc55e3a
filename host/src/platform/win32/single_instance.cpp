#include <windows.h>

#include <chrono>
#include <thread>

#include "platform/single_instance.hpp"
#include "platform/win32/wide.hpp"

namespace kestrova::platform {

namespace {

// A started instance has its mutex before its window: a second start may have to wait a moment
// for the window it hands over to.
constexpr int kFindAttempts = 100;
constexpr std::chrono::milliseconds kFindPause{50};
constexpr UINT kHandoverTimeoutMs = 5000;

class Win32InstanceClaim final : public InstanceClaim {
 public:
  Win32InstanceClaim(HANDLE mutex, std::wstring window_class)
      : mutex_(mutex), window_class_(std::move(window_class)) {}

  ~Win32InstanceClaim() override {
    if (window_ != nullptr)
      DestroyWindow(window_);
    UnregisterClassW(window_class_.c_str(), GetModuleHandleW(nullptr));
    CloseHandle(mutex_);
  }

  Status open_window() {
    WNDCLASSEXW window_class{};
    window_class.cbSize = sizeof window_class;
    window_class.lpfnWndProc = window_procedure;
    window_class.hInstance = GetModuleHandleW(nullptr);
    window_class.lpszClassName = window_class_.c_str();
    if (RegisterClassExW(&window_class) == 0)
      return failure("cannot register the hand-over window: " + win32::last_error_message());
    // A message-only window: invisible, and found only by the same user's desktop.
    window_ = CreateWindowExW(0, window_class_.c_str(), L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                              GetModuleHandleW(nullptr), this);
    if (window_ == nullptr)
      return failure("cannot create the hand-over window: " + win32::last_error_message());
    return success();
  }

  void on_second_start(std::function<void()> handler) override { handler_ = std::move(handler); }

 private:
  static LRESULT CALLBACK window_procedure(HWND window, UINT message, WPARAM wparam,
                                           LPARAM lparam) {
    if (message == WM_NCCREATE) {
      auto* create = reinterpret_cast<CREATESTRUCTW*>(lparam);
      SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    }
    auto* self = reinterpret_cast<Win32InstanceClaim*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (message == WM_COPYDATA && self != nullptr) {
      // The passed arguments are not used: a second start only brings the window back.
      if (self->handler_)
        self->handler_();
      return TRUE;
    }
    return DefWindowProcW(window, message, wparam, lparam);
  }

  HANDLE mutex_;
  std::wstring window_class_;
  HWND window_ = nullptr;
  std::function<void()> handler_;
};

Status hand_over(const std::wstring& window_class, const std::string& message) {
  HWND running = nullptr;
  for (int attempt = 0; attempt < kFindAttempts && running == nullptr; ++attempt) {
    running = FindWindowExW(HWND_MESSAGE, nullptr, window_class.c_str(), nullptr);
    if (running == nullptr)
      std::this_thread::sleep_for(kFindPause);
  }
  if (running == nullptr)
    return failure("the running instance does not answer");
  // Only the process the user just started may pass the foreground on to the running window.
  DWORD running_process = 0;
  GetWindowThreadProcessId(running, &running_process);
  AllowSetForegroundWindow(running_process);
  COPYDATASTRUCT data{};
  data.cbData = static_cast<DWORD>(message.size());
  data.lpData = const_cast<char*>(message.data());
  DWORD_PTR answer = 0;
  if (SendMessageTimeoutW(running, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&data),
                          SMTO_ABORTIFHUNG, kHandoverTimeoutMs, &answer) == 0) {
    return failure("the running instance does not answer: " + win32::last_error_message());
  }
  return success();
}

}  // namespace

std::filesystem::path instance_lock_dir() {
  return {};  // the lock is a named kernel object, not a file
}

Result<InstanceStart> claim_single_instance(const std::filesystem::path&, const std::string& app_id,
                                            const std::string& handover_message) {
  // "Local\" objects belong to one logon session, so each logged-on user has an instance.
  const std::wstring mutex_name = L"Local\\" + win32::widen(app_id) + L".instance";
  const std::wstring window_class = win32::widen(app_id) + L".handover";
  HANDLE mutex = CreateMutexW(nullptr, TRUE, mutex_name.c_str());
  if (mutex == nullptr)
    return Result<InstanceStart>::failure("cannot create the instance lock: " +
                                          win32::last_error_message());
  if (GetLastError() == ERROR_ALREADY_EXISTS) {
    CloseHandle(mutex);
    if (Status handed = hand_over(window_class, handover_message); !handed)
      return Result<InstanceStart>::failure(handed.error());
    return InstanceStart{};
  }
  auto claim = std::make_unique<Win32InstanceClaim>(mutex, window_class);
  if (Status opened = claim->open_window(); !opened)
    return Result<InstanceStart>::failure(opened.error());
  return InstanceStart{std::move(claim)};
}

}  // namespace kestrova::platform
