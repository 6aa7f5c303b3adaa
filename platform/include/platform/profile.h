#pragma once
// Profile (INI) files with GetPrivateProfileString / WritePrivateProfileString's
// documented behaviour. Files are Windows-1252 with CR LF; texts here are UTF-8.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// Copies the value (or `def` when absent) into a buffer of `size` characters, cut
// to size-1 Windows-1252 characters; returns the number of characters copied.
size_t get_private_profile_string(std::string_view section, std::string_view key, std::string_view def,
                                  std::string& out, size_t size, std::string_view file);
// Writes key=value, creating file and section; other lines stay as they were. As on
// Windows, no value deletes the key and no key deletes the section. Atomic replace.
[[nodiscard]] bool write_private_profile_string(std::string_view section, std::optional<std::string_view> key,
                                  std::optional<std::string_view> value, std::string_view file);

// The value of `key` in `section` of profile text held in memory (a version record fetched
// from a server), read by the rules of get_private_profile_string; nothing when absent.
std::optional<std::string> profile_value(std::string_view bytes, std::string_view section, std::string_view key);

}  // namespace platform
