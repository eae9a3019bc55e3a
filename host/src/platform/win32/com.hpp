#pragma once

#include <windows.h>
// after windows.h, which it needs
#include <objbase.h>

#include <atomic>
#include <functional>
#include <string>
#include <utility>

namespace kestrova::platform::win32 {

// Holds one reference to a COM object and releases it when it goes.
template <typename T>
class ComPtr {
 public:
  ComPtr() = default;
  ComPtr(const ComPtr& other) : ptr_(other.ptr_) {
    if (ptr_ != nullptr)
      ptr_->AddRef();
  }
  ComPtr& operator=(ComPtr other) {
    std::swap(ptr_, other.ptr_);
    return *this;
  }
  ~ComPtr() { reset(); }

  // Takes a reference the caller already holds (an argument of a completion handler is borrowed:
  // use `borrow` for it).
  static ComPtr borrow(T* ptr) {
    ComPtr held;
    held.ptr_ = ptr;
    if (ptr != nullptr)
      ptr->AddRef();
    return held;
  }

  void reset() {
    if (ptr_ != nullptr)
      std::exchange(ptr_, nullptr)->Release();
  }
  T* get() const { return ptr_; }
  T* operator->() const { return ptr_; }
  explicit operator bool() const { return ptr_ != nullptr; }
  // For functions that hand out a new reference.
  T** put() {
    reset();
    return &ptr_;
  }
  template <typename U>
  ComPtr<U> query(REFIID iid) const {
    ComPtr<U> other;
    if (ptr_ != nullptr)
      ptr_->QueryInterface(iid, reinterpret_cast<void**>(other.put()));
    return other;
  }

 private:
  T* ptr_ = nullptr;
};

template <typename Interface, typename Method = decltype(&Interface::Invoke)>
class Callback;

// A COM handler object (one Invoke) that runs a function; WebView2 reports every event and every
// completion through one of these.
template <typename Interface, typename... Args>
class Callback<Interface, HRESULT (Interface::*)(Args...)> final : public Interface {
 public:
  Callback(REFIID iid, std::function<HRESULT(Args...)> run) : iid_(iid), run_(std::move(run)) {}

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
    if (out == nullptr)
      return E_POINTER;
    if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, iid_)) {
      *out = static_cast<Interface*>(this);
      AddRef();
      return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ++references_; }
  ULONG STDMETHODCALLTYPE Release() override {
    const ULONG left = --references_;
    if (left == 0)
      delete this;
    return left;
  }
  HRESULT STDMETHODCALLTYPE Invoke(Args... args) override { return run_(args...); }

 private:
  IID iid_;
  std::function<HRESULT(Args...)> run_;
  std::atomic<ULONG> references_{1};
};

// A new handler; the caller passes it on and releases its own reference (ComPtr does).
template <typename Interface, typename Run>
ComPtr<Interface> callback(REFIID iid, Run run) {
  ComPtr<Interface> handler;
  *handler.put() = new Callback<Interface>(iid, std::move(run));
  return handler;
}

// "{call} 실패: {system text} (0x........)"
std::string hresult_message(const char* call, HRESULT result);

// Text that COM handed out with CoTaskMemAlloc, taken over and freed.
std::wstring take_co_text(LPWSTR text);

}  // namespace kestrova::platform::win32
