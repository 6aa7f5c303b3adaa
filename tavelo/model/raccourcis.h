#pragma once
// What the installation and the configuration page share: the automatic start value, the
// update folder recorded for the suite, and the folders that receive the shortcuts.
#include <string>
#include <string_view>

namespace tavelo {

inline constexpr std::string_view kCleRun = "Software\\Microsoft\\Windows\\CurrentVersion\\Run";

// The name of the automatic start value: "Quelvo - " and the maker's host.
std::string NomDemarrage();
// Asks once whether the assistant starts with Windows, when the value is absent or empty;
// an existing value is left as it is and nothing is asked.
void DemarrageAutoPropose();
// RépertoireMiseAJour under HKEY_LOCAL_MACHINE (the suite's key unless told otherwise);
// a refused write is not reported, as every registry write of the assistant.
void RepertoireMiseAJourEcrit(std::string_view valeur, std::string_view cle = "Software\\Quelvo\\Quelvo");

// All users' Start-menu programs folder followed by "\Quelvo", created with its parents
// when missing. The caller tests whether it exists.
std::string GroupeQuelvo();
// All users' desktop: the Shell Folders value, else the Windows folder's "desktop" or
// "bureau" sub-folder, else the Windows folder itself.
std::string BureauCommun();

}  // namespace tavelo
