// Linked into the programs of the Windows build: offers the Win32 renderer to Run under "win32".
#include "forms/renderer.h"
#include "forms/win32.h"

namespace {

[[maybe_unused]] const bool registered = (forms::register_renderer("win32", [] { return forms::make_win32_renderer(); }), true);

}  // namespace
