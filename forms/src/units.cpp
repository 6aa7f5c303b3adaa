#include "forms/units.h"

#include <cmath>

namespace forms {

int twips_to_pixels(int twips, int dpi) {
  if (dpi <= 0) dpi = 96;
  return static_cast<int>(std::lround(static_cast<double>(twips) * dpi / 1440.0));
}

int pixels_to_twips(int pixels, int dpi) {
  if (dpi <= 0) dpi = 96;
  return static_cast<int>(std::lround(static_cast<double>(pixels) * 1440.0 / dpi));
}

int points_to_pixels(double points, int dpi) {
  if (dpi <= 0) dpi = 96;
  const int px = static_cast<int>(std::lround(points * dpi / 72.0));
  return px < 1 ? 1 : px;
}

}  // namespace forms
