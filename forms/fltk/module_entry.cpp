// The renderer's module: the one entry point a program looks up once it has loaded it.
#include <memory>

#include "forms/fltk.h"

extern "C" forms::Renderer* quelvo_make_fltk_renderer() { return forms::make_fltk_renderer().release(); }
