#pragma once
// The boot menu's safe-mode entry in the system drive's boot.ini, and the way back.
#include <optional>
#include <string>
#include <string_view>

#include "modules/fenetre.h"

namespace tavelo {

// The boot loader's file: the system drive followed by "\Boot.ini".
std::string DemarrageFichier();
// The default entry's ARC path of a boot file's bytes: what follows the first "default=" of
// its [boot loader] section, up to the section's end (so keys that follow it come along),
// without the blanks around it; nothing when there is none.
std::optional<std::string> DemarrageDefautTrouve(std::string_view octets);

// Exécuter, code 20: saves the boot file, then sets the menu's waiting time to 8 seconds
// and adds the default system in safe mode with network. The page stays open.
void SansEchecPrepare(Fenetre& f);
// QuelvoInternet, code 20: puts the saved boot file back.
void DemarrageRestaure(Fenetre& f);

}  // namespace tavelo
