#pragma once
// The programs' units against a screen's pixels, one rounding for every renderer: twips
// (1440 an inch) and font points (72 an inch) at the screen's dots per inch (96 when unknown).

namespace forms {

int twips_to_pixels(int twips, int dpi);
int pixels_to_twips(int pixels, int dpi);
// A font size in points as its pixel height (at least 1).
int points_to_pixels(double points, int dpi);

}  // namespace forms
