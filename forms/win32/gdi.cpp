// Brushes, fonts and the kept End: the Win32 renderer's shared resources.
#include "win32_internal.h"

#include <map>
#include <optional>
#include <tuple>

namespace forms::win32 {

namespace {
std::optional<EndProgram> pending_end;
int depth = 0;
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
  if (pending_end) return;
  ++depth;
  try {
    action();
  } catch (const EndProgram& end) {
    pending_end = end;
    // A message or input box open under the handler must not keep the program waiting.
    EnumThreadWindows(GetCurrentThreadId(), end_dialog, 0);
  } catch (...) {
    // A handler's failure stays inside the handler, as the programs expect.
  }
  --depth;
}

bool ending() { return pending_end.has_value(); }
int callback_depth() { return depth; }

void rethrow_end() {
  if (!pending_end) return;
  EndProgram end = *pending_end;
  pending_end.reset();
  throw end;
}

void clear_end() { pending_end.reset(); }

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
