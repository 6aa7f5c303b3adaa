#include "platform/profile.h"

#include <filesystem>
#include <vector>

#include "platform/error.h"
#include "platform/fs.h"
#include "platform/machine.h"
#include "platform/text.h"
#include "store_file.h"

namespace platform {

namespace {

// Blanks as the profile functions skip them (0x1A is the old end-of-file mark).
bool is_blank(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f' || c == '\x1A';
}

std::string_view trim_blanks(std::string_view s) {
  while (!s.empty() && is_blank(s.front())) s.remove_prefix(1);
  while (!s.empty() && is_blank(s.back())) s.remove_suffix(1);
  return s;
}

// One line of the file as it is on disk (bytes and line end kept) and what it means.
struct Line {
  enum class Kind { Other, Section, Key };
  std::string_view raw;   // including its line end
  Kind kind = Kind::Other;
  std::string_view name;  // section or key name, blanks removed
  std::string_view value;
  bool has_value = false;
};

Line parse_line(std::string_view raw) {
  Line line;
  line.raw = raw;
  std::string_view s = raw;
  while (!s.empty() && is_blank(s.front())) s.remove_prefix(1);
  if (!s.empty() && s.front() == '[') {
    const size_t close = s.rfind(']');
    if (close != std::string_view::npos) {
      line.kind = Line::Kind::Section;
      line.name = trim_blanks(s.substr(1, close - 1));
      return line;
    }
    // A header without its bracket reads as a key line, as Windows reads it.
  }
  s = trim_blanks(s);
  if (s.empty()) return line;
  line.kind = Line::Kind::Key;
  const size_t eq = s.find('=');
  if (eq == std::string_view::npos) {
    line.name = s;
  } else {
    line.name = trim_blanks(s.substr(0, eq));
    line.value = trim_blanks(s.substr(eq + 1));
    line.has_value = true;
  }
  return line;
}

std::vector<Line> parse(std::string_view bytes) {
  std::vector<Line> lines;
  while (!bytes.empty()) {
    const size_t nl = bytes.find('\n');
    const size_t len = nl == std::string_view::npos ? bytes.size() : nl + 1;
    lines.push_back(parse_line(bytes.substr(0, len)));
    bytes.remove_prefix(len);
  }
  return lines;
}

constexpr size_t kNone = static_cast<size_t>(-1);

size_t find_section(const std::vector<Line>& lines, std::string_view section, size_t from = 0) {
  for (size_t i = from; i < lines.size(); ++i)
    if (lines[i].kind == Line::Kind::Section && ansi_bytes_iequals(lines[i].name, section)) return i;
  return kNone;
}

// The line after the last one of the section that starts at `header`.
size_t section_end(const std::vector<Line>& lines, size_t header) {
  size_t i = header + 1;
  while (i < lines.size() && lines[i].kind != Line::Kind::Section) ++i;
  return i;
}

size_t find_key(const std::vector<Line>& lines, size_t header, std::string_view key) {
  const size_t end = section_end(lines, header);
  for (size_t i = header + 1; i < end; ++i)
    if (lines[i].kind == Line::Kind::Key && ansi_bytes_iequals(lines[i].name, key)) return i;
  return kNone;
}

// The file's Windows path to a host path; a bare file name lives in the Windows folder.
std::optional<std::filesystem::path> profile_path(std::string_view file) {
  if (file.find_first_of("\\/:") == std::string_view::npos) {
    if (file.empty()) return std::nullopt;
    return resolve_path(windows_folder() + "\\" + std::string(file));
  }
  return resolve_path(file);
}

// One pair of enclosing quotes (both " or both ') goes, as the profile functions do.
std::string_view unquote(std::string_view v) {
  if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
    return v.substr(1, v.size() - 2);
  return v;
}

}  // namespace

size_t get_private_profile_string(std::string_view section, std::string_view key, std::string_view def,
                                  std::string& out, size_t size, std::string_view file) {
  out.clear();
  // Trailing blanks of the default are dropped, as Windows drops them.
  std::string ansi_def = to_ansi(def);
  while (!ansi_def.empty() && ansi_def.back() == ' ') ansi_def.pop_back();
  std::string_view result = ansi_def;

  std::optional<std::string> bytes;
  if (const auto path = profile_path(file)) bytes = detail::read_file_bytes(*path);
  const std::string wanted_section = to_ansi(trim_blanks(section));
  const std::string wanted_key = to_ansi(trim_blanks(key));
  bool found = false;
  if (bytes) {
    const std::vector<Line> lines = parse(*bytes);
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
  result = unquote(result);
  if (result.size() > size - 1) result = result.substr(0, size - 1);
  out = from_ansi(result);
  return result.size();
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
  const std::string sec = to_ansi(trim_blanks(section));
  const std::string k = key ? to_ansi(trim_blanks(*key)) : std::string();
  const std::string v = value ? to_ansi(*value) : std::string();

  detail::ExclusiveLock lock(detail::lock_path_for(*path));
  if (!lock.held()) {
    set_last_error(kErrorSharingViolation);
    return false;
  }
  const bool existed = std::filesystem::exists(*path, ec);
  const std::optional<std::string> current = detail::read_file_bytes(*path);
  if (existed && !current) {
    set_last_error(kErrorAccessDenied);
    return false;
  }
  const std::string text = current.value_or(std::string());
  const std::vector<Line> lines = parse(text);

  // The new file is the old lines with one change; every other byte stays.
  std::string updated;
  bool changed = false;
  auto keep = [&](size_t from, size_t to) {
    for (size_t i = from; i < to; ++i) updated += lines[i].raw;
  };
  auto ends_line = [](std::string_view s) { return s.empty() || s.back() == '\n'; };

  const size_t header = find_section(lines, sec);
  if (!key) {
    // No key: every section of that name goes.
    size_t i = 0;
    while (i < lines.size()) {
      if (lines[i].kind == Line::Kind::Section && ansi_bytes_iequals(lines[i].name, sec)) {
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
    if (!ends_line(updated)) updated += "\r\n";
    updated += "[" + sec + "]\r\n" + k + "=" + v + "\r\n";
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
        const std::string_view raw = lines[at].raw;
        std::string_view line_end = raw.substr(raw.size() - (raw.ends_with("\r\n") ? 2 : raw.ends_with("\n") ? 1 : 0));
        // The name keeps the case it has in the file.
        updated += std::string(lines[at].name) + "=" + v + std::string(line_end);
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
      if (!ends_line(updated)) updated += "\r\n";
      updated += k + "=" + v + "\r\n";
      keep(last + 1, lines.size());
      changed = true;
    }
  }
  if (!changed) {
    set_last_error(kErrorSuccess);
    return true;
  }
  if (!detail::replace_file(*path, updated)) {
    set_last_error(kErrorAccessDenied);
    return false;
  }
  set_last_error(kErrorSuccess);
  return true;
}

}  // namespace platform
