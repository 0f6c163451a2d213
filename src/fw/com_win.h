// COM helpers: the smart pointer and a scope for the apartment of a thread.
#pragma once

#include <objbase.h>
#include <ole2.h>
#include <wrl/client.h>

namespace verev::fw {

using Microsoft::WRL::ComPtr;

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
