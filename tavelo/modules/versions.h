#pragma once
// The version records of the tools the assistant fetches, and their comparison with the
// record on the download server.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "shell/tavelo.h"

namespace tavelo {

// Where each check leaves the server record it fetched.
inline constexpr std::string_view kFicheTemp = "c:\\tavelo\\import\\temp.ini";

// A record's version: a whole number within -32768..32767, blanks around allowed. Nothing
// for an absent value, a text that is not a whole number, or a number out of that range.
std::optional<int16_t> VersionLue(std::string_view texte);

// The outcome of one check. A side without a usable version never makes the server newer:
// the installed tool then counts as current and nothing is fetched or replaced.
struct VersionsComparees {
  std::optional<int16_t> locale;
  std::optional<int16_t> serveur;
  bool ServeurPlusRecent() const { return locale && serveur && *locale < *serveur; }
};

// The version check: the local record's `version` in `section` (`localeAbsente` when the
// record file does not exist), against the server record `ficheServeur` (a path on the
// download server) fetched into temp.ini with "Vérification de la version" / "Vérification
// terminée". When that fetch fails, temp.ini keeps what the previous check left.
VersionsComparees VersionCompare(FMain& f, std::string_view section, std::string_view ficheLocale,
                                 std::string_view ficheServeur, int16_t localeAbsente = 1);

// A program of the download server and its version record, into the update folder under
// the local name: "/" + `serveur` + ".exe" and ".ini" to c:\tavelo\import\`local` + ".exe"
// and ".ini". The program comes first, shown with `pendant` / `apres` (the default texts when
// `pendant` is empty); the record follows with the default texts, and only once the program
// was replaced by a verified copy, so that the local record never names a version the disk
// does not hold. True when the program was replaced.
bool OutilTelecharge(FMain& f, std::string_view serveur, std::string_view local, std::string_view pendant = {},
                     std::string_view apres = {});

// The update installer fetched, and c:\tavelo\Revampo.exe replaced from that fresh copy
// through a copy beside it and one rename: there is never a moment without an installer,
// and a failed download leaves the one there was. True when it was replaced.
bool RevampoInstalle(FMain& f);
// c:\tavelo\Revampo.exe replaced from the copy in the update folder, the same way; false
// (and the installer there untouched) when there is no copy or the rename is refused.
bool RevampoRemplace();

// The update installer's command that replaces `cible` by `source` and starts it again.
std::string RevampoCommande(std::string_view source, std::string_view cible);

}  // namespace tavelo
