#pragma once
// The faces the windows were laid out for: Windows' own metrics, from Debian's fonts-wine.
#include <FL/Enumerations.H>

#include <string>
#include <string_view>

#include "forms/control.h"

namespace forms::fltk {

// Registers the faces with fontconfig and gives each family its FLTK font numbers. Once,
// before the display opens; later calls do nothing.
void fonts_setup();
// The FLTK font that draws a model font: MS Sans Serif and Tahoma with their metric twins,
// fixed-pitch names with courier, anything else (Verdana first) with DejaVu Sans.
Fl_Font font_face(const Font& font);
// The file fontconfig draws an FLTK font of fonts_setup with ("" for FLTK's own fonts).
std::string font_file(Fl_Font face);

}  // namespace forms::fltk
