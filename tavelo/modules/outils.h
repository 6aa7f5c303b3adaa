#pragma once
// Exécuter for the tools fetched from the download server: the cleaner (1) and its
// installation (101), CWShredder (11), and the Ad-Aware (102, 103, 1002, 1003) and Spybot
// (105) installers that their modules offer.
#include "modules/fenetre.h"

namespace tavelo {

// Module 1: with a permanent connection and a newer cleaner on the server, the new cleaner
// is handed to the update installer; otherwise the installed cleaner starts, or the page
// offers its download (follow-up 101).
void CleanLance(Fenetre& f);
// 101: the cleaner fetched and installed through the update installer.
void CleanInstalle(Fenetre& f);
// 11: CWShredder, fetched again when the server has a newer one, then started.
void CWShredderLance(Fenetre& f);
// 102 and 103: the current Ad-Aware installer, refused before Windows 2000.
void AdAwareTelecharge(Fenetre& f);
// 1002 and 1003: the older Ad-Aware SE installer, for any Windows.
void AdAwareSETelecharge(Fenetre& f);
// 105: the Spybot installer, refused before Windows 2000.
void SpybotTelecharge(Fenetre& f);

}  // namespace tavelo
