// Conversions between the programs' units and Win32's.
#include <cmath>

#include "forms/win32.h"
#include "platform/text.h"

namespace forms::win32 {

int twips_to_pixels(int twips, int dpi) {
  if (dpi <= 0) dpi = 96;
  return static_cast<int>(std::lround(static_cast<double>(twips) * dpi / 1440.0));
}

int pixels_to_twips(int pixels, int dpi) {
  if (dpi <= 0) dpi = 96;
  return static_cast<int>(std::lround(static_cast<double>(pixels) * 1440.0 / dpi));
}

int font_height(double points, int dpi) {
  if (dpi <= 0) dpi = 96;
  int px = static_cast<int>(std::lround(points * dpi / 72.0));
  return -(px < 1 ? 1 : px);  // negative: the character height, without internal leading
}

bool is_system_colour(int32_t colour) { return (static_cast<uint32_t>(colour) & 0x80000000u) != 0; }

int system_colour_index(int32_t colour) { return static_cast<int>(static_cast<uint32_t>(colour) & 0xFFu); }

std::string ansi_text(std::string_view utf8) { return platform::to_ansi(utf8); }

std::string model_text(std::string_view ansi) { return platform::from_ansi(ansi); }

}  // namespace forms::win32
