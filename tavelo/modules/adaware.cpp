// The Ad-Aware module: which edition is installed and on which drive, the installer's
// version on the download server, and the start or the offer that follows.
#include <string>

#include "modules/espions.h"
#include "modules/execution.h"
#include "modules/versions.h"
#include "model/texte.h"

namespace tavelo {

namespace {

// The three editions on one drive, and the follow-up codes of that drive's offers.
struct Editions {
  const char* actuelle;
  const char* ancienne;      // SE
  const char* tresAncienne;  // 6
  const char* code;          // current installer
  const char* codeSE;        // the older SE installer, for the very old edition
};
const Editions kLecteurD = {
    "D:\\Program Files\\Lavasoft\\Ad-Aware 2007\\Ad-Aware2007.exe",
    "D:\\Program Files\\Lavasoft\\Ad-Aware SE Personal\\Ad-Aware.exe",
    "d:\\Program Files\\Lavasoft\\Ad-aware 6\\Ad-aware.exe",
    "103",
    "1003",
};
const Editions kLecteurC = {
    "C:\\Program Files\\Lavasoft\\Ad-Aware 2007\\Ad-Aware2007.exe",
    "C:\\Program Files\\Lavasoft\\Ad-Aware SE Personal\\Ad-Aware.exe",
    "C:\\Program Files\\Lavasoft\\Ad-aware 6\\Ad-aware.exe",
    "102",
    "1002",
};

const char* const kProposeLaTelecharger =
    "nous vous proposons dès lors de la télécharger depuis notre site ou depuis celui de l'auteur, puis de "
    "l'installer sur votre pc.";
const char* const kProposeDerniere =
    "nous vous proposons dès lors de télécharger depuis notre site la dernière version, puis de l'installer sur "
    "votre pc.";

// The offers of a newer installer than the edition found: what was found, then the way on.
std::string TexteVersion(const char* trouvee, const char* proposition) {
  const Fragment t[] = {
      {0, trouvee},
      {1, proposition},
      {2, "Cliquez sur Exécuter pour employer la version actuelle."},
      {2,
       "Cliquez sur mode d'emploi pour recevoir de l'aide pour l'installation, imprimez le mode d'emploi puis "
       "cliquez sur télécharger pour commencer le téléchargement."},
      {1, "17563 Ko  ~ 25 minutes avec isdn 64k"},
  };
  return Texte(t);
}

const Fragment kTexteAbsent[] = {
    {0, kPasInstalle},
    {1, kProposeLeTelecharger},
    {2, "Cliquez sur mode d'emploi, imprimez-le, puis suivez les instructions affichées."},
};

}  // namespace

void AdAwareLance(Fenetre& f) {
  // Drive D: wins as soon as it holds any edition.
  const bool surD = LecteurPresent("D") && (FichierExiste(kLecteurD.ancienne) || FichierExiste(kLecteurD.actuelle) ||
                                            FichierExiste(kLecteurD.tresAncienne));
  const Editions& e = surD ? kLecteurD : kLecteurC;

  if (VerificationVoulue(f, FichierExiste(e.actuelle)) &&
      VersionCompare(*f.message, "AAWSEPERSONAL", Import("aawsepersonal.ini"), "/aawsepersonal.ini")
          .ServeurPlusRecent()) {
    OffreVersionMontre(f, TexteVersion(kNouvelleVersion, kProposeLaTelecharger), e.code,
                       "Nouvelle version détectée. Lisez le mode d'emploi pour installer avant de télécharger");
    return;
  }

  if (FichierExiste(e.actuelle)) {
    const CompteurAvance compteur("Aexec");
    if (!OutilDemarre(e.actuelle, e.actuelle)) {
      compteur.Annule();
      return;
    }
    ModuleTermine(f);
  }
  if (FichierExiste(e.ancienne)) {
    OffreVersionMontre(f, TexteVersion("Une ancienne version de ce programme a été détectée...", kProposeDerniere),
                       e.code, "Nouvelle version détectée");
  } else if (FichierExiste(e.tresAncienne)) {
    OffreVersionMontre(f,
                       TexteVersion("Une très ancienne version de ce programme a été détectée...", kProposeDerniere),
                       e.codeSE, "Nouvelle version détectée");
  } else {
    OffreInstallationMontre(f, Texte(kTexteAbsent), "Adaware by Lavasoft", e.code);
  }
}

}  // namespace tavelo
