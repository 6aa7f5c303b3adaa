#pragma once
// The two buttons beside Exécuter: QuelvoInternet opens the page's instructions on the help
// site, Internet carries the page's second action (a vendor's page, a tool, the hand-over
// to the installed copy).
#include <string_view>

#include "modules/fenetre.h"

namespace tavelo {

// A web page through the shell's "open": nothing waits for it and its result is not used.
void PageOuvre(std::string_view adresse);

// QuelvoInternet of the codes that have an instructions page (the restore of code 20 and
// the return of 501 to module 5 aside): opens it; any other code does nothing.
void ModeEmploiOuvre(int code);
// Code 501: Spybot's instructions, and the next Exécuter runs module 5 from the start.
void SpybotModeEmploiOuvre(Fenetre& f);

// Internet of the codes whose second action is a web page: opens it; any other code does
// nothing.
void SiteOuvre(int code);
// Codes 102 and 103: Ad-Aware SE of that drive, else its installer (fetched when missing
// from the update folder); then the end.
[[noreturn]] void AdAwareSEDemarre(Fenetre& f, bool lecteurD);
// Codes 1002 and 1003: Ad-Aware 6 of that drive when it is there; then the end.
[[noreturn]] void AdAware6Demarre(Fenetre& f, bool lecteurD);
// Code 105: Spybot of drive C:, else of drive D:, when one is there; then the end.
[[noreturn]] void SpybotInstalleDemarre(Fenetre& f);
// Code 8: the backup wizard, and Windows' backup centre on Vista.
void SauvegardeOuvre();
// Code 12: prepares the disk clean-up's stored selection 1.
void DisqueNettoyagePrepare();
// Codes intro and vista, once installed: the first page of the installed copy, which the
// update installer starts in place of this one. Without a connection type nothing happens
// but a message.
void InstalleeDemarre(Fenetre& f);

}  // namespace tavelo
