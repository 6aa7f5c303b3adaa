#pragma once
// What fs.cpp lends to the simulated machine's own file operations (the shell's deletion
// and its Recycle Bin): the site of a path about to change, its attributes and moves.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "beneath.h"

namespace platform::host {

// Seconds from 1601, where a FILETIME counts from, to 1970.
inline constexpr uint64_t kEpochDifference = 11644473600ULL;

// The site of a Windows path that is about to change; sets last_error on failure.
std::optional<Site> change_site(std::string_view windows_path);
// What an entry is, a link not followed: a link is neither a folder nor a file here.
enum class EntryKind { missing, folder, other };
// The entry of a site (the drive's root for an empty name).
EntryKind entry_kind(const Site& site);
// The entry `name` of `folder`.
EntryKind entry_kind(int folder, const std::string& name);
// Makes the folder `name` in `folder`; false when the name is taken or the folder cannot
// be made.
bool make_folder(int folder, const std::string& name);
// The whole file `name` of `folder`, not read through a link; nothing when it cannot be read.
std::optional<std::string> read_file_at(int folder, const std::string& name);
// Appends one line (as append_line does) to the file `name` of `folder`, made when
// missing; never through a link.
bool append_line_at(int folder, const std::string& name, std::string_view line);
// Stores read-only, hidden, system and archive on the entry `name` of `folder`, or in the
// machine's side store for `host_path`. Refused for a file that has other names: stored on
// it, they would change under those names too.
bool write_dos_at(int folder, const char* name, const std::filesystem::path& host_path, uint32_t value);
// Rename, or copy and remove across file systems; the target name must be free. Sets
// last_error on failure.
bool move_entry(const Site& from, int to_folder, const std::string& to_name, const std::filesystem::path& to_path);

}  // namespace platform::host
