// COM helpers: the smart pointer and a scope for the apartment of a thread.
#pragma once

#include <objbase.h>
#include <ole2.h>
#include <wrl/client.h>

namespace verev::fw {

using Microsoft::WRL::ComPtr;

// Takes over a reference the caller already owns (a fresh object from a
// creating function). mingw-w64's ComPtr::Attach adds a reference of its own,
// unlike the documented behaviour, so Attach would leak one here.
template <typename T>
ComPtr<T> AdoptComPtr(T* owned) noexcept {
  ComPtr<T> p;
  *p.GetAddressOf() = owned;
  return p;
}

// OleInitialize for the life of the scope (the WebBrowser control and drag and
// drop need OLE, not just COM); uninitialises only when the call succeeded.
class OleScope {
 public:
  OleScope() noexcept : hr_(::OleInitialize(nullptr)) {}
  ~OleScope() {
    if (SUCCEEDED(hr_)) ::OleUninitialize();
  }
  OleScope(const OleScope&) = delete;
  OleScope& operator=(const OleScope&) = delete;
  bool ok() const noexcept { return SUCCEEDED(hr_); }

 private:
  HRESULT hr_;
};

}  // namespace verev::fw
