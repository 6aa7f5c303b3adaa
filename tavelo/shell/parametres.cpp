// The configuration page: the connection type, where updates come from without Internet,
// and the automatic start. Every choice is stored at once; there is no cancel.
#include <string>

#include <forms/forms.h>
#include <platform/fs.h>
#include <platform/registry.h>
#include <platform/winpath.h>

#include "ketrolib.h"
#include "model/etat.h"
#include "model/raccourcis.h"
#include "shell/tavelo.h"
#include "transfer/httpftp.h"

namespace tavelo {

namespace {

// A shortcut file of the update folder, fetched when missing (the download's own texts).
void RaccourciAssure(FMain& f, std::string_view nom, std::string_view serveur) {
  if (!FichierExiste(Import(nom))) (void)Telecharge(*f.message, ServeurAdresse("download", serveur), Import(nom));
}

// A copy that replaces what is there; its errors are ignored.
void CopieEcrase(std::string_view source, const std::string& dossier, std::string_view nom) {
  (void)platform::copy_file(source, platform::WinPath(dossier).join(nom).text(), false);
}

// The connection choice of either page: stored, then the mode of this run.
void ConnexionChoisie(FMain& f, int index, bool pageParametres) {
  EtatEcrit("ConNet", index);
  if (index != 0) {
    EtatEcrit("Mode", "0");
    if (pageParametres) {
      for (forms::Control* c : {f.rezol, f.Label13, f.Text1}) c->set_visible(false);
      for (forms::Control* r : f.rezo) r->set_visible(false);
    }
  } else if (pageParametres) {
    f.rezol->set_visible(true);
    for (forms::Control* r : f.rezo) r->set_visible(true);
  }
  f.ModeConnexion = Valeur(std::to_string(index));
}

}  // namespace

void FMain::Command14_Click() {
  for (forms::Control* p : {auto_, Pmenu}) PanneauRange(*p);
  PanneauMontre(*Param);
  for (forms::Control* c : {menu, Precedent, Suivant, Internet, Faire, QuelvoInternet, Quitter, info})
    c->set_visible(false);
  message->set_caption("");
  if (EtatLit("Mode") == "0") rezo[0]->set_value(1);
  const int choix = ModeConnexion == 0 ? 0 : ModeConnexion == 1 ? 1 : 2;
  Option2[choix]->set_value(1);
  Text1->set_text(RegistreLit(platform::RegRoot::LocalMachine, kCleQuelvo, "RépertoireMiseAJour").texte());
}

void FMain::Option1_Click(int index) { ConnexionChoisie(*this, index, false); }
void FMain::Option2_Click(int index) { ConnexionChoisie(*this, index, true); }

void FMain::rezo_Click(int index) {
  EtatEcrit("Mode", index);
  const bool reseau = index != 0;
  if (!reseau) RepertoireMiseAJourEcrit(kRepertoireImport);
  Label13->set_visible(reseau);
  Text1->set_visible(reseau);
}

void FMain::Text1_Change() { RepertoireMiseAJourEcrit(Text1->text()); }

void FMain::Command15_Click() {
  message->set_caption("Apprenez à entretenir votre ordinateur !");
  PanneauRange(*Param);
  PanneauRange(*About);
  PanneauMontre(*Pmenu);
  for (forms::Control* c : {Internet, Faire, QuelvoInternet, menu}) c->set_visible(false);
  Autoquit->set_enabled(false);
  Quitter->set_visible(true);
}

void FMain::Command16_Click() {
  DemarrageAutoPropose();
  RepertoireMiseAJourEcrit(kRepertoireImport);
  const std::string groupe = GroupeQuelvo();
  // Without the installation's shortcut file the copy fails unseen; the other steps still run.
  if (!FichierTrouve(platform::WinPath(groupe).join("Tavelo.lnk").text()))
    (void)platform::copy_file(Import("tavelo.url"), platform::WinPath(groupe).join("tavelo.lnk").text(), false);
  RaccourciAssure(*this, "Débloquez TAVELO.url", "/Débloquez TAVELO.url");
  RaccourciAssure(*this, "Mettre à jour Tavelo.url", "/maj.url");
  CopieEcrase(Import("Débloquez TAVELO.url"), groupe, "Débloquez TAVELO.url");
  CopieEcrase(Import("Mettre à jour Tavelo.url"), groupe, "Mettre à jour Tavelo.lnk");
  const std::string bureau = BureauCommun();
  RaccourciAssure(*this, "tavelo.url", "/tavelo.url");
  CopieEcrase(Import("tavelo.url"), bureau, "tavelo.lnk");
  message->set_caption(
      "Traitement des icônes et du démarrage automatique terminé. Tavelo sera actif tous les débuts de semaine !");
}

void FMain::Command17_Click() {
  if (RegistreLit(platform::RegRoot::LocalMachine, kCleRun, NomDemarrage()).texte() == kCommandeAuto &&
      forms::MsgBox("Désirez-vous que ce programme ne soit plus lancé automatiquement à chaque démarrage de Windows ?",
                    forms::vbQuestion | forms::vbYesNo, "Attention") == forms::vbYes) {
    platform::RegKey cle;
    if (platform::reg_open_key(platform::RegRoot::LocalMachine, kCleRun, platform::kKeyAllAccess0x3F, cle) == 0)
      (void)cle.delete_value(NomDemarrage());  // a refusal is not reported
  }
  for (const char* cle : {"Software\\Quelvo\\Quelvo", "Software\\Quelvo\\Quelvo Soft", "Software\\Quelvo"})
    RepertoireMiseAJourEcrit(kRepertoireImport, cle);
  message->set_caption(
      "Désactivation de Tavelo au démarrage automatique terminée ! Vous pouvez toujours employer Tavelo manuellement, "
      "toutefois, le programme ne viendra plus vous faire des rappels pour nettoyer, entretenir, réparer et "
      "sauvegarder votre pc...");
}

}  // namespace tavelo
