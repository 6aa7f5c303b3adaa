#pragma once
// The FLTK renderer: conversions it applies, and access to the widgets it made (for tests).
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "forms/renderer.h"
#include "forms/units.h"

class Fl_Widget;
class Fl_Window;

namespace forms {

std::unique_ptr<Renderer> make_fltk_renderer();

namespace fltk {

// Twips and font points as the pixels FLTK draws.
using forms::pixels_to_twips;
using forms::points_to_pixels;
using forms::twips_to_pixels;
// A colour as the programs give it (&H00BBGGRR, or a system colour &H800000nn) as 0xRRGGBB.
uint32_t colour_rgb(int32_t colour);
// A caption as FLTK must be given it so that it shows literally: '@' doubled ('&' keeps
// marking the access key, as on Windows).
std::string label_text(std::string_view caption);
// Line breaks: "\r\n" in the model, "\n" in the widgets.
std::string to_widget_text(std::string_view text);
std::string to_model_text(std::string_view text);

// The widget of a control and the window of a form while the FLTK renderer shows them.
Fl_Widget* widget_of(const Control& control);
Fl_Window* window_of(const Form& form);

}  // namespace fltk
}  // namespace forms
