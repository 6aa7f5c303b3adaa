#include "profile_text.h"

#include <optional>

#include "platform/profile.h"
#include "platform/text.h"

namespace platform {

namespace detail {

namespace {

constexpr std::string_view kUtf16Bom = "\xFF\xFE";

ProfileLine parse_profile_line(std::string_view raw) {
  ProfileLine line;
  line.raw = raw;
  std::string_view s = trim_left(raw, kProfileBlanks);
  if (!s.empty() && s.front() == '[') {
    const size_t close = s.rfind(']');
    if (close != std::string_view::npos) {
      line.kind = ProfileLine::Kind::Section;
      line.name = trim_profile_blanks(s.substr(1, close - 1));
      return line;
    }
    // A header without its bracket reads as a key line, as Windows reads it.
  }
  s = trim_profile_blanks(s);
  if (s.empty()) return line;
  line.kind = ProfileLine::Kind::Key;
  const size_t eq = s.find('=');
  if (eq == std::string_view::npos) {
    line.name = s;
  } else {
    line.name = trim_profile_blanks(s.substr(0, eq));
    line.value = trim_profile_blanks(s.substr(eq + 1));
    line.has_value = true;
  }
  return line;
}

}  // namespace

std::string_view trim_profile_blanks(std::string_view s) {
  return trim_left(trim_right(s, kProfileBlanks), kProfileBlanks);
}

ProfileText decode_profile(std::string_view bytes) {
  if (bytes.starts_with(kUtf16Bom)) return {true, utf8_of_utf16le(bytes.substr(kUtf16Bom.size()))};
  return {false, from_ansi(bytes)};
}

std::string encode_profile(bool utf16, std::string_view text) {
  return utf16 ? std::string(kUtf16Bom) + utf16le_of(text) : to_ansi(text);
}

std::vector<ProfileLine> parse_profile(std::string_view text) {
  std::vector<ProfileLine> lines;
  for (const TextLine& l : split_lines(text)) {
    ProfileLine line = parse_profile_line(std::string_view(l.text.data(), l.text.size() + l.end.size()));
    line.end = l.end;
    lines.push_back(line);
  }
  return lines;
}

size_t find_profile_section(const std::vector<ProfileLine>& lines, std::string_view section, size_t from) {
  for (size_t i = from; i < lines.size(); ++i)
    if (lines[i].kind == ProfileLine::Kind::Section && ansi_iequals(lines[i].name, section)) return i;
  return kNoLine;
}

size_t profile_section_end(const std::vector<ProfileLine>& lines, size_t header) {
  size_t i = header + 1;
  while (i < lines.size() && lines[i].kind != ProfileLine::Kind::Section) ++i;
  return i;
}

size_t find_profile_key(const std::vector<ProfileLine>& lines, size_t header, std::string_view key) {
  const size_t end = profile_section_end(lines, header);
  for (size_t i = header + 1; i < end; ++i)
    if (lines[i].kind == ProfileLine::Kind::Key && ansi_iequals(lines[i].name, key)) return i;
  return kNoLine;
}

std::string_view unquote_profile_value(std::string_view v) {
  if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
    return v.substr(1, v.size() - 2);
  return v;
}

}  // namespace detail

std::optional<std::string> profile_value(std::string_view bytes, std::string_view section, std::string_view key) {
  using namespace detail;
  const ProfileText text = decode_profile(bytes);
  const std::vector<ProfileLine> lines = parse_profile(text.text);
  const size_t header = find_profile_section(lines, trim_profile_blanks(section));
  if (header == kNoLine) return std::nullopt;
  const size_t k = find_profile_key(lines, header, trim_profile_blanks(key));
  if (k == kNoLine || !lines[k].has_value) return std::nullopt;
  return std::string(unquote_profile_value(lines[k].value));
}

}  // namespace platform
