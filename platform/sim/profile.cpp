#include "platform/profile.h"

#include <algorithm>
#include <filesystem>
#include <vector>

#include "platform/error.h"
#include "platform/fs.h"
#include "platform/machine.h"
#include "platform/text.h"
#include "profile_text.h"
#include "store_file.h"

namespace platform {

namespace {

using detail::ProfileText;
using Line = detail::ProfileLine;
constexpr size_t kNone = detail::kNoLine;

std::string_view trim_blanks(std::string_view s) { return detail::trim_profile_blanks(s); }
ProfileText decode(std::string_view bytes) { return detail::decode_profile(bytes); }
std::string encode(bool utf16, std::string_view text) { return detail::encode_profile(utf16, text); }
std::vector<Line> parse(std::string_view text) { return detail::parse_profile(text); }
size_t find_section(const std::vector<Line>& lines, std::string_view section, size_t from = 0) {
  return detail::find_profile_section(lines, section, from);
}
size_t section_end(const std::vector<Line>& lines, size_t header) { return detail::profile_section_end(lines, header); }
size_t find_key(const std::vector<Line>& lines, size_t header, std::string_view key) {
  return detail::find_profile_key(lines, header, key);
}
std::string_view unquote(std::string_view v) { return detail::unquote_profile_value(v); }

// A name or value as the ANSI profile functions pass it: what the code page lacks is '?'.
std::string through_ansi(std::string_view utf8) { return from_ansi(to_ansi(utf8)); }

// The line end to give a new line written after line `i`: that of the nearest line at
// or before it that has one, so that a file keeps its style; CR LF in a new file.
std::string_view line_end_at(const std::vector<Line>& lines, size_t i) {
  for (size_t k = std::min(i + 1, lines.size()); k > 0; --k)
    if (!lines[k - 1].end.empty()) return lines[k - 1].end;
  return "\r\n";
}

// The file's Windows path; a bare file name lives in the Windows folder.
std::string profile_windows_path(std::string_view file) {
  if (file.find_first_of("\\/:") == std::string_view::npos && !file.empty())
    return windows_folder() + "\\" + std::string(file);
  return std::string(file);
}

std::optional<std::filesystem::path> profile_path(std::string_view file) {
  if (file.empty()) return std::nullopt;
  return resolve_path(profile_windows_path(file));
}

}  // namespace

size_t get_private_profile_string(std::string_view section, std::string_view key, std::string_view def,
                                  std::string& out, size_t size, std::string_view file) {
  out.clear();
  // Trailing blanks of the default are dropped, as Windows drops them.
  std::string result(trim_right(through_ansi(def)));

  std::optional<std::string> bytes;
  if (const auto path = profile_path(file)) bytes = detail::read_file_bytes(*path);
  const std::string wanted_section = through_ansi(trim_blanks(section));
  const std::string wanted_key = through_ansi(trim_blanks(key));
  bool found = false;
  if (bytes) {
    const ProfileText text = decode(*bytes);
    const std::vector<Line> lines = parse(text.text);
    const size_t header = find_section(lines, wanted_section);
    if (header != kNone) {
      const size_t k = find_key(lines, header, wanted_key);
      if (k != kNone && lines[k].has_value) {
        result = lines[k].value;
        found = true;
      }
    }
  }
  set_last_error(found ? kErrorSuccess : kErrorFileNotFound);
  if (size == 0) return 0;
  std::string ansi = to_ansi(unquote(result));
  if (ansi.size() > size - 1) ansi.resize(size - 1);
  out = from_ansi(ansi);
  return ansi.size();
}

bool write_private_profile_string(std::string_view section, std::optional<std::string_view> key,
                                  std::optional<std::string_view> value, std::string_view file) {
  const auto path = profile_path(file);
  if (!path) {
    set_last_error(kErrorInvalidName);
    return false;
  }
  std::error_code ec;
  if (!std::filesystem::is_directory(path->parent_path(), ec)) {
    set_last_error(kErrorPathNotFound);
    return false;
  }
  const std::string sec = through_ansi(trim_blanks(section));
  const std::string k = key ? through_ansi(trim_blanks(*key)) : std::string();
  const std::string v = value ? through_ansi(*value) : std::string();

  detail::ExclusiveLock lock(detail::lock_path_for(*path));
  if (!lock.held()) {
    set_last_error(kErrorSharingViolation);
    return false;
  }
  const bool existed = std::filesystem::exists(*path, ec);
  // Windows opens the file for writing first: a read-only one is refused as it is.
  const uint32_t attributes = existed ? get_attributes(profile_windows_path(file)) : kInvalidAttributes;
  if (attributes != kInvalidAttributes && (attributes & kAttrReadOnly)) {
    set_last_error(kErrorAccessDenied);
    return false;
  }
  const std::optional<std::string> current = detail::read_file_bytes(*path);
  if (existed && !current) {
    set_last_error(kErrorAccessDenied);
    return false;
  }
  const ProfileText file_text = decode(current.value_or(std::string()));
  const std::string& text = file_text.text;
  const std::vector<Line> lines = parse(text);

  // The new file is the old lines with one change; every other byte stays.
  std::string updated;
  bool changed = false;
  auto keep = [&](size_t from, size_t to) {
    for (size_t i = from; i < to; ++i) updated += lines[i].raw;
  };
  auto ends_line = [](std::string_view s) { return s.empty() || s.back() == '\n' || s.back() == '\r'; };

  const size_t header = find_section(lines, sec);
  if (!key) {
    // No key: every section of that name goes.
    size_t i = 0;
    while (i < lines.size()) {
      if (lines[i].kind == Line::Kind::Section && ansi_iequals(lines[i].name, sec)) {
        i = section_end(lines, i);
        changed = true;
      } else {
        updated += lines[i++].raw;
      }
    }
  } else if (header == kNone) {
    if (!value) {
      set_last_error(kErrorSuccess);
      return true;
    }
    updated = text;
    const std::string eol(line_end_at(lines, lines.size()));
    if (!ends_line(updated)) updated += eol;
    updated += "[" + sec + "]" + eol + k + "=" + v + eol;
    changed = true;
  } else {
    const size_t at = find_key(lines, header, k);
    if (!value) {
      if (at != kNone) {
        keep(0, at);
        keep(at + 1, lines.size());
        changed = true;
      }
    } else if (at != kNone) {
      if (!(lines[at].has_value && lines[at].value == v)) {
        keep(0, at);
        // The name keeps the case it has in the file.
        updated += std::string(lines[at].name) + "=" + v + std::string(lines[at].end);
        keep(at + 1, lines.size());
        changed = true;
      }
    } else {
      // A new key goes after the section's last line that is not blank.
      size_t last = header;
      const size_t end = section_end(lines, header);
      for (size_t i = header + 1; i < end; ++i)
        if (!trim_blanks(lines[i].raw).empty()) last = i;
      keep(0, last + 1);
      const std::string eol(line_end_at(lines, last));
      if (!ends_line(updated)) updated += eol;
      updated += k + "=" + v + eol;
      keep(last + 1, lines.size());
      changed = true;
    }
  }
  if (!changed) {
    set_last_error(kErrorSuccess);
    return true;
  }
  if (!detail::replace_file(*path, encode(file_text.utf16, updated))) {
    set_last_error(kErrorAccessDenied);
    return false;
  }
  set_last_error(kErrorSuccess);
  return true;
}

}  // namespace platform
