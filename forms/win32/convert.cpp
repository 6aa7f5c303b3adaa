// Conversions between the programs' units and Win32's.
#include "forms/win32.h"
#include "platform/text.h"

namespace forms::win32 {

int font_height(double points, int dpi) {
  return -points_to_pixels(points, dpi);  // negative: the character height, without internal leading
}

bool is_system_colour(int32_t colour) { return (static_cast<uint32_t>(colour) & 0x80000000u) != 0; }

int system_colour_index(int32_t colour) { return static_cast<int>(static_cast<uint32_t>(colour) & 0xFFu); }

std::string ansi_text(std::string_view utf8) { return platform::to_ansi(utf8); }

std::string model_text(std::string_view ansi) { return platform::from_ansi(ansi); }

}  // namespace forms::win32
