#pragma once
// The FLTK renderer: conversions it applies, and access to the widgets it made (for tests).
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "forms/renderer.h"

class Fl_Widget;
class Fl_Window;

namespace forms {

std::unique_ptr<Renderer> make_fltk_renderer();

namespace fltk {

// Twips to pixels at the screen's dots per inch (1440 twips an inch), rounded to nearest.
int twips_to_pixels(int twips, int dpi);
int pixels_to_twips(int pixels, int dpi);
// A font size in points as the pixel height FLTK draws (at least 1).
int points_to_pixels(double points, int dpi);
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
