#pragma once
// The version records of the tools the assistant fetches, and their comparison with the
// record on the download server. A record from a server is taken only genuine (signed for
// its own name), never below the local record it would replace, and a program only with
// the sha256 of the very record that decided its download.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <forms/forms.h>

#include "transfer/httpftp.h"

#include "model/etat.h"
#include "modules/fenetre.h"

namespace tavelo {

// A record's version: a whole number within -32768..32767, blanks around allowed. Nothing
// for an absent value, a text that is not a whole number, or a number out of that range.
std::optional<int16_t> VersionLue(std::string_view texte);

// A version record as a server published it, proved genuine.
struct Fiche {
  std::string contenu;
  std::optional<int16_t> Version(std::string_view section) const;
  // The sha256 it names for its program; empty when it names none.
  std::string Empreinte(std::string_view section) const;
};

// The status line's texts of one download; `pendant` empty: the default texts.
struct Textes {
  std::string_view pendant = {};
  std::string_view apres = {};
};

// The record at `adresse` (a full address) fetched whole and genuine; nothing otherwise
// (said, or kept in `echec` when there is one).
std::optional<Fiche> FicheTelecharge(forms::Control& message, std::string_view adresse, Textes textes = {},
                                     Echec* echec = nullptr);

// Whether `fiche` may take the place of the local record `ficheLocale`: its version in
// `section` is a whole number, not below the local record's (an absent or damaged local
// record holds nothing back) nor, for the assistant itself, below the running program's.
bool FicheAdmise(const Fiche& fiche, std::string_view section, std::string_view ficheLocale);

// The record in place of the local one `local`, in one rename; false when refused.
bool FicheEcrit(const Fiche& fiche, std::string_view local);

// A record fetched, admitted and put in place of `local`; a record older than the local one
// is refused, and the status line says so. True when `local` was replaced.
bool FicheInstalle(forms::Control& message, std::string_view adresse, std::string_view section, std::string_view local,
                   Textes textes = {});

// The outcome of one check. A side without a usable version never makes the server newer:
// the installed tool then counts as current and nothing is fetched or replaced. `fiche` is
// the record fetched for this very check, which the program must then match.
struct VersionsComparees {
  std::optional<int16_t> locale;
  std::optional<int16_t> serveur;
  std::optional<Fiche> fiche;
  bool ServeurPlusRecent() const { return locale && serveur && *locale < *serveur; }
};

// The server record `ficheServeur` (a path on the download server) fetched for a check, with
// "Vérification de la version" / "Vérification terminée", and left in temp.ini. When it
// cannot be fetched genuine, temp.ini keeps what the previous check left.
std::optional<Fiche> FicheVerifie(forms::Control& message, std::string_view ficheServeur, Echec* echec = nullptr);

// The version check: the local record's `version` in `section` (`localeAbsente` when the
// record file does not exist), against the server record `ficheServeur` (FicheVerifie), or,
// when that fetch fails, against what the previous check left in temp.ini (only genuine
// records are ever written there); `fiche` is then that record.
VersionsComparees VersionCompare(forms::Control& message, std::string_view section, std::string_view ficheLocale,
                                 std::string_view ficheServeur, int16_t localeAbsente = 1);

// A program on a server and its version record: "/" + `nom` + ".exe" checked against
// "/" + `nom` + ".ini", into `dossier` as `local` + ".exe" and ".ini"; the records' section
// is `section`, or `local` in capitals when empty.
struct Programme {
  std::string_view serveur = "download";  // the server's setting
  std::string nom;
  std::string dossier;
  std::string local;
  std::string section = {};
  std::string Section() const;
  std::string FicheLocale() const;
  std::string Fichier() const;
};

// The program fetched and checked against `decidee` (the record that decided the download),
// or against its server record fetched first (with `textesFiche`) when none is given. Its
// record takes the place of the local one only once the program is in place, so the local
// record never names a version the disk does not hold. A record below the local one, or
// without a usable version or a sha256, fetches nothing. True when the program was replaced.
bool ProgrammeTelecharge(forms::Control& message, const Programme& programme, const std::optional<Fiche>& decidee,
                         Textes textesFiche = {}, Textes textesProgramme = {}, Echec* echec = nullptr);

// A program of the download server into the update folder under the local name:
// ProgrammeTelecharge of "/" + `serveur` + ".exe" and ".ini" to c:\tavelo\import\`local`
// + ".exe" and ".ini", the record fetched first with the default texts, the program shown
// with `pendant` / `apres` (the default texts when `pendant` is empty).
bool OutilTelecharge(forms::Control& message, std::string_view serveur, std::string_view local, std::string_view pendant = {},
                     std::string_view apres = {});
// The same against the record `decidee` of a check just made.
bool OutilTelecharge(forms::Control& message, std::string_view serveur, std::string_view local, const Fiche& decidee);

// The update installer fetched, and c:\tavelo\Revampo.exe replaced from that fresh copy
// through a copy beside it and one rename: there is never a moment without an installer,
// and a failed download leaves the one there was. True when it was replaced.
bool RevampoInstalle(forms::Control& message);
// c:\tavelo\Revampo.exe replaced from the copy in the update folder, the same way; false
// (and the installer there untouched) when there is no copy or the rename is refused.
bool RevampoRemplace();

// The update installer's command that replaces `cible` by `source` and starts it again.
std::string RevampoCommande(std::string_view source, std::string_view cible);

}  // namespace tavelo
