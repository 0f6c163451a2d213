// COM for the shell link object, for the length of a scope.
#pragma once

#include <objbase.h>

namespace verev {

// CoInitialize for the scope; uninitialises only what it initialised.
class ComScope {
 public:
  ComScope() noexcept : hr_(::CoInitialize(nullptr)) {}
  ~ComScope() {
    if (SUCCEEDED(hr_)) ::CoUninitialize();
  }
  ComScope(const ComScope&) = delete;
  ComScope& operator=(const ComScope&) = delete;

 private:
  HRESULT hr_;
};

}  // namespace verev
