// The version records shared by the modules that fetch a tool, and the fetch of a program
// against its record.
#include "modules/versions.h"

#include <charconv>
#include <string>

#include <platform/events.h>
#include <platform/fs.h>
#include <platform/profile.h>
#include <platform/text.h>
#include <platform/winpath.h>

#include "model/etat.h"
#include "transfer/httpftp.h"
#include "modules/miseajour.h"

namespace tavelo {

namespace {

constexpr std::string_view kFicheSansVersion =
    "Téléchargement refusé : la fiche de version ne donne pas de version valable.";
constexpr std::string_view kFicheSansEmpreinte =
    "Téléchargement refusé : la fiche de version ne donne pas l'empreinte du programme.";

// Why a record may not replace the local one; empty when it may.
std::string_view FicheRefus(const Fiche& fiche, std::string_view section, std::string_view ficheLocale) {
  const std::optional<int16_t> version = fiche.Version(section);
  if (!version) return kFicheSansVersion;
  if (FichierExiste(ficheLocale)) {
    const std::optional<int16_t> locale = VersionLue(IniLit(section, "version", ficheLocale));
    if (locale && *version < *locale) return kTexteVersionAncienne;
  }
  // The running assistant is never replaced by an older one, whatever the update folder says.
  if (platform::ansi_iequals(section, "TAVELO") && *version < VersionJointe()) return kTexteVersionAncienne;
  return {};
}

// What the previous check left in temp.ini (where only a genuine record is ever written), as
// the record of a check whose own fetch failed.
std::optional<Fiche> FicheLaissee(std::string_view section) {
  if (!FichierExiste(kFicheTemp)) return std::nullopt;
  std::string contenu = "[" + std::string(section) + "]\r\nversion=" + IniLit(section, "version", kFicheTemp) + "\r\n";
  if (const std::string sha = IniLit(section, "sha256", kFicheTemp); sha != "unknown")
    contenu += "sha256=" + sha + "\r\n";
  return Fiche{contenu};
}

}  // namespace

std::optional<int16_t> VersionLue(std::string_view texte) {
  texte = platform::trim_left(platform::trim_right(texte, " \t"), " \t");
  if (!texte.empty() && texte.front() == '+') texte.remove_prefix(1);
  if (texte.empty()) return std::nullopt;
  int16_t valeur = 0;
  const auto [fin, erreur] = std::from_chars(texte.data(), texte.data() + texte.size(), valeur);
  if (erreur != std::errc() || fin != texte.data() + texte.size()) return std::nullopt;
  return valeur;
}

std::optional<int16_t> Fiche::Version(std::string_view section) const {
  const std::optional<std::string> texte = platform::profile_value(contenu, section, "version");
  return texte ? VersionLue(*texte) : std::nullopt;
}

std::string Fiche::Empreinte(std::string_view section) const {
  return platform::profile_value(contenu, section, "sha256").value_or(std::string());
}

std::optional<Fiche> FicheTelecharge(forms::Control& message, std::string_view adresse, Textes textes, Echec* echec) {
  Issue issue = Issue::Remplace;
  std::optional<std::string> contenu = TelechargeTexte(message, adresse, textes.pendant, textes.apres, !echec, &issue);
  if (!contenu) {
    if (echec) echec->Note(issue, NomDansAdresse(adresse));
    return std::nullopt;
  }
  return Fiche{std::move(*contenu)};
}

bool FicheAdmise(const Fiche& fiche, std::string_view section, std::string_view ficheLocale) {
  return FicheRefus(fiche, section, ficheLocale).empty();
}

bool FicheEcrit(const Fiche& fiche, std::string_view local) {
  std::optional<platform::StagedFile> fichier = platform::StagedFile::create(local);
  return fichier && fichier->write(fiche.contenu) && fichier->keep();
}

bool FicheInstalle(forms::Control& message, std::string_view adresse, std::string_view section, std::string_view local,
                   Textes textes) {
  const std::optional<Fiche> fiche = FicheTelecharge(message, adresse, textes);
  if (!fiche) return false;
  if (const std::string_view refus = FicheRefus(*fiche, section, local); !refus.empty()) {
    message.set_caption(std::string(refus));
    return false;
  }
  return FicheEcrit(*fiche, local);
}

std::optional<Fiche> FicheVerifie(forms::Control& message, std::string_view ficheServeur, Echec* echec) {
  std::optional<Fiche> fiche = FicheTelecharge(message, ServeurAdresse("download", ficheServeur),
                                               {"Vérification de la version", "Vérification terminée"}, echec);
  // temp.ini is where the check leaves what it read; the decision is taken on the bytes in hand.
  if (fiche) (void)FicheEcrit(*fiche, kFicheTemp);
  return fiche;
}

VersionsComparees VersionCompare(forms::Control& message, std::string_view section, std::string_view ficheLocale,
                                 std::string_view ficheServeur, int16_t localeAbsente) {
  VersionsComparees versions;
  versions.locale = localeAbsente;
  if (FichierExiste(ficheLocale)) versions.locale = VersionLue(IniLit(section, "version", ficheLocale));
  versions.fiche = FicheVerifie(message, ficheServeur);
  // A fetch that failed compares with what the previous check left; a program is then held to
  // that record all the same.
  if (!versions.fiche) versions.fiche = FicheLaissee(section);
  if (versions.fiche) versions.serveur = versions.fiche->Version(section);
  return versions;
}

std::string Programme::Section() const { return section.empty() ? platform::ansi_upper(local) : section; }
std::string Programme::FicheLocale() const { return platform::WinPath(dossier).join(local + ".ini").text(); }
std::string Programme::Fichier() const { return platform::WinPath(dossier).join(local + ".exe").text(); }

bool ProgrammeTelecharge(forms::Control& message, const Programme& programme, const std::optional<Fiche>& decidee,
                         Textes textesFiche, Textes textesProgramme, Echec* echec) {
  const std::string depuis = "/" + programme.nom;
  std::optional<Fiche> fiche = decidee;
  if (!fiche) fiche = FicheTelecharge(message, ServeurAdresse(programme.serveur, depuis + ".ini"), textesFiche, echec);
  if (!fiche) return false;
  const std::string section = programme.Section();
  const std::string adresse = ServeurAdresse(programme.serveur, depuis + ".exe");
  // A program its record refuses is not fetched; the journal says why.
  const auto refuse = [&](std::string_view texte, Issue issue) {
    message.set_caption(std::string(texte));
    platform::record(platform::download_event(adresse, programme.Fichier(), 0,
                                              issue == Issue::Ancienne ? "older version" : "refused"));
    return echec && echec->Note(issue, programme.nom + ".ini");
  };
  if (const std::string_view refus = FicheRefus(*fiche, section, programme.FicheLocale()); !refus.empty())
    return refuse(refus, refus == kTexteVersionAncienne ? Issue::Ancienne : Issue::NonAuthentique);
  const std::string empreinte = fiche->Empreinte(section);
  if (empreinte.empty()) return refuse(kFicheSansEmpreinte, Issue::NonAuthentique);
  const Issue issue = TelechargeIssue(message, adresse, programme.Fichier(), textesProgramme.pendant, textesProgramme.apres,
                                      {empreinte, !echec});
  if (issue != Issue::Remplace) return echec && echec->Note(issue, programme.nom + ".exe");
  (void)FicheEcrit(*fiche, programme.FicheLocale());  // a record that cannot be written: fetched again later
  return true;
}

bool OutilTelecharge(forms::Control& message, std::string_view serveur, std::string_view local, std::string_view pendant,
                     std::string_view apres) {
  const Programme programme{"download", std::string(serveur), std::string(kImportRep), std::string(local)};
  return ProgrammeTelecharge(message, programme, std::nullopt, {}, {pendant, apres});
}

bool OutilTelecharge(forms::Control& message, std::string_view serveur, std::string_view local, const Fiche& decidee) {
  const Programme programme{"download", std::string(serveur), std::string(kImportRep), std::string(local)};
  return ProgrammeTelecharge(message, programme, decidee);
}

bool RevampoInstalle(forms::Control& message) { return OutilTelecharge(message, "revampo", "revampo") && RevampoRemplace(); }

bool RevampoRemplace() {
  const std::string frais = std::string(kImportRep) + "\\revampo.exe";
  const std::optional<std::string> copie = platform::copy_file_beside(frais, kRevampoExe);
  if (!copie) return false;
  if (platform::move_file_replacing(*copie, kRevampoExe)) return true;
  (void)platform::delete_file(*copie);  // a refused rename leaves no stray copy behind
  return false;
}

std::string RevampoCommande(std::string_view source, std::string_view cible) {
  return std::string(kRevampoExe) + " \"" + std::string(source) + "\" \"" + std::string(cible) + "\"";
}

}  // namespace tavelo
