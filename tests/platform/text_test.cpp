#include "platform/text.h"

#include <gtest/gtest.h>

#include <string>

using namespace platform;

TEST(Ansi, EveryByteRoundTripsThroughUtf8) {
  for (int b = 1; b < 256; ++b) {
    const std::string ansi(1, static_cast<char>(b));
    EXPECT_EQ(to_ansi(from_ansi(ansi)), ansi) << "byte " << b;
  }
}

TEST(Ansi, CodePageTable) {
  struct Case {
    unsigned char byte;
    const char* utf8;
  };
  const Case cases[] = {
      {0x80, "€"}, {0x82, "‚"}, {0x83, "ƒ"}, {0x85, "…"}, {0x8A, "Š"}, {0x8C, "Œ"}, {0x8E, "Ž"},
      {0x91, "‘"}, {0x92, "’"}, {0x93, "“"}, {0x96, "–"}, {0x97, "—"}, {0x99, "™"}, {0x9A, "š"},
      {0x9C, "œ"}, {0x9E, "ž"}, {0x9F, "Ÿ"}, {0xA0, "\u00A0"}, {0xB5, "µ"}, {0xDF, "ß"}, {0xE9, "é"},
      {0xFF, "ÿ"},
      // The five bytes the code page leaves undefined are their C1 controls.
      {0x81, "\u0081"}, {0x8D, "\u008D"}, {0x8F, "\u008F"}, {0x90, "\u0090"}, {0x9D, "\u009D"},
  };
  for (const auto& c : cases) {
    const std::string ansi(1, static_cast<char>(c.byte));
    EXPECT_EQ(from_ansi(ansi), c.utf8) << std::hex << int(c.byte);
    EXPECT_EQ(to_ansi(c.utf8), ansi) << std::hex << int(c.byte);
  }
}

TEST(Ansi, CharactersTheCodePageLacksBecomeQuestionMarks) {
  EXPECT_EQ(to_ansi("a\u0101b"), "a?b");         // ā
  EXPECT_EQ(to_ansi("\u0080"), "?");             // a C1 control Windows-1252 gives to €
  EXPECT_EQ(to_ansi("x\xC3"), "x?");             // cut UTF-8 sequence
  EXPECT_EQ(to_ansi("\xF0\x9F\x98\x80"), "?");   // one character, one question mark
  EXPECT_EQ(to_ansi("RépertoireMiseAJour"), "R\xE9pertoireMiseAJour");
}

TEST(Ansi, CaseOfTheCodePage) {
  struct Case {
    const char* lower;
    const char* upper;
  };
  const Case pairs[] = {{"é", "É"}, {"ÿ", "Ÿ"}, {"œ", "Œ"}, {"š", "Š"}, {"ž", "Ž"}, {"à", "À"},
                        {"þ", "Þ"}, {"abc", "ABC"}, {"répertoire", "RÉPERTOIRE"}};
  for (const auto& c : pairs) {
    EXPECT_EQ(ansi_upper(c.lower), c.upper);
    EXPECT_EQ(ansi_lower(c.upper), c.lower);
  }
  // No capital in the code page: they stay, and so do the signs ÷ and ×.
  for (const char* same : {"ß", "µ", "÷", "×", "€", "1-2"}) {
    EXPECT_EQ(ansi_upper(same), same);
    EXPECT_EQ(ansi_lower(same), same);
  }
  EXPECT_EQ(ansi_upper("a\u0101"), "A\u0101");  // outside the code page: kept
}

TEST(Ansi, CharacterWiseCuts) {
  const std::string s = "Réglé€Œ";  // 7 characters, 13 UTF-8 bytes
  EXPECT_EQ(ansi_length(s), 7u);
  EXPECT_EQ(ansi_length(""), 0u);
  EXPECT_EQ(ansi_left(s, 2), "Ré");
  EXPECT_EQ(ansi_left(s, 0), "");
  EXPECT_EQ(ansi_left(s, 99), s);
  EXPECT_EQ(ansi_right(s, 3), "é€Œ");
  EXPECT_EQ(ansi_right(s, 99), s);
  EXPECT_EQ(ansi_mid(s, 2, 3), "égl");
  EXPECT_EQ(ansi_mid(s, 5), "é€Œ");
  EXPECT_EQ(ansi_mid(s, 8), "");
  EXPECT_EQ(ansi_right("c:\\tavelo\\clean.exe", 9), "clean.exe");
}

TEST(Ansi, ComparisonIgnoresCase) {
  EXPECT_TRUE(ansi_iequals("RépertoireMiseAJour", "RÉPERTOIREMISEAJOUR"));
  EXPECT_TRUE(ansi_iequals("œuvre", "ŒUVRE"));
  EXPECT_FALSE(ansi_iequals("e", "é"));
  EXPECT_FALSE(ansi_iequals("abc", "abcd"));
  EXPECT_TRUE(ansi_bytes_iequals("\xE9t\xE9", "\xC9T\xC9"));
  EXPECT_EQ(ansi_bytes_upper("\xFF\x9C"), "\x9F\x8C");
}

TEST(Ansi, TrimRemovesSpacesOnly) {
  EXPECT_EQ(trim("  a b  "), "a b");
  EXPECT_EQ(trim("\ta\t"), "\ta\t");
  EXPECT_EQ(trim("   "), "");
  EXPECT_EQ(trim(""), "");
}

TEST(Ansi, TrimTakesTheBlanksToRemove) {
  struct Case {
    const char* text;
    const char* blanks;
    const char* both;
    const char* left;
    const char* right;
  };
  const Case cases[] = {
      {"  a b  ", " ", "a b", "a b  ", "  a b"},
      {" \ta\t ", " \t", "a", "a\t ", " \ta"},
      {" \ta\t ", " ", "\ta\t", "\ta\t ", " \ta\t"},
      {" \\\\x\\", " \\", "x", "x\\", " \\\\x"},
      {"\t \t", " \t", "", "", ""},
      {"", " ", "", "", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(trim(c.text, c.blanks), c.both) << c.text;
    EXPECT_EQ(trim_left(c.text, c.blanks), c.left) << c.text;
    EXPECT_EQ(trim_right(c.text, c.blanks), c.right) << c.text;
  }
}

TEST(Lines, EndAtCrLfLfOrALoneCr) {
  struct Case {
    const char* text;
    std::vector<std::pair<std::string, std::string>> lines;
  };
  const Case cases[] = {
      {"", {}},
      {"a", {{"a", ""}}},
      {"a\r\nb\nc\rd", {{"a", "\r\n"}, {"b", "\n"}, {"c", "\r"}, {"d", ""}}},
      {"a\r\n", {{"a", "\r\n"}}},
      {"\r\n\r\n", {{"", "\r\n"}, {"", "\r\n"}}},
      // CR CR LF is a lone CR, then CR LF; LF CR is two ends.
      {"a\r\r\nb\n\rc", {{"a", "\r"}, {"", "\r\n"}, {"b", "\n"}, {"", "\r"}, {"c", ""}}},
  };
  for (const Case& c : cases) {
    std::vector<std::pair<std::string, std::string>> got;
    for (const TextLine& l : split_lines(c.text)) got.emplace_back(l.text, l.end);
    EXPECT_EQ(got, c.lines) << c.text;
  }
}

TEST(Utf8, DecodesEachCharacterAndKeepsStrayBytesApart) {
  struct Case {
    std::string text;
    std::u32string characters;
  };
  const Case cases[] = {
      {"aé€😀", U"aé€😀"},
      {"\xE9t\xE9", {0xDCE9, U't', 0xDCE9}},        // Windows-1252 bytes are no UTF-8
      {"x\xC3", {U'x', 0xDCC3}},                    // cut short
      {"\xC1\x81", {0xDCC1, 0xDC81}},               // overlong "A" is not "A"
      {"\xED\xA0\x80", {0xDCED, 0xDCA0, 0xDC80}},   // a surrogate
      {"\xF4\x90\x80\x80", {0xDCF4, 0xDC90, 0xDC80, 0xDC80}},  // past U+10FFFF
      {"\xE2\x82", {0xDCE2, 0xDC82}},
  };
  for (const auto& c : cases) {
    std::u32string got;
    for (size_t i = 0; i < c.text.size();) got += decode_utf8(c.text, i);
    EXPECT_EQ(got, c.characters) << c.text;
    bool stray = false;
    for (char32_t cp : got) stray = stray || is_stray_byte(cp);
    EXPECT_EQ(valid_utf8(c.text), !stray) << c.text;
  }
  EXPECT_TRUE(valid_utf8(""));
}

TEST(Utf16, RoundTripsThroughUtf8) {
  struct Case {
    std::string utf8;
    std::string utf16le;
  };
  const Case cases[] = {
      {"A", std::string("A\0", 2)},
      {"é€", std::string("\xE9\x00\xAC\x20", 4)},
      {"😀", std::string("\x3D\xD8\x00\xDE", 4)},
      {"", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(utf16le_of(c.utf8), c.utf16le) << c.utf8;
    EXPECT_EQ(utf8_of_utf16le(c.utf16le), c.utf8) << c.utf8;
  }
  EXPECT_EQ(utf16le_of("\xE9"), std::string("\xE9\x00", 2));  // a stray byte as its Latin-1 character
}

TEST(Ansi, OneCaseFoldForTextsAndCharacters) {
  // Every character of the code page folds as the texts upper-case.
  for (int b = 1; b < 256; ++b) {
    const std::string utf8 = from_ansi(std::string(1, static_cast<char>(b)));
    size_t i = 0;
    const char32_t cp = decode_utf8(utf8, i);
    std::string folded;
    append_utf8(folded, ansi_fold(cp));
    EXPECT_EQ(folded, ansi_upper(utf8)) << "byte " << b;
    EXPECT_EQ(to_ansi(folded), ansi_bytes_upper(std::string(1, static_cast<char>(b)))) << "byte " << b;
  }
  EXPECT_EQ(ansi_fold(0x101), char32_t{0x101});  // ā: outside the code page
  EXPECT_EQ(ansi_fold(0xDCE9), char32_t{0xDCE9});
}

TEST(Ansi, CollatesAsASortedListBox) {
  struct Case {
    const char* before;
    const char* after;
  };
  const Case cases[] = {
      // Diacritics file with their base letter; case is ignored.
      {"abc", "Écu"}, {"Écu", "été"}, {"été", "zip"}, {"e", "F"}, {"Ève", "evz"}, {"œa", "Œb"},
      {"Œb", "oF"}, {"ÿa", "Yb"}, {"šb", "Sc"}, {"žb", "Zc"}, {"Àz", "b"}, {"çz", "D"},
      // Ligatures spell their letters.
      {"ad", "Æe"}, {"Æe", "af"}, {"ßa", "st"}, {"sr", "ß"},
      // Signs, then digits, then letters, then what the code page lacks.
      {"_", "0"}, {"~", "1"}, {"{", "a"}, {"9", "a"}, {"$$$", "Bak"}, {"z", "ā"}, {"Þ", "ā"}, {"Z", "Þ"},
      // A prefix sorts first.
      {"b", "Bak"}, {"", "a"},
      // Ties: no accent before an accent, then lower case before upper case.
      {"ete", "Éte"}, {"Éte", "été"}, {"eta", "ÉTB"}, {"Bak", "BAK"}, {"ae", "Æ"}, {"oe", "œ"}, {"œ", "Œ"},
  };
  for (const auto& c : cases) {
    EXPECT_LT(ansi_collate(c.before, c.after), 0) << c.before << " < " << c.after;
    EXPECT_GT(ansi_collate(c.after, c.before), 0) << c.after << " > " << c.before;
  }
  for (const char* same : {"", "été", "Œuvre", "\xE9"}) EXPECT_EQ(ansi_collate(same, same), 0) << same;
  // Texts that differ never tie.
  EXPECT_NE(ansi_collate("\xE9", "\xE8"), 0);
  EXPECT_NE(ansi_collate("ā", "ă"), 0);
}
