// Units and texts as the FLTK renderer hands them to the toolkit.
#include <gtest/gtest.h>

#include "forms/fltk.h"

using namespace forms::fltk;

TEST(FltkConvert, TwipsAtTheScreenDpi) {
  struct Case {
    int twips, dpi, pixels;
  } cases[] = {{15, 96, 1}, {7455, 96, 497}, {1335, 96, 89}, {20, 120, 2}, {1440, 120, 120}, {0, 96, 0}, {7, 96, 0},
               {8, 96, 1}, {-15, 96, -1}};
  for (auto c : cases) EXPECT_EQ(twips_to_pixels(c.twips, c.dpi), c.pixels) << c.twips << " at " << c.dpi;
  EXPECT_EQ(pixels_to_twips(1024, 96), 15360);
  EXPECT_EQ(pixels_to_twips(100, 120), 1200);
}

TEST(FltkConvert, FontPointsToPixels) {
  EXPECT_EQ(points_to_pixels(8.25, 96), 11);
  EXPECT_EQ(points_to_pixels(9.75, 96), 13);
  EXPECT_EQ(points_to_pixels(11.25, 96), 15);
  EXPECT_EQ(points_to_pixels(8.25, 120), 14);
  EXPECT_EQ(points_to_pixels(0.1, 96), 1);
}

TEST(FltkConvert, ColoursSwapToRgb) {
  EXPECT_EQ(colour_rgb(0x0000FF), 0xFF0000u);  // vbRed is &H000000FF&
  EXPECT_EQ(colour_rgb(0xC0C0C0), 0xC0C0C0u);
  EXPECT_EQ(colour_rgb(0x123456), 0x563412u);
  EXPECT_EQ(colour_rgb(static_cast<int32_t>(0x8000000F)), 0xC0C0C0u);  // button face
  EXPECT_EQ(colour_rgb(static_cast<int32_t>(0x80000005)), 0xFFFFFFu);  // window background
  EXPECT_EQ(colour_rgb(static_cast<int32_t>(0x80000012)), 0x000000u);  // button text
}

TEST(FltkConvert, TextsKeepTheirCharacters) {
  EXPECT_EQ(label_text("info@quelvo"), "info@@quelvo");
  EXPECT_EQ(label_text("Exécuter"), "Exécuter");
  EXPECT_EQ(label_text("a\r\nb"), "a\nb");
  EXPECT_EQ(to_widget_text("un\r\ndeux\r\n"), "un\ndeux\n");
  EXPECT_EQ(to_widget_text("seul\r"), "seul\r");
  EXPECT_EQ(to_model_text("un\ndeux"), "un\r\ndeux");
  EXPECT_EQ(to_model_text("déjà\r\nlà"), "déjà\r\nlà");
  EXPECT_EQ(to_model_text(to_widget_text("a\r\n\r\nb")), "a\r\n\r\nb");
}
