#include "model/raccourcis.h"

#include <forms/forms.h>
#include <platform/winpath.h>

#include "ketrolib.h"
#include "model/etat.h"

namespace tavelo {

namespace {

constexpr std::string_view kShellFolders = "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";

// A Shell Folders value; empty when absent, empty or "unknown".
std::string DossierCommun(std::string_view nom) {
  std::string dossier = RegistreLit(platform::RegRoot::LocalMachine, kShellFolders, nom).texte();
  return dossier == "unknown" ? std::string() : dossier;
}

}  // namespace

std::string NomDemarrage() { return "Quelvo - " + ServeurHote("maker"); }

void DemarrageAutoPropose() {
  if (!RegistreLit(platform::RegRoot::LocalMachine, kCleRun, NomDemarrage()).texte().empty()) return;
  if (forms::MsgBox("Désirez-vous que ce programme soit lancé automatiquement à chaque démarrage de Windows ?",
                    forms::vbQuestion | forms::vbYesNo, "Attention") == forms::vbYes)
    (void)RegistreEcrit(platform::RegRoot::LocalMachine, kCleRun, NomDemarrage(), std::string(kCommandeAuto));
}

void RepertoireMiseAJourEcrit(std::string_view valeur, std::string_view cle) {
  (void)RegistreEcrit(platform::RegRoot::LocalMachine, cle, "RépertoireMiseAJour", std::string(valeur));
}

std::string GroupeQuelvo() {
  std::string programmes = DossierCommun("Common Programs");
  if (programmes.empty()) programmes = WindowsRep() + "menu démarrer\\programmes";
  const std::string groupe = platform::WinPath(programmes).join("Quelvo").text();
  if (!DossierExiste(groupe)) CheminCree(groupe);
  return groupe;
}

std::string BureauCommun() {
  std::string bureau = DossierCommun("Common Desktop");
  if (!bureau.empty()) return bureau;
  for (const char* sous : {"desktop", "bureau"})
    if (DossierExiste(WindowsRep() + sous)) return WindowsRep() + sous;
  return WindowsRep();
}

}  // namespace tavelo
