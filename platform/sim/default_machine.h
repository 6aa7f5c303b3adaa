#pragma once
// What a new default machine holds besides machine.ini: the folders and registry values of
// a used Windows XP PC, so that a first run has a profile, temporary folders and a cache.

namespace platform::detail {

// Creates the layout on the machine just loaded; what already exists is kept.
void create_default_layout();

}  // namespace platform::detail
