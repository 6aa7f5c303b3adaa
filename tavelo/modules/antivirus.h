#pragma once
// Exécuter of the anti-virus module.
#include "modules/fenetre.h"

namespace tavelo {

// Starts the first Symantec or Norton update tool found on C: or D: and ends the assistant;
// otherwise names the anti-virus it recognised, or offers to buy one, on the page it leaves open.
void AntivirusMetAJour(Fenetre& f);

}  // namespace tavelo
