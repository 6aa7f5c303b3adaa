#pragma once
// What the Win32 host sources share: owned handles, and the ANSI code page at the boundary
// (the programs hold UTF-8; the A functions take Windows-1252).
#include <windows.h>

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

#include "platform/error.h"
#include "platform/text.h"

namespace platform::win {

struct HandleCloser {
  void operator()(HANDLE h) const {
    if (h && h != INVALID_HANDLE_VALUE) ::CloseHandle(h);
  }
};
using UniqueHandle = std::unique_ptr<std::remove_pointer_t<HANDLE>, HandleCloser>;
// CreateFile's failure is INVALID_HANDLE_VALUE, not null: owned only when valid.
inline UniqueHandle own_file(HANDLE h) { return UniqueHandle(h == INVALID_HANDLE_VALUE ? nullptr : h); }

struct FindCloser {
  void operator()(HANDLE h) const { ::FindClose(h); }
};
using UniqueFind = std::unique_ptr<std::remove_pointer_t<HANDLE>, FindCloser>;

struct KeyCloser {
  void operator()(HKEY k) const { ::RegCloseKey(k); }
};
using UniqueKey = std::unique_ptr<std::remove_pointer_t<HKEY>, KeyCloser>;

// Text for an A function, and back.
inline std::string ansi(std::string_view utf8) { return to_ansi(utf8); }
inline std::string utf8(std::string_view ansi_text) { return from_ansi(ansi_text); }

// The last Win32 error becomes the platform's: false for the caller to return.
inline bool fail_last() {
  set_last_error(::GetLastError());
  return false;
}
inline bool fail(uint32_t code) {
  set_last_error(code);
  return false;
}

// FILETIME as one count of 100 ns since 1601.
inline uint64_t filetime_value(const FILETIME& t) {
  return (static_cast<uint64_t>(t.dwHighDateTime) << 32) | t.dwLowDateTime;
}

// A Windows path in its normal form ("." and ".." applied), or nothing for a name Windows
// refuses; wildcards only where a pattern allows them.
std::optional<std::string> normal_path(std::string_view path, bool allow_wildcards = false);

// Whether any component of a path, the last included, is a reparse point (link, junction):
// what changes or deletes never passes through one.
bool passes_link(const std::string& normal);

}  // namespace platform::win
