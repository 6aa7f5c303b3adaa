#pragma once
// Text crossing into storage is Windows-1252; inside the programs it is UTF-8.
// The character-wise helpers count Windows-1252 characters, never UTF-8 bytes.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// UTF-8 to Windows-1252; a character the code page lacks becomes '?'.
std::string to_ansi(std::string_view utf8);
// Windows-1252 to UTF-8 (the five undefined bytes map to U+0081 etc. as Windows does).
std::string from_ansi(std::string_view ansi);

// Appends one Unicode character to a UTF-8 text.
void append_utf8(std::string& out, char32_t code_point);
// The character at `pos` of a UTF-8 text; `pos` moves past it. A byte that starts no
// valid sequence (cut, overlong, a surrogate) is a character of its own, U+DC80-U+DCFF,
// so that two different names never decode alike.
char32_t decode_utf8(std::string_view utf8, size_t& pos);
bool is_stray_byte(char32_t code_point);
bool valid_utf8(std::string_view text);
// UTF-16LE (no byte-order mark) and back; a stray byte goes over as its Latin-1 character.
std::string utf16le_of(std::string_view utf8);
std::string utf8_of_utf16le(std::string_view utf16le);

// Number of Windows-1252 characters of a UTF-8 text.
size_t ansi_length(std::string_view utf8);
// Left, right and mid over Windows-1252 characters (mid's start is 1-based as in the system).
std::string ansi_left(std::string_view utf8, size_t count);
std::string ansi_right(std::string_view utf8, size_t count);
std::string ansi_mid(std::string_view utf8, size_t start1, size_t count = std::string::npos);
// Upper and lower case of the Windows ANSI code page ("é" <-> "É", "ÿ" -> "Ÿ").
std::string ansi_upper(std::string_view utf8);
std::string ansi_lower(std::string_view utf8);
// The same upper case, one character at a time (characters outside the code page stay).
char32_t ansi_fold(char32_t code_point);
// Comparison without regard to case, as the file system and the registry compare names.
bool ansi_iequals(std::string_view a, std::string_view b);
// Order of a sorted list box: letters with diacritics file with their base letter,
// case is ignored, and texts that still tie are ordered by accent, then lower case
// first, then bytes. Zero only for equal texts.
int ansi_collate(std::string_view a, std::string_view b);
// Removes leading and/or trailing blanks: the space only by default, as the system's
// Trim, LTrim and RTrim do.
std::string trim(std::string_view text, std::string_view blanks = " ");
std::string_view trim_left(std::string_view text, std::string_view blanks = " ");
std::string_view trim_right(std::string_view text, std::string_view blanks = " ");

// A text cut into lines as Windows reads them: a line ends at CR LF, LF or a lone CR, kept
// apart in `end` ("" for a last line without one). The views point into the text.
struct TextLine {
  std::string_view text;
  std::string_view end;
};
std::vector<TextLine> split_lines(std::string_view text);

// The same case rules over Windows-1252 bytes, for code that works on stored text.
std::string ansi_bytes_upper(std::string_view ansi);
bool ansi_bytes_iequals(std::string_view a, std::string_view b);

}  // namespace platform
