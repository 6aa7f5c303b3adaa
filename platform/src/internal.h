#pragma once
// Helpers shared by the portable sources and the host sources of the platform layer.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/events.h"

namespace platform::detail {

// A Windows path taken apart: drive letter (upper case) or network share, and the
// components below the root, "." and ".." already applied (".." stops at the root).
struct WindowsPath {
  char drive = 0;
  std::string share;  // "\\server\share" for a network path; then drive is 0
  std::vector<std::string> components;
};
// MAX_PATH: the characters of a full path, drive and terminating zero included, that the
// ANSI calls take.
constexpr size_t kMaxPath = 260;
// Nothing for device paths, relative paths, a UNC path without server or share, a bad drive
// letter or a name holding a character Windows refuses; `allow_wildcards` lets * and ?
// through in the last component. A full path longer than MAX_PATH allows is refused with
// kErrorFilenameExcedRange, as Windows refuses it before looking at the disk. Whether a
// share exists is the host's business.
std::optional<WindowsPath> parse_windows_path(std::string_view path, bool allow_wildcards, uint32_t* error);
std::string format_windows_path(const WindowsPath& path);
// A folder's path without trailing backslashes, as GetWindowsDirectory gives one; a drive's
// root keeps its own ("C:\").
std::string without_trailing_backslash(std::string folder);

// Names folded with the code page's case (ansi_fold), for comparison and pattern matching.
std::u32string fold_name(std::string_view utf8);
bool names_equal(std::string_view a, std::string_view b);

// FindFirstFile's pattern on one name: * and ?, without regard to case; "*" and "*.*"
// match every name; "x.*" also matches "x"; "*." matches names without a dot.
class NamePattern {
 public:
  explicit NamePattern(std::string_view pattern);
  bool matches(std::string_view name) const;
  bool matches_all() const { return all_; }

 private:
  bool all_ = false;
  bool no_dot_ = false;
  std::u32string pattern_;
  std::u32string pattern_short_;  // pattern without a trailing ".*", or empty
};

// JSON string body escaping (quotes, backslashes, control characters).
std::string json_escape(std::string_view text);
// The journal line of an event, without the line end.
std::string journal_line(const Event& event);
// Hands an event to the observer; true when the observer handled it.
bool notify_observer(const Event& event);
// What a user would have seen happen (a start, a page, the wallpaper): told to the observer
// and written to the journal, whatever the observer answers.
void record_event(const Event& event);

// The suite's one scheme for temporary files beside their target: ".~qv<process>-<16 hex>".
// The process that made one is in its name, so that a later run can take what a crash left.
std::string temp_name(uint32_t process, uint64_t random);
// The process of a temporary name, or 0 for a name that is not one.
uint32_t temp_owner(std::string_view name);

// This process's command text as own_command_text reads it, QUELVO_CMDLINE left in place
// (the program reads it later).
std::string own_command_text_kept(int argc, char** argv);
// The error for a QUELVO_DATE value (empty: not set) that is not a date, or empty.
std::string date_setting_error(std::string_view value);

}  // namespace platform::detail
