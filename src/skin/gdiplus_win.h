// GDI+ for the skin code. The C++ wrappers expect min and max from somewhere; the
// build defines NOMINMAX, so they get the standard ones. <objidl.h> must come first.
#pragma once

#include <windows.h>

#include <algorithm>

namespace Gdiplus {
using std::max;
using std::min;
}  // namespace Gdiplus

#include <objidl.h>

#include <gdiplus.h>

namespace verev::skin {

// One GdiplusStartup / GdiplusShutdown pair. Start-ups nest, so a short session
// inside the process-wide one is harmless.
class GdiplusSession {
 public:
  GdiplusSession() noexcept {
    Gdiplus::GdiplusStartupInput input;
    ok_ = Gdiplus::GdiplusStartup(&token_, &input, nullptr) == Gdiplus::Ok;
  }
  ~GdiplusSession() {
    if (ok_) Gdiplus::GdiplusShutdown(token_);
  }
  GdiplusSession(const GdiplusSession&) = delete;
  GdiplusSession& operator=(const GdiplusSession&) = delete;
  explicit operator bool() const noexcept { return ok_; }

 private:
  ULONG_PTR token_ = 0;
  bool ok_ = false;
};

}  // namespace verev::skin
