#pragma once
// What a new default machine holds besides machine.ini: the folders and registry values of
// a used Windows XP PC, so that a first run has a profile, temporary folders and a cache.

#include <string>
#include <vector>

namespace platform::detail {

// Creates the layout on the machine just loaded; what already exists is kept. Returns the
// folders and registry keys or values it could not make.
[[nodiscard]] std::vector<std::string> create_default_layout();

}  // namespace platform::detail
