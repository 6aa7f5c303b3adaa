#pragma once
// The hand-over of the assistant to the update installer when a newer copy waits in the
// update folder.
#include <cstdint>
#include <string>

#include <forms/forms.h>

namespace tavelo {

// Major, minor and revision written one after the other and read as a 16-bit whole
// number: 4.0.12 gives 4012, 4.1.0 gives 410.
int16_t VersionJointe(int majeure, int mineure, int revision);
// The running program's joined version.
int16_t VersionJointe();

// The command that makes the update installer replace the assistant by the waiting copy.
std::string CommandeRemplacement();

// When c:\tavelo\import\tavelo.exe waits with a record newer than the running program
// (and the update installer is there), unloads the window, starts the hand-over and ends
// the process. Otherwise returns.
void MiseAJourImportVerifie(forms::Form& fenetre);

}  // namespace tavelo
