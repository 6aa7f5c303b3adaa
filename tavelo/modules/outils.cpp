// The branches of Exécuter that fetch a tool from the download server before they start it.
// A tool's local record always follows its program (OutilTelecharge), and a record without a
// usable version never makes the server's copy newer.
#include "modules/outils.h"

#include <string>
#include <string_view>

#include <forms/forms.h>
#include <platform/fs.h>
#include <platform/text.h>

#include "modules/execution.h"
#include "modules/versions.h"
#include "model/versionwindows.h"
#include "model/etat.h"
#include "model/texte.h"

namespace tavelo {

namespace {

const char* const kAstuceConnexion = "Attention, pour mettre à jour ce programme vous devez vous connecter à Internet...";
const char* const kInstallation = "Installation du programme";
// The programs fetched into the update folder.
std::string CleanNouveau() { return Import("clean.exe"); }
std::string CWShredder() { return Import("cwshredder.exe"); }
std::string AdAware() { return Import("aawsepersonal.exe"); }
std::string Spybot() { return Import("spybots.exe"); }

const Fragment kOffreClean[] = {
    {0, "Etant donné le fait que ce programme n'est pas installé sur votre pc, nous ne pouvons pas l'utiliser..."},
    {1, "nous vous proposons dès lors de le télécharger depuis notre site."},
    {1, "144 Ko - de 30 secondes avec isdn 64k"},
    {2, "Cliquez sur Exécuter pour commencer le téléchargement."},
};

// The cleaner's starts are counted in the registry, where the statistics read them.
CompteurAvance CompteurClean() { return CompteurAvance(kCleQuelvo, "Clean"); }

// The new cleaner handed to the update installer, which replaces the installed one and
// starts it; false (nothing counted) when the installer did not start.
bool CleanRemet(const CompteurAvance& compteur) {
  if (OutilDemarre(RevampoCommande(CleanNouveau(), kCleanExe), kRevampoExe)) return true;
  compteur.Annule();
  return false;
}

// The newest installers need Windows 2000 or later.
bool WindowsRecent() {
  const std::string version = VersionWindows();
  return version.starts_with("XP") || version.starts_with("20") || version == "VISTA";
}

// An installer the administrator left in the update folder (its one-use marker beside it)
// is taken as it is; the server's record still replaces the local one (when not older), so
// that the next check finds the tool current. Otherwise the record, then the installer
// checked against it, are fetched.
void InstallateurPrepare(Fenetre& f, std::string_view nom, std::string_view pendant = {}, std::string_view apres = {}) {
  const std::string marqueur = std::string(kImportRep) + "\\" + std::string(nom) + ".set";
  if (FichierExiste(marqueur)) {
    (void)FicheInstalle(*f.message, ServeurAdresse("download", "/" + std::string(nom) + ".ini"), platform::ansi_upper(nom),
                        Import(std::string(nom) + ".ini"));  // a failure keeps the local record
    (void)platform::delete_file(marqueur);  // one use; a marker that stays only skips the next download too
  } else {
    (void)OutilTelecharge(*f.message, nom, nom, pendant, apres);  // a failure leaves the installer there was, if any
  }
}

// A download branch's end: its counter, the installer, and the assistant ends. An installer
// that does not start is said and not counted; the assistant stays open.
void InstallateurLance(Fenetre& f, std::string_view compteur, const std::string& installateur) {
  const CompteurAvance avance(compteur);
  if (!OutilDemarre(installateur, installateur)) {
    avance.Annule();
    return;
  }
  f.QuitteAssistant();
}

// The version check of a tool of the download server, and its program fetched when the
// server has a newer one, against the very record that said so. True when it was replaced.
bool NouveauTelecharge(Fenetre& f, std::string_view section, std::string_view nom) {
  const std::string fiche = std::string(nom) + ".ini";
  const VersionsComparees versions = VersionCompare(*f.message, section, Import(fiche), "/" + fiche);
  return versions.ServeurPlusRecent() && OutilTelecharge(*f.message, nom, nom, *versions.fiche);
}

}  // namespace

void CleanLance(Fenetre& f) {
  // Only a permanent connection checks for a newer cleaner.
  if (!(f.ModeConnexion == 0) && !(f.ModeConnexion == 1) && NouveauTelecharge(f, "CLEAN", "clean")) {
    // The assistant's own new files wait in the update folder for its next start.
    (void)OutilTelecharge(*f.message, "tavelo", "tavelo");  // fetched again by a later check when it fails
    (void)RevampoInstalle(*f.message);                      // a failure keeps the installer there was
    f.message->set_caption(kInstallation);
    if (!CleanRemet(CompteurClean())) return;
    ModuleTermine(f);
  }
  if (FichierExiste(kCleanExe)) {
    const CompteurAvance compteur = CompteurClean();
    if (!OutilDemarre(kCleanExe, kCleanExe)) {
      compteur.Annule();
      return;
    }
    ModuleTermine(f);
  }
  f.NomProg->set_caption("Télécharger le programme Clean");
  f.Propositiontext->set_caption(Texte(kOffreClean));
  f.CodeModule = "101";
  f.Faire->set_tooltip(kAstuceConnexion);
  f.Internet->set_tooltip("");
  EtatEcrit("LastExec", "OK");
}

void CleanInstalle(Fenetre& f) {
  // Nothing to install when the cleaner did not come: the page stays for another try.
  if (!OutilTelecharge(*f.message, "clean", "clean")) return;
  forms::DoEvents();
  if (!FichierExiste(kRevampoExe)) (void)RevampoInstalle(*f.message);  // its start below says if none is there
  f.message->set_caption(kInstallation);
  const CompteurAvance compteur("Cexec");
  if (!OutilDemarre(RevampoCommande(CleanNouveau(), kCleanExe), kRevampoExe)) {
    compteur.Annule();
    return;
  }
  f.QuitteAssistant();
}

void CWShredderLance(Fenetre& f) {
  if (NouveauTelecharge(f, "CWSHREDDER", "cwshredder")) f.message->set_caption(kInstallation);
  if (!OutilDemarre(CWShredder(), CWShredder())) return;
  ModuleTermine(f);
}

void AdAwareTelecharge(Fenetre& f) {
  if (!WindowsRecent()) {
    forms::MsgBox(
        "Votre version de Windows n'accepte pas cette nouvelle version d'Ad Aware. Cliquez sur exécuter pour utiliser "
        "la version déjà installée.");
    return;
  }
  forms::DoEvents();
  InstallateurPrepare(f, "aawsepersonal", "Téléchargement en cours: ~ 17 Mb", "Téléchargement terminé");
  forms::DoEvents();
  forms::DoEvents();
  InstallateurLance(f, "Aexec", AdAware());
}

void AdAwareSETelecharge(Fenetre& f) {
  // The SE installer lands under the current installer's name, its record likewise.
  (void)OutilTelecharge(*f.message, "aawsepersonalse", "aawsepersonal");  // else the installer there was starts
  forms::DoEvents();
  InstallateurLance(f, "Aexec", AdAware());
}

void SpybotTelecharge(Fenetre& f) {
  if (!WindowsRecent()) {
    forms::MsgBox(
        "Votre version de Windows n'accepte pas cette nouvelle version de Spybot. Cliquez sur exécuter pour utiliser "
        "la version déjà installée.");
    return;
  }
  InstallateurPrepare(f, "spybots");
  forms::DoEvents();
  forms::DoEvents();
  InstallateurLance(f, "Sexec", Spybot());
}

}  // namespace tavelo
