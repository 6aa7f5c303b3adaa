#pragma once
// The cleaning marathon of the button superclean (safe mode with network only).
#include "modules/fenetre.h"

namespace tavelo {

// Starts every cleaning and anti-spyware tool there is, one after another with short
// pauses, without waiting for any; CWShredder is fetched again first when the server has a
// newer one. The assistant stays open.
void MarathonLance(Fenetre& f);

}  // namespace tavelo
