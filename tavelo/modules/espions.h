#pragma once
// Exécuter of the two anti-spyware modules, Ad-Aware and Spybot, and what their pages share.
#include <string>
#include <string_view>

#include "modules/fenetre.h"

namespace tavelo {

// The author named on the Spybot pages.
inline constexpr std::string_view kAuteurSpybot = "Patrick M. Kolla";

// Module 2: starts the current Ad-Aware of drive D: or C: and ends the assistant, or turns the
// page into the offer of a newer installer (codes 102, 103, 1002, 1003).
void AdAwareLance(Fenetre& f);

// Module 5: the version check and Spybot's own definitions update, then the start page
// (codes 501, 502); or the offer of its installer (code 105).
void SpybotMetAJour(Fenetre& f);
// Codes 501 and 502: starts Spybot from drive C: or D: and ends the assistant.
void SpybotDemarre(Fenetre& f);

// Whether Exécuter asks the download server for a newer installer: never without Internet
// when the tool is there, on dial-up only when the user agrees, otherwise always.
bool VerificationVoulue(Fenetre& f, bool outilPresent);

// The two shapes of a download offer. Both give the page `texte`, Faire "Télécharger", the
// installation guide on QuelvoInternet, the red line `message` and the follow-up `code`.
// A newer version also puts the connection tip on Faire and the installed version's
// "Exécuter" on Internet; a missing tool titles the page `titre` instead.
void OffreVersionMontre(Fenetre& f, const std::string& texte, std::string_view code, std::string_view message);
void OffreInstallationMontre(Fenetre& f, const std::string& texte, std::string_view titre, std::string_view code);

// Fragments the offers of both tools share.
inline constexpr const char* kNouvelleVersion = "Une nouvelle version de ce programme a été détectée...";
inline constexpr const char* kPasInstalle =
    "Etant donné le fait que ce programme n'est pas installé sur votre pc, nous ne pouvons pas l'utiliser...";
inline constexpr const char* kProposeLeTelecharger =
    "nous vous proposons dès lors de le télécharger depuis notre site ou depuis celui de l'auteur, puis de "
    "l'installer sur votre pc.";

}  // namespace tavelo
