#pragma once
// Profile (INI) text as the profile functions read it, the same on every host: the
// simulated machine's profile files and version records fetched into memory.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace platform::detail {

// Blanks as the profile functions skip them (0x1A is the old end-of-file mark).
inline constexpr std::string_view kProfileBlanks{" \t\r\n\v\f\x1A", 7};

std::string_view trim_profile_blanks(std::string_view s);

// The file's text and how it is stored: Windows reads and updates a UTF-16LE file
// with its byte-order mark in place, and an ANSI one in the code page.
struct ProfileText {
  bool utf16 = false;
  std::string text;  // UTF-8
};
ProfileText decode_profile(std::string_view bytes);
std::string encode_profile(bool utf16, std::string_view text);

// One line of the file as it is on disk (text and line end kept) and what it means.
struct ProfileLine {
  enum class Kind { Other, Section, Key };
  std::string_view raw;   // including its line end
  std::string_view end;   // CR LF, LF, CR, or nothing on the last line
  Kind kind = Kind::Other;
  std::string_view name;  // section or key name, blanks removed
  std::string_view value;
  bool has_value = false;
};
std::vector<ProfileLine> parse_profile(std::string_view text);

inline constexpr size_t kNoLine = static_cast<size_t>(-1);
// The first header of `section` at or after `from`; kNoLine when there is none.
size_t find_profile_section(const std::vector<ProfileLine>& lines, std::string_view section, size_t from = 0);
// The line after the last one of the section that starts at `header`.
size_t profile_section_end(const std::vector<ProfileLine>& lines, size_t header);
// The first line of `key` in the section that starts at `header`; kNoLine when there is none.
size_t find_profile_key(const std::vector<ProfileLine>& lines, size_t header, std::string_view key);
// One pair of enclosing quotes (both " or both ') goes, as the profile functions do.
std::string_view unquote_profile_value(std::string_view v);

}  // namespace platform::detail
