#pragma once
// What the host sources of the simulated machine share among themselves.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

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

}  // namespace platform::host
