#pragma once
// What the Win32 renderer's sources share. The model's headers come before <windows.h>.
#include "forms/form.h"
#include "forms/renderer.h"
#include "forms/retained.h"
#include "forms/runtime.h"
#include "forms/win32.h"

#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <functional>
#include <string>

namespace forms::win32 {

// Runs a piece of model code from inside a window procedure (retained::guarded); a message
// or input box open under a handler that ends the program is closed.
void guarded(const std::function<void()>& action);
using retained::callback_depth;
using retained::clear_end;
using retained::ending;
using retained::rethrow_end;

// A colour of the model as GDI draws it.
COLORREF colour_ref(int32_t colour);
// One brush per colour, kept for the run.
HBRUSH brush_for(COLORREF colour);
// One font per name, size and style at the desktop's dpi, kept for the run.
HFONT font_for(const Font& font, int dpi);
// Frees the brushes and fonts (the renderer goes).
void release_gdi();

// The message box with the model's buttons in French, and the input box.
int show_message_box(HWND owner, const std::string& text, int flags, const std::string& title);
bool show_input_box(HWND owner, const std::string& prompt, const std::string& title, const std::string& default_text,
                    std::string& text, int dpi);

}  // namespace forms::win32
