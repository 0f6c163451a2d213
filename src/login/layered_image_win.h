// A PNG resource kept decoded with its alpha, and drawn once into a layered
// window. GDI bitmaps of the skin loader lose alpha (they carry a key colour
// instead); the login background needs the picture's own alpha for its soft
// shadow and rounded edge, so it keeps the GDI+ image itself.
#pragma once

#include <windows.h>

#include <memory>

#include "fw/com_win.h"
#include "fw/handles_win.h"

namespace Gdiplus {
class Bitmap;
}

namespace verev::login {

class ResourceImage {
 public:
  ResourceImage();
  ~ResourceImage();
  ResourceImage(const ResourceImage&) = delete;
  ResourceImage& operator=(const ResourceImage&) = delete;

  // Loads "PNG" resource `id` of `instance`; false (and no image) when it is
  // missing or cannot be decoded. GDI+ must be started.
  bool Load(HINSTANCE instance, UINT id);
  void Reset();

  Gdiplus::Bitmap* image() const { return image_.get(); }
  int width() const { return width_; }
  int height() const { return height_; }

 private:
  // GDI+ may decode lazily from the stream: the stream and its memory stay
  // with the image for its whole life.
  fw::UniqueHGlobal memory_;
  fw::ComPtr<IStream> stream_;
  std::unique_ptr<Gdiplus::Bitmap> image_;
  int width_ = 0;
  int height_ = 0;
};

// Gives `window` the picture with its per-pixel alpha (UpdateLayeredWindow,
// ULW_ALPHA), keeping its top-left corner; the window takes the picture's size.
// Adds WS_EX_LAYERED when missing. False when there is no picture or a call fails.
bool DrawLayered(HWND window, const ResourceImage& picture);

}  // namespace verev::login
