// Linked into programs that have the FLTK renderer: offers it to Run under "fltk".
#include <memory>

#include "forms/renderer.h"

namespace forms {
// Defined by the FLTK renderer.
std::unique_ptr<Renderer> make_fltk_renderer();
}  // namespace forms

namespace {
[[maybe_unused]] const bool registered = (forms::register_renderer("fltk", &forms::make_fltk_renderer), true);
}  // namespace
