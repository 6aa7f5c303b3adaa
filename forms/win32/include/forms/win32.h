#pragma once
// The Win32 renderer: real windows and controls of the Windows build, and the conversions it
// applies (kept free of <windows.h> so that tests can check them anywhere).
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "forms/renderer.h"
#include "forms/units.h"

namespace forms {

std::unique_ptr<Renderer> make_win32_renderer();

namespace win32 {

// Twips as the pixels of the desktop.
using forms::pixels_to_twips;
using forms::twips_to_pixels;
// A font size in points as the (negative) character height CreateFont takes.
int font_height(double points, int dpi);
// Whether a colour is a system colour (&H800000nn) and, if so, its index for GetSysColor.
bool is_system_colour(int32_t colour);
int system_colour_index(int32_t colour);
// A caption as Win32 controls take it: Windows-1252, '&' marking the access key as in the model.
std::string ansi_text(std::string_view utf8);
// Text read back from a control (Windows-1252) as the model holds it (UTF-8).
std::string model_text(std::string_view ansi);

// The window (an HWND) of a control and of a form while the Win32 renderer shows them, for
// tests; nullptr otherwise.
void* window_of(const Control& control);
void* window_of(const Form& form);

}  // namespace win32
}  // namespace forms
