#pragma once
// A Windows path as a text, taken apart the way Windows programs take it apart: at its last
// backslash, or after the colon of a drive ("C:a.tmp"). It never touches the disk and never
// normalises: what comes in is what goes out, so the system's texts stay as written.
#include <string>
#include <string_view>

namespace platform {

class WinPath {
 public:
  WinPath() = default;
  explicit WinPath(std::string_view text) : text_(text) {}
  const std::string& text() const { return text_; }
  bool empty() const { return text_.empty(); }

  // The folder part: the text before the last backslash, or up to and including a colon
  // that comes after it ("C:\TEMP\a.tmp" → "C:\TEMP", "C:a.tmp" → "C:"); empty when the
  // text holds neither.
  WinPath parent() const;
  // The last part: what follows the last backslash or colon.
  std::string name() const;
  // The name without its extension ("clean.exe" → "clean").
  std::string stem() const;
  // The name's extension with its dot (".exe"), or empty.
  std::string extension() const;
  // The text ending with exactly one more backslash unless it already ends with one (an
  // empty text gives "\").
  WinPath with_separator() const;
  // The text without one trailing backslash (a lone "\" stays).
  WinPath without_separator() const;
  // `child` below this folder, with one backslash between them.
  WinPath join(std::string_view child) const;

 private:
  size_t last_separator() const;  // the last backslash or colon, or npos
  std::string text_;
};

}  // namespace platform
