#pragma once
// What the host primitives ask of the simulated machine they serve: its drives and shares
// as machine.ini names them, and the side store of attributes. Implemented in sim/.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "internal.h"

namespace platform::host {

struct Drive {
  char letter = 0;      // upper case
  int type = 3;         // GetDriveType's number
  bool no_media = false;
  std::filesystem::path root;
};

// The drives named in machine.ini, in letter order.
const std::vector<Drive>& machine_drives();
// A drive of the machine or the drive that maps the host's root.
std::optional<Drive> find_drive(char letter);
// find_drive for a path to use: kErrorPathNotFound for no such drive, kErrorNotReady for
// one without a medium.
std::optional<Drive> ready_drive(char letter, uint32_t* error);
// The root a path lies under: its drive as ready_drive gives it, or for a network path the
// host folder that machine.ini's [shares] maps the share to (a remote drive without a
// letter; a relative folder is taken from the machine's root and made when missing).
// kErrorBadPathname for a share the machine does not know.
std::optional<Drive> ready_root(const detail::WindowsPath& path, uint32_t* error);
// The network shares machine.ini maps, as "\\\\server\\share" and the host folder.
std::vector<std::pair<std::string, std::filesystem::path>> machine_shares();

// The read-only, hidden, system and archive attributes kept in the machine's side store for
// an entry that cannot hold them itself (a link, a host without user attributes), by host
// path. Setting fails when the store cannot be locked or written; forgetting is best effort.
std::optional<uint32_t> side_attributes(const std::filesystem::path& path);
bool set_side_attributes(const std::filesystem::path& path, uint32_t attributes);
void forget_side_attributes(const std::filesystem::path& path);

}  // namespace platform::host
