#pragma once
// A picture loaded from a host path (a bitmap, or any format OLE reads: JPEG, GIF, icons),
// drawn at its own size from the top left corner, as the programs' windows show them.
#include "win32_internal.h"

#include <string>

namespace forms::win32 {

class Picture {
 public:
  Picture() = default;
  Picture(const Picture&) = delete;
  Picture& operator=(const Picture&) = delete;
  ~Picture() { release(); }

  // Loads the picture unless it is the one already held; an empty path or an unreadable
  // file leaves none.
  void load(const std::string& host_path);
  bool empty() const { return bitmap_ == nullptr; }
  int width() const { return width_; }
  int height() const { return height_; }
  // Draws the part of the picture at (sx, sy) into dc at (x, y), clipped to w x h.
  void draw(HDC dc, int x, int y, int w, int h, int sx = 0, int sy = 0) const;

 private:
  void release();
  std::string path_;
  HBITMAP bitmap_ = nullptr;
  int width_ = 0, height_ = 0;
};

}  // namespace forms::win32
