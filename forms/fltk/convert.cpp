// Conversions between the programs' units and FLTK's.
#include "forms/fltk.h"

namespace forms::fltk {

uint32_t colour_rgb(int32_t colour) {
  auto c = static_cast<uint32_t>(colour);
  if (c & 0x80000000u) {
    // System colours of the classic Windows scheme the programs were drawn with.
    switch (c & 0xFFu) {
      case 0x05:  // window background
        return 0xFFFFFF;
      case 0x08:  // window text
      case 0x12:  // button text
      case 0x07:  // menu text
        return 0x000000;
      case 0x0D:  // highlight
        return 0x000080;
      case 0x0E:  // highlight text
        return 0xFFFFFF;
      case 0x11:  // grey text
        return 0x808080;
      case 0x18:  // tool tip background
        return 0xFFFFE1;
      default:  // button face and the rest
        return 0xC0C0C0;
    }
  }
  uint32_t r = c & 0xFF, g = (c >> 8) & 0xFF, b = (c >> 16) & 0xFF;
  return (r << 16) | (g << 8) | b;
}

std::string label_text(std::string_view caption) {
  std::string out;
  out.reserve(caption.size());
  for (char ch : caption) {
    if (ch == '@') out += '@';
    if (ch == '\r') continue;  // FLTK breaks lines at '\n' alone
    out += ch;
  }
  return out;
}

std::string to_widget_text(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
    out += text[i];
  }
  return out;
}

std::string to_model_text(std::string_view text) {
  std::string out;
  out.reserve(text.size() + text.size() / 16);
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) out += '\r';
    out += text[i];
  }
  return out;
}

}  // namespace forms::fltk
