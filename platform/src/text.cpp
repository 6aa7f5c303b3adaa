#include "platform/text.h"

#include <array>
#include <cstdint>
#include <optional>
#include <utility>

namespace platform {

namespace {

constexpr char32_t kStrayByteBase = 0xDC00;

// Code points of 0x80-0x9F in Windows-1252; the five bytes the code page leaves
// undefined keep their C1 control value, as Windows' own conversion does.
constexpr std::array<char32_t, 32> kHigh = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 80-87
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,  // 88-8F
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90-97
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,  // 98-9F
};

char32_t to_unicode(unsigned char c) {
  if (c >= 0x80 && c <= 0x9F) return kHigh[c - 0x80];
  return c;
}

// -1 when the code page has no such character.
int to_byte(char32_t cp) {
  if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) return static_cast<int>(cp);
  for (size_t i = 0; i < kHigh.size(); ++i)
    if (kHigh[i] == cp) return static_cast<int>(0x80 + i);
  return -1;
}


// The code page's one case rule: upper case of a Windows-1252 byte. The lower case
// table is its inverse, so that the two directions never disagree.
constexpr unsigned char upper_rule(unsigned char c) {
  if (c >= 'a' && c <= 'z') return static_cast<unsigned char>(c - 0x20);
  if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return static_cast<unsigned char>(c - 0x20);
  switch (c) {
    case 0x9A: return 0x8A;  // š
    case 0x9C: return 0x8C;  // œ
    case 0x9E: return 0x8E;  // ž
    case 0xFF: return 0x9F;  // ÿ
    default: return c;       // ß and µ have no capital in the code page
  }
}

struct CaseTables {
  std::array<unsigned char, 256> upper{};
  std::array<unsigned char, 256> lower{};
};

constexpr CaseTables make_case_tables() {
  CaseTables t;
  for (int i = 0; i < 256; ++i) {
    t.upper[i] = upper_rule(static_cast<unsigned char>(i));
    t.lower[i] = static_cast<unsigned char>(i);
  }
  for (int i = 0; i < 256; ++i)
    if (t.upper[i] != i) t.lower[t.upper[i]] = static_cast<unsigned char>(i);
  return t;
}

constexpr CaseTables kCase = make_case_tables();

unsigned char upper_byte(unsigned char c) { return kCase.upper[c]; }
unsigned char lower_byte(unsigned char c) { return kCase.lower[c]; }

// ---- sorting as a French Windows list box sorts ----
// Each character gives one or two units: a primary weight (symbols, then digits, then
// letters by their base letter, then characters outside the code page), a secondary
// one (the diacritic) and a tertiary one (lower case before upper case).

enum Diacritic : uint8_t {
  kPlain, kAcute, kGrave, kCircumflex, kCaron, kRing, kDiaeresis, kTilde, kCedilla, kStroke, kHook,
  kOrdinal, kSuperscript, kLigature
};

struct Letter {
  char base[3];  // one or two capitals; "" for a sign
  uint8_t diacritic;
};

// Upper-case Windows-1252 letters 0xC0-0xDF.
constexpr Letter kLatin1[32] = {
    {"A", kGrave},  {"A", kAcute},  {"A", kCircumflex}, {"A", kTilde},     {"A", kDiaeresis}, {"A", kRing},
    {"AE", kLigature}, {"C", kCedilla}, {"E", kGrave},  {"E", kAcute},     {"E", kCircumflex}, {"E", kDiaeresis},
    {"I", kGrave},  {"I", kAcute},  {"I", kCircumflex}, {"I", kDiaeresis}, {"D", kStroke},    {"N", kTilde},
    {"O", kGrave},  {"O", kAcute},  {"O", kCircumflex}, {"O", kTilde},     {"O", kDiaeresis}, {"", kPlain},
    {"O", kStroke}, {"U", kGrave},  {"U", kAcute},      {"U", kCircumflex}, {"U", kDiaeresis}, {"Y", kAcute},
    {"[", kPlain},  // Þ files after Z
    {"SS", kLigature},
};

constexpr uint32_t kSymbols = 1u << 24, kDigits = 2u << 24, kLetters = 3u << 24, kOthers = 4u << 24;

struct CollationUnit {
  uint32_t primary;
  uint8_t secondary;
  uint8_t tertiary;
};

class CollationUnits {
 public:
  explicit CollationUnits(std::string_view text) : text_(text) {}

  std::optional<CollationUnit> next() {
    if (pending_) return std::exchange(pending_, std::nullopt);
    if (pos_ >= text_.size()) return std::nullopt;
    const char32_t cp = decode_utf8(text_, pos_);
    const int byte = to_byte(cp);
    if (byte < 0) return CollationUnit{kOthers | cp, kPlain, 0};
    const unsigned char upper = upper_byte(static_cast<unsigned char>(byte));
    if (upper >= '0' && upper <= '9') return CollationUnit{kDigits | (upper - '0'), kPlain, 0};
    if (upper == 0xB9 || upper == 0xB2 || upper == 0xB3)
      return CollationUnit{kDigits | (upper == 0xB9 ? 1u : upper - 0xB0u), kSuperscript, 0};
    const Letter letter = letter_of(upper);
    if (letter.base[0] == 0) return CollationUnit{kSymbols | to_unicode(static_cast<unsigned char>(byte)), kPlain, 0};
    const uint8_t tertiary = upper != byte ? 0 : 1;  // lower case first
    if (letter.base[1] != 0)
      pending_ = CollationUnit{kLetters | static_cast<uint32_t>(letter.base[1]), letter.diacritic, tertiary};
    return CollationUnit{kLetters | static_cast<uint32_t>(letter.base[0]), letter.diacritic, tertiary};
  }

 private:
  static Letter letter_of(unsigned char upper) {
    if (upper >= 'A' && upper <= 'Z') return {{static_cast<char>(upper), 0, 0}, kPlain};
    if (upper >= 0xC0 && upper <= 0xDF) return kLatin1[upper - 0xC0];
    switch (upper) {
      case 0x83: return {"F", kHook};       // ƒ
      case 0x8A: return {"S", kCaron};      // Š
      case 0x8C: return {"OE", kLigature};  // Œ
      case 0x8E: return {"Z", kCaron};      // Ž
      case 0x9F: return {"Y", kDiaeresis};  // Ÿ
      case 0xAA: return {"A", kOrdinal};    // ª
      case 0xBA: return {"O", kOrdinal};    // º
      default: return {"", kPlain};
    }
  }

  std::string_view text_;
  size_t pos_ = 0;
  std::optional<CollationUnit> pending_;
};

// Maps each character through the code page's case table; characters outside the
// code page are kept as they are.
template <typename Map>
std::string map_case(std::string_view utf8, Map map) {
  std::string out;
  out.reserve(utf8.size());
  for (size_t i = 0; i < utf8.size();) {
    const size_t from = i;
    const int b = to_byte(decode_utf8(utf8, i));
    if (b < 0)
      out.append(utf8.substr(from, i - from));
    else
      append_utf8(out, to_unicode(map(static_cast<unsigned char>(b))));
  }
  return out;
}

// Byte offset of the character number `n` (0-based), or the size when the text is shorter.
size_t offset_of(std::string_view utf8, size_t n) {
  size_t i = 0;
  while (n > 0 && i < utf8.size()) {
    decode_utf8(utf8, i);
    --n;
  }
  return i;
}

}  // namespace

std::string to_ansi(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  for (size_t i = 0; i < utf8.size();) {
    const int b = to_byte(decode_utf8(utf8, i));
    out += b < 0 ? '?' : static_cast<char>(b);
  }
  return out;
}

std::string from_ansi(std::string_view ansi) {
  std::string out;
  out.reserve(ansi.size() + ansi.size() / 4);
  for (const char ch : ansi) append_utf8(out, to_unicode(static_cast<unsigned char>(ch)));
  return out;
}

size_t ansi_length(std::string_view utf8) {
  size_t n = 0;
  for (size_t i = 0; i < utf8.size(); decode_utf8(utf8, i)) ++n;
  return n;
}

std::string ansi_left(std::string_view utf8, size_t count) {
  return std::string(utf8.substr(0, offset_of(utf8, count)));
}

std::string ansi_right(std::string_view utf8, size_t count) {
  const size_t len = ansi_length(utf8);
  if (count >= len) return std::string(utf8);
  return std::string(utf8.substr(offset_of(utf8, len - count)));
}

std::string ansi_mid(std::string_view utf8, size_t start1, size_t count) {
  if (start1 == 0) start1 = 1;
  const size_t from = offset_of(utf8, start1 - 1);
  const std::string_view rest = utf8.substr(from);
  if (count == std::string::npos) return std::string(rest);
  return std::string(rest.substr(0, offset_of(rest, count)));
}

std::string ansi_upper(std::string_view utf8) { return map_case(utf8, upper_byte); }
std::string ansi_lower(std::string_view utf8) { return map_case(utf8, lower_byte); }

bool ansi_iequals(std::string_view a, std::string_view b) {
  if (a.size() == b.size()) {
    bool same = true;
    for (size_t i = 0; i < a.size() && same; ++i) same = a[i] == b[i];
    if (same) return true;
  }
  return ansi_upper(a) == ansi_upper(b);
}

std::string ansi_bytes_upper(std::string_view ansi) {
  std::string out(ansi);
  for (char& c : out) c = static_cast<char>(upper_byte(static_cast<unsigned char>(c)));
  return out;
}

bool ansi_bytes_iequals(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (upper_byte(static_cast<unsigned char>(a[i])) != upper_byte(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

std::string_view trim_left(std::string_view text, std::string_view blanks) {
  const size_t first = text.find_first_not_of(blanks);
  return first == std::string_view::npos ? std::string_view() : text.substr(first);
}

std::string_view trim_right(std::string_view text, std::string_view blanks) {
  const size_t last = text.find_last_not_of(blanks);
  return last == std::string_view::npos ? std::string_view() : text.substr(0, last + 1);
}

std::string trim(std::string_view text, std::string_view blanks) {
  return std::string(trim_left(trim_right(text, blanks), blanks));
}

std::vector<TextLine> split_lines(std::string_view text) {
  std::vector<TextLine> lines;
  while (!text.empty()) {
    const size_t at = text.find_first_of("\r\n");
    if (at == std::string_view::npos) {
      lines.push_back({text, {}});
      break;
    }
    const size_t end = text.compare(at, 2, "\r\n") == 0 ? 2 : 1;
    lines.push_back({text.substr(0, at), text.substr(at, end)});
    text.remove_prefix(at + end);
  }
  return lines;
}

char32_t decode_utf8(std::string_view s, size_t& pos) {
  const auto b0 = static_cast<unsigned char>(s[pos]);
  const auto stray = [&] {
    ++pos;
    return static_cast<char32_t>(kStrayByteBase + b0);
  };
  if (b0 < 0x80) {
    ++pos;
    return b0;
  }
  size_t len = 0;
  char32_t cp = 0;
  if ((b0 & 0xE0) == 0xC0) {
    len = 2;
    cp = b0 & 0x1F;
  } else if ((b0 & 0xF0) == 0xE0) {
    len = 3;
    cp = b0 & 0x0F;
  } else if ((b0 & 0xF8) == 0xF0) {
    len = 4;
    cp = b0 & 0x07;
  } else {
    return stray();
  }
  if (pos + len > s.size()) return stray();
  for (size_t k = 1; k < len; ++k) {
    const auto b = static_cast<unsigned char>(s[pos + k]);
    if ((b & 0xC0) != 0x80) return stray();
    cp = (cp << 6) | (b & 0x3F);
  }
  // Overlong forms and surrogates would let two spellings name one character.
  static constexpr char32_t kMin[] = {0, 0, 0x80, 0x800, 0x10000};
  if (cp < kMin[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return stray();
  pos += len;
  return cp;
}

bool is_stray_byte(char32_t cp) { return cp >= kStrayByteBase + 0x80 && cp <= kStrayByteBase + 0xFF; }

bool valid_utf8(std::string_view text) {
  for (size_t i = 0; i < text.size();)
    if (is_stray_byte(decode_utf8(text, i))) return false;
  return true;
}

std::string utf16le_of(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size() * 2);
  auto unit = [&](char32_t u) {
    out += static_cast<char>(u & 0xFF);
    out += static_cast<char>((u >> 8) & 0xFF);
  };
  for (size_t i = 0; i < utf8.size();) {
    char32_t cp = decode_utf8(utf8, i);
    if (is_stray_byte(cp)) cp -= kStrayByteBase;  // the byte as its Latin-1 character
    if (cp >= 0x10000) {
      cp -= 0x10000;
      unit(0xD800 + (cp >> 10));
      unit(0xDC00 + (cp & 0x3FF));
    } else {
      unit(cp);
    }
  }
  return out;
}

std::string utf8_of_utf16le(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
    char32_t cp = static_cast<unsigned char>(bytes[i]) | (static_cast<unsigned char>(bytes[i + 1]) << 8);
    if (cp >= 0xD800 && cp < 0xDC00 && i + 3 < bytes.size()) {
      const char32_t lo = static_cast<unsigned char>(bytes[i + 2]) | (static_cast<unsigned char>(bytes[i + 3]) << 8);
      if (lo >= 0xDC00 && lo < 0xE000) {
        cp = 0x10000 + ((cp - 0xD800) << 10) + (lo - 0xDC00);
        i += 2;
      }
    }
    append_utf8(out, cp);
  }
  return out;
}

char32_t ansi_fold(char32_t cp) {
  if (cp < 0x80) return cp >= U'a' && cp <= U'z' ? cp - 0x20 : cp;
  const int b = to_byte(cp);
  return b < 0 ? cp : to_unicode(upper_byte(static_cast<unsigned char>(b)));
}

int ansi_collate(std::string_view a, std::string_view b) {
  CollationUnits x(a), y(b);
  int secondary = 0, tertiary = 0;
  for (;;) {
    const std::optional<CollationUnit> u = x.next(), v = y.next();
    if (!u || !v) {
      if (u) return 1;
      if (v) return -1;
      break;
    }
    if (u->primary != v->primary) return u->primary < v->primary ? -1 : 1;
    if (secondary == 0 && u->secondary != v->secondary) secondary = u->secondary < v->secondary ? -1 : 1;
    if (tertiary == 0 && u->tertiary != v->tertiary) tertiary = u->tertiary < v->tertiary ? -1 : 1;
  }
  if (secondary != 0) return secondary;
  if (tertiary != 0) return tertiary;
  return a == b ? 0 : a < b ? -1 : 1;
}

void append_utf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

}  // namespace platform
