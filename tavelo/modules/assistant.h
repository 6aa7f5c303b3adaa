#pragma once
// Module 6: the assistant brought up to the download server's version.
#include "modules/fenetre.h"

namespace tavelo {

// Compares the running version with the server's record; when the server's is newer,
// fetches the suite's files into the update folder, refreshes the update installer and
// the Start-menu shortcuts, and hands the assistant over to the update installer.
void AssistantMetAJour(Fenetre& f);

}  // namespace tavelo
