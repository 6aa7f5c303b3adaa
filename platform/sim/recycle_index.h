#pragma once
// The simulated machine's Recycle Bin layout: the folder's name on each Windows, the names
// binned entries take, and the lines of its index.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/machine.h"

namespace platform::detail {

// The bin folder at a drive's root as that Windows names it.
std::string recycle_folder_name(const OsVersion& version);

// D, the drive letter in lower case, a running number, the original extension: "Dc12.tmp".
std::string recycled_name(char drive, size_t number, std::string_view extension);
// Whether a name in the bin of `drive` has that form.
bool is_recycled_name(std::string_view name, char drive);

inline constexpr const char* kRecycleIndex = "INFO.txt";
struct RecycleIndexLine {
  std::string stored;    // the name in the bin
  std::string original;  // the Windows path it came from
};
// Stored name, tab, original path, tab, deletion time as a FILETIME count, CR LF.
std::string recycle_index_line(std::string_view stored, std::string_view original, uint64_t filetime);
std::vector<RecycleIndexLine> parse_recycle_index(std::string_view text);

}  // namespace platform::detail
