// Brushes, fonts and the handlers' guard: the Win32 renderer's shared resources.
#include "win32_internal.h"

#include <map>
#include <tuple>

namespace forms::win32 {

namespace {
std::map<COLORREF, HBRUSH> brushes;
std::map<std::tuple<std::string, double, bool, bool, bool, int>, HFONT> fonts;

BOOL CALLBACK end_dialog(HWND hwnd, LPARAM) {
  char name[16] = {};
  GetClassNameA(hwnd, name, sizeof name);
  if (std::string(name) == "#32770") EndDialog(hwnd, IDCANCEL);
  return TRUE;
}
}  // namespace

void guarded(const std::function<void()>& action) {
  // A message or input box open under the handler must not keep the program waiting.
  if (retained::guarded(action)) EnumThreadWindows(GetCurrentThreadId(), end_dialog, 0);
}

COLORREF colour_ref(int32_t colour) {
  if (is_system_colour(colour)) return GetSysColor(system_colour_index(colour));
  return static_cast<COLORREF>(colour) & 0xFFFFFFu;
}

HBRUSH brush_for(COLORREF colour) {
  HBRUSH& brush = brushes[colour];
  if (!brush) brush = CreateSolidBrush(colour);
  return brush;
}

HFONT font_for(const Font& font, int dpi) {
  HFONT& f = fonts[{font.name, font.size, font.bold, font.italic, font.underline, dpi}];
  if (!f)
    f = CreateFontA(font_height(font.size, dpi), 0, 0, 0, font.bold ? FW_BOLD : FW_NORMAL, font.italic, font.underline,
                    FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                    DEFAULT_PITCH | FF_DONTCARE, ansi_text(font.name).c_str());
  return f;
}

void release_gdi() {
  for (auto& [colour, brush] : brushes) DeleteObject(brush);
  brushes.clear();
  for (auto& [key, font] : fonts) DeleteObject(font);
  fonts.clear();
}

}  // namespace forms::win32
