// Fonts. The windows were laid out for MS Sans Serif at 8 points; DejaVu Sans is a good
// fifth wider and clips their captions. Wine's faces keep Windows' advance widths: the MS
// Sans Serif one is the bitmap face itself (strikes of 13, 16 and 20 pixels), which
// Debian's fontconfig rejects like every bitmap face unless told otherwise.
#include "fonts.h"

#include <FL/Fl.H>
#include <fontconfig/fontconfig.h>

#include <cstdio>
#include <iterator>

namespace forms::fltk {

namespace {

constexpr const char* kWineFonts = "/usr/share/wine/fonts";

struct Family {
  const char* name;  // as the programs name it
  const char* face;  // the fontconfig family that draws it
};
// Verdana has no metric twin; DejaVu Sans comes from the same Vera lineage with close widths.
constexpr Family kFamilies[] = {
    {"MS Sans Serif", "MS Sans Serif"},
    {"Tahoma", "Tahoma"},
    {"Verdana", "DejaVu Sans"},
};
constexpr int kFallback = 2;  // any other family

bool ready = false;

std::string lower(std::string_view s) {
  std::string out;
  for (char ch : s) out += static_cast<char>(ch >= 'A' && ch <= 'Z' ? ch + 32 : ch);
  return out;
}

bool is_monospace(const std::string& name) {
  const std::string l = lower(name);
  return l.find("courier") != std::string::npos || l.find("mono") != std::string::npos ||
         l.find("fixedsys") != std::string::npos || l.find("console") != std::string::npos;
}

// Four FLTK numbers a family: regular, bold, italic, bold italic.
Fl_Font first_of(int family) { return static_cast<Fl_Font>(FL_FREE_FONT + 4 * family); }

std::string match_file(const char* family, bool bold, bool italic) {
  FcPattern* pattern = FcPatternCreate();
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family));
  FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
  FcPatternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
  FcPatternAddDouble(pattern, FC_PIXEL_SIZE, 11);
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result;
  FcPattern* match = FcFontMatch(nullptr, pattern, &result);
  std::string file;
  FcChar8* value = nullptr;
  if (match && FcPatternGetString(match, FC_FILE, 0, &value) == FcResultMatch) file = reinterpret_cast<char*>(value);
  if (match) FcPatternDestroy(match);
  FcPatternDestroy(pattern);
  return file;
}

}  // namespace

void fonts_setup() {
  if (ready) return;
  ready = true;
  FcInit();
  FcConfig* config = FcConfigGetCurrent();
  const std::string accept =
      std::string("<?xml version=\"1.0\"?><!DOCTYPE fontconfig SYSTEM \"urn:fontconfig:fonts.dtd\"><fontconfig>"
                  "<selectfont><acceptfont><pattern><patelt name=\"file\"><string>") +
      kWineFonts + "/ms_sans_serif.ttf</string></patelt></pattern></acceptfont></selectfont></fontconfig>";
  FcConfigParseAndLoadFromMemory(config, reinterpret_cast<const FcChar8*>(accept.c_str()), FcFalse);
  FcConfigAppFontAddDir(config, reinterpret_cast<const FcChar8*>(kWineFonts));
  // A rescan would build a new configuration from the files alone, without these.
  FcConfigSetRescanInterval(config, 0);
  static const char* const kStyle = " BIP";  // FLTK's prefixes: regular, bold, italic, both
  // FLTK keeps the name's pointer, not a copy.
  static std::string names[std::size(kFamilies)][4];
  for (int f = 0; f < static_cast<int>(std::size(kFamilies)); ++f) {
    for (int style = 0; style < 4; ++style) {
      names[f][style] = std::string(1, kStyle[style]) + kFamilies[f].face;
      Fl::set_font(static_cast<Fl_Font>(first_of(f) + style), names[f][style].c_str());
    }
  }
  // Without the faces every caption is measured in a wider font: say so once.
  for (int f = 0; f < 2; ++f) {
    const std::string file = match_file(kFamilies[f].face, false, false);
    if (file.rfind(kWineFonts, 0) != 0)
      std::fprintf(stderr, "forms: %s is drawn with %s; install fonts-wine for Windows' metrics\n", kFamilies[f].name,
                   file.empty() ? "no font" : file.c_str());
  }
}

Fl_Font font_face(const Font& font) {
  const int style = (font.bold ? 1 : 0) + (font.italic ? 2 : 0);
  if (is_monospace(font.name)) return static_cast<Fl_Font>(FL_COURIER + style);
  int family = kFallback;
  for (int f = 0; f < static_cast<int>(std::size(kFamilies)); ++f)
    if (lower(font.name) == lower(kFamilies[f].name)) family = f;
  return static_cast<Fl_Font>(first_of(family) + style);
}

std::string font_file(Fl_Font face) {
  const int index = face - FL_FREE_FONT;
  if (index < 0 || index >= 4 * static_cast<int>(std::size(kFamilies))) return "";
  const int style = index % 4;
  return match_file(kFamilies[index / 4].face, style & 1, style & 2);
}

}  // namespace forms::fltk
