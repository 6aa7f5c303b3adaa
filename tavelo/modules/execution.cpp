// Exécuter for Windows Update, Office Update, the about page, the disk clean-up and the
// year-end wallpaper, and the start of a tool that every branch shares.
#include "modules/execution.h"

#include <string>

#include <forms/forms.h>
#include <platform/process.h>
#include <platform/registry.h>

#include "model/etat.h"
#include "modules/aide.h"
#include "transfer/httpftp.h"

namespace tavelo {

namespace {

const char* const kPageOffice = "/search/redir.aspx?AssetID=ES790020331036&Origin=HH010693901036&CTT=5";
const char* const kTexteAPropos =
    "Tavelo est simplement présent afin de vous rappeler les choses à faire et vous offre un mode d'emploi. Tavelo "
    "n'est pas responsable des erreurs éventuelles dans les autres programmes. Tavelo n'est pas responsable de "
    "votre abonnement payant à Norton, Mcafee ou autres.";
const char* const kSansCleanManager =
    "Le programme Clean Manager de Microsoft n'est pas installé sur votre pc ! Vous pouvez corriger cela à l'aide "
    "du cd Microsoft Windows et du panneau de configuration avec l'option Ajout suppression de programme (dans la "
    "zone ajout suppression de composants Windows).";

}  // namespace

bool OutilDemarre(std::string_view commande, std::string_view fichier) {
  if (platform::start_process(commande)) return true;
  forms::MsgBox("Le programme " + std::string(fichier) +
                    " n'a pas pu être démarré ! Vérifiez qu'il est bien installé, puis cliquez à nouveau sur le bouton.",
                forms::vbOKOnly | forms::vbExclamation);
  return false;
}

CompteurAvance::CompteurAvance(std::string_view cle) : cle_(cle), avant_(EtatLit(cle)) { CompteurIncremente(cle); }

CompteurAvance::CompteurAvance(std::string_view sousCle, std::string_view nom)
    : sousCle_(sousCle), cle_(nom), avant_(RegistreLit(platform::RegRoot::LocalMachine, sousCle, nom)) {
  CompteurRegistreIncremente(sousCle, nom);
}

void CompteurAvance::Annule() const {
  if (sousCle_.empty()) {
    EtatEcrit(cle_, avant_ == "unknown" ? std::string() : avant_.texte());
    return;
  }
  if (!avant_.estVide()) {
    RegistreEcrit(platform::RegRoot::LocalMachine, sousCle_, cle_, avant_);
    return;
  }
  // A value that was not there goes again.
  platform::RegKey cle;
  if (platform::reg_open_key(platform::RegRoot::LocalMachine, sousCle_, platform::kKeyAllAccess0x3F, cle) == 0)
    (void)cle.delete_value(cle_);  // an undo that cannot be done leaves the value the user saw
}

void ModuleTermine(Fenetre& f) {
  EtatEcrit("LastExec", "OK");
  f.QuitteAssistant();
}

void WindowsMetAJour(Fenetre& f) {
  const CompteurAvance compteur("Wexec");
  // Older systems have wupdmgr, newer ones wuapp; a system with both gets both.
  for (const char* programme : {"wupdmgr.exe", "wuapp.exe"}) {
    const std::string chemin = SystemeRep() + programme;
    if (FichierExiste(chemin) && !OutilDemarre(chemin, chemin)) {
      compteur.Annule();
      return;
    }
  }
  ModuleTermine(f);
}

void OfficeMetAJour(Fenetre& f) {
  const CompteurAvance compteur("Oexec");
  const std::string wuapp = SystemeRep() + "wuapp.exe";
  if (FichierExiste(wuapp)) {
    if (!OutilDemarre(wuapp, wuapp)) {
      compteur.Annule();
      return;
    }
  } else {
    PageOuvre(ServeurAdresse("office", kPageOffice));
  }
  ModuleTermine(f);
}

void AProposMontre(Fenetre& f) {
  EtatEcrit("about", "lu");
  f.Label10->set_caption(kTexteAPropos);
  f.menu->set_visible(true);
  f.Faire->set_visible(false);
  f.Quitter->set_visible(true);
}

void DisqueNettoie(Fenetre& f) {
  // The next start deletes wininit.ini, unless something else already waits for deletion.
  const std::string wininit = WindowsRep() + "wininit.ini";
  if (FichierExiste(wininit) && EtatLit("delete") == "unknown") EtatEcrit("delete", wininit);

  bool trouve = false;
  for (const char* programme : {"cleanmgr.exe", "system32\\cleanmgr.exe"}) {
    const std::string chemin = WindowsRep() + programme;
    if (!FichierExiste(chemin)) continue;
    if (!OutilDemarre(chemin + " /sagerun:1", chemin)) return;
    CompteurIncremente("CWexec");
    trouve = true;
    break;
  }
  if (!trouve) forms::MsgBox(kSansCleanManager);
  ModuleTermine(f);
}

void FondNoelPose(Fenetre& f) {
  CheminCree(kImagesRep);
  (void)Telecharge(*f.message, ServeurAdresse("download", "/images/fond/noel.bmp"), kFondNoel);  // an old picture will do
  forms::DoEvents();
  (void)platform::start_process(kFondNoelPose);  // a greeting, nothing waits on it
  f.QuitteAssistant();
}

}  // namespace tavelo
