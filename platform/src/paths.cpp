// Windows path syntax and name matching, shared by every host.
#include <string>

#include "internal.h"
#include "platform/error.h"
#include "platform/text.h"
#include "platform/walk.h"

namespace platform::detail {

namespace {

bool is_separator(char c) { return c == '\\' || c == '/'; }

// Windows drops trailing dots and blanks of a name ("a.txt. " names "a.txt").
std::string strip_trailing(std::string_view name) {
  size_t end = name.size();
  while (end > 0 && (name[end - 1] == '.' || name[end - 1] == ' ')) --end;
  return std::string(name.substr(0, end));
}

bool glob(const char32_t* p, const char32_t* pe, const char32_t* n, const char32_t* ne) {
  const char32_t* star = nullptr;
  const char32_t* resume = nullptr;
  while (n != ne) {
    if (p != pe && (*p == U'?' || *p == *n)) {
      ++p;
      ++n;
    } else if (p != pe && *p == U'*') {
      star = p++;
      resume = n;
    } else if (star) {
      p = star + 1;
      n = ++resume;
    } else {
      return false;
    }
  }
  while (p != pe && *p == U'*') ++p;
  return p == pe;
}

// The characters of the full path as Windows spells it, its terminating zero left out.
size_t full_length(const WindowsPath& path) {
  size_t n = path.share.empty() ? 2 : ansi_length(path.share);
  for (const std::string& c : path.components) n += 1 + ansi_length(c);
  return path.components.empty() ? n + 1 : n;
}

}  // namespace

std::optional<WindowsPath> parse_windows_path(std::string_view path, bool allow_wildcards, uint32_t* error) {
  auto fail = [&](uint32_t code) -> std::optional<WindowsPath> {
    if (error) *error = code;
    return std::nullopt;
  };
  std::vector<std::string_view> raw;
  auto split = [&](size_t i) {
    while (i < path.size()) {
      while (i < path.size() && is_separator(path[i])) ++i;
      size_t j = i;
      while (j < path.size() && !is_separator(path[j])) ++j;
      if (j > i) raw.push_back(path.substr(i, j - i));
      i = j;
    }
  };
  WindowsPath out;
  size_t first = 0;  // the first component below the root
  if (path.size() >= 2 && is_separator(path[0]) && is_separator(path[1])) {
    // \\server\share\...: both names needed; "\\.\" and "\\?\" are devices.
    split(2);
    if (raw.size() < 2 || raw[0] == "." || raw[0] == "?" || raw[1] == "." || raw[1] == "..")
      return fail(kErrorBadPathname);
    for (std::string_view name : {raw[0], raw[1]})
      for (char ch : name)
        if (static_cast<unsigned char>(ch) < 0x20 || std::string_view("<>|\":*?").find(ch) != std::string_view::npos)
          return fail(kErrorBadPathname);
    out.share = "\\\\" + std::string(raw[0]) + "\\" + std::string(raw[1]);
    first = 2;
  } else {
    if (path.size() < 2 || path[1] != ':') return fail(kErrorPathNotFound);
    const char letter = path[0];
    if (!((letter >= 'a' && letter <= 'z') || (letter >= 'A' && letter <= 'Z'))) return fail(kErrorInvalidName);
    out.drive = static_cast<char>(letter >= 'a' ? letter - 'a' + 'A' : letter);
    split(2);
  }
  for (size_t k = first; k < raw.size(); ++k) {
    const std::string_view part = raw[k];
    const bool last = k + 1 == raw.size();
    for (char ch : part) {
      const auto c = static_cast<unsigned char>(ch);
      if (c < 0x20 || ch == '<' || ch == '>' || ch == '|' || ch == '"' || ch == ':') return fail(kErrorInvalidName);
      if ((ch == '*' || ch == '?') && !(allow_wildcards && last)) return fail(kErrorInvalidName);
    }
    if (part == ".") continue;
    if (part == "..") {
      if (!out.components.empty()) out.components.pop_back();
      continue;
    }
    // A find pattern keeps its dots: "*." means names without an extension.
    const bool wild = part.find_first_of("*?") != std::string_view::npos;
    std::string name = wild ? std::string(part) : strip_trailing(part);
    if (name.empty()) continue;
    out.components.push_back(std::move(name));
  }
  if (full_length(out) + 1 > kMaxPath) return fail(kErrorFilenameExcedRange);
  return out;
}

std::string format_windows_path(const WindowsPath& path) {
  std::string out;
  if (!path.share.empty()) {
    out = path.share;
  } else {
    out += path.drive;
    out += ':';
  }
  if (path.components.empty()) return out + '\\';
  for (const auto& c : path.components) {
    out += '\\';
    out += c;
  }
  return out;
}

std::string without_trailing_backslash(std::string folder) {
  while (folder.size() > 3 && folder.back() == '\\') folder.pop_back();
  return folder;
}

std::u32string fold_name(std::string_view utf8) {
  std::u32string out;
  out.reserve(utf8.size());
  size_t i = 0;
  while (i < utf8.size()) out += ansi_fold(decode_utf8(utf8, i));
  return out;
}

bool names_equal(std::string_view a, std::string_view b) {
  size_t i = 0, j = 0;
  while (i < a.size() && j < b.size()) {
    if (ansi_fold(decode_utf8(a, i)) != ansi_fold(decode_utf8(b, j))) return false;
  }
  return i == a.size() && j == b.size();
}

NamePattern::NamePattern(std::string_view pattern) {
  if (pattern == "*" || pattern == "*.*") {
    all_ = true;
    return;
  }
  std::string p(pattern);
  if (p.size() > 1 && p.back() == '.' && p != "..") {
    no_dot_ = true;
    p.pop_back();
  }
  pattern_ = fold_name(p);
  if (pattern_.size() >= 2 && pattern_.compare(pattern_.size() - 2, 2, U".*") == 0)
    pattern_short_ = pattern_.substr(0, pattern_.size() - 2);
}

bool NamePattern::matches(std::string_view name) const {
  if (all_) return true;
  if (no_dot_ && name != "." && name != ".." && name.find('.') != std::string_view::npos) return false;
  if (pattern_.empty()) return false;
  const std::u32string n = fold_name(name);
  const char32_t* nb = n.data();
  const char32_t* nend = nb + n.size();
  if (glob(pattern_.data(), pattern_.data() + pattern_.size(), nb, nend)) return true;
  return !pattern_short_.empty() && name.find('.') == std::string_view::npos &&
         glob(pattern_short_.data(), pattern_short_.data() + pattern_short_.size(), nb, nend);
}

}  // namespace platform::detail

namespace platform {

bool name_matches(std::string_view pattern, std::string_view name) { return detail::NamePattern(pattern).matches(name); }

}  // namespace platform
