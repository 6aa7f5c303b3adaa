// Pictures of forms, picture boxes and images.
#include "picture.h"

#include <ole2.h>
#include <olectl.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

#include "platform/text.h"

namespace forms::win32 {

namespace {

std::wstring wide(const std::string& utf8) {
  const std::string bytes = platform::utf16le_of(utf8);
  std::wstring out(bytes.size() / 2, L'\0');
  std::memcpy(out.data(), bytes.data(), out.size() * 2);
  return out;
}

// Formats other than the bitmap go through OLE's picture reader, drawn once into a bitmap.
HBITMAP load_with_ole(const std::wstring& path, int& width, int& height) {
  std::ifstream in(path.c_str(), std::ios::binary);
  std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (bytes.empty()) return nullptr;
  HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, bytes.size());
  if (!memory) return nullptr;
  std::memcpy(GlobalLock(memory), bytes.data(), bytes.size());
  GlobalUnlock(memory);
  IStream* stream = nullptr;
  if (FAILED(CreateStreamOnHGlobal(memory, TRUE, &stream))) {
    GlobalFree(memory);
    return nullptr;
  }
  IPicture* picture = nullptr;
  HRESULT loaded = OleLoadPicture(stream, static_cast<LONG>(bytes.size()), FALSE, IID_IPicture,
                                  reinterpret_cast<void**>(&picture));
  stream->Release();
  if (FAILED(loaded) || !picture) return nullptr;
  OLE_XSIZE_HIMETRIC hw = 0;
  OLE_YSIZE_HIMETRIC hh = 0;
  picture->get_Width(&hw);
  picture->get_Height(&hh);
  HDC screen = GetDC(nullptr);
  // HIMETRIC (hundredths of a millimetre) to pixels of the screen.
  width = MulDiv(hw, GetDeviceCaps(screen, LOGPIXELSX), 2540);
  height = MulDiv(hh, GetDeviceCaps(screen, LOGPIXELSY), 2540);
  HBITMAP bitmap = nullptr;
  if (width > 0 && height > 0) {
    bitmap = CreateCompatibleBitmap(screen, width, height);
    HDC dc = CreateCompatibleDC(screen);
    HGDIOBJ old = SelectObject(dc, bitmap);
    RECT all{0, 0, width, height};
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    picture->Render(dc, 0, 0, width, height, 0, hh, hw, -hh, nullptr);
    SelectObject(dc, old);
    DeleteDC(dc);
  }
  ReleaseDC(nullptr, screen);
  picture->Release();
  return bitmap;
}

}  // namespace

void Picture::load(const std::string& host_path) {
  if (host_path == path_) return;
  release();
  path_ = host_path;
  if (path_.empty()) return;
  const std::wstring path = wide(path_);
  bitmap_ = static_cast<HBITMAP>(LoadImageW(nullptr, path.c_str(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE));
  if (bitmap_) {
    BITMAP info{};
    GetObjectA(bitmap_, sizeof info, &info);
    width_ = info.bmWidth;
    height_ = info.bmHeight;
  } else {
    bitmap_ = load_with_ole(path, width_, height_);
  }
  if (bitmap_ && (width_ <= 0 || height_ <= 0)) release();
}

void Picture::draw(HDC dc, int x, int y, int w, int h, int sx, int sy) const {
  if (!bitmap_) return;
  w = std::min(w, width_ - sx);
  h = std::min(h, height_ - sy);
  if (w <= 0 || h <= 0) return;
  HDC source = CreateCompatibleDC(dc);
  HGDIOBJ old = SelectObject(source, bitmap_);
  BitBlt(dc, x, y, w, h, source, sx, sy, SRCCOPY);
  SelectObject(source, old);
  DeleteDC(source);
}

void Picture::release() {
  if (bitmap_) DeleteObject(bitmap_);
  bitmap_ = nullptr;
  width_ = height_ = 0;
}

}  // namespace forms::win32
