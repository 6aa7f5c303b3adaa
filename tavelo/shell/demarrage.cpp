// The start-up of the window: counters, the weekly schedule, the installer record, the
// first page, the background and the reminder of the last proposal. Each step ends the
// program, goes on, or (for the page) skips to the background.
#include <string>
#include <string_view>

#include <platform/fs.h>
#include <platform/machine.h>
#include <platform/net.h>
#include <platform/text.h>
#include <platform/winpath.h>

#include "model/versionwindows.h"
#include "modules/versions.h"
#include "model/etat.h"
#include "model/semaine.h"
#include "shell/tavelo.h"
#include "transfer/httpftp.h"
#include "modules/miseajour.h"

namespace tavelo {

namespace {

constexpr std::string_view kTitreFirewall = "Mise à jour de Tavelo, besoin d'aide";

std::string TexteFirewall() {
  return "La procédure suivante est nécessaire pour les utilisateurs possédant un Firewall... Donc, nous allons "
         "ouvrir une demande Internet, afin que vous puissiez autoriser TAVELO dans votre Firewall ! Répondez "
         "TOUJOURS autoriser, car si vous répondez refuser ou bloquer... TAVELO ne pourra pas prendre et "
         "installer les mises à jour des outils. Sur le site " +
         ServeurHote("help") + ", il y a une page \" Débloquez Tavelo ! \"";
}

constexpr std::string_view kTexteBonjour =
    "Bonjour, votre pc a besoin d'un grand nettoyage, pour cela nous vous proposons de faire un CLEAN, puis un AD "
    "AWARE et enfin, un SPYBOTS... pour ce faire, suivez les instructions et re-ouvrez Tavelo après Clean... et "
    "re-ouvrez Tavelo après Ad Aware...";

// The module buttons of the group menu that the reminder hides, and the button of each
// proposed module it shows in red.
constexpr ControleDe kBoutonsRappel[] = {
    &FMain::Command8,  &FMain::Command7,  &FMain::Command9,  &FMain::Command10, &FMain::Command1,
    &FMain::Command3,  &FMain::Command5,  &FMain::Command11, &FMain::Command12, &FMain::Command21,
    &FMain::Command22, &FMain::Command23, &FMain::Command24, &FMain::LireRep,   &FMain::BtnSafeMode};
constexpr ControleDe kBoutonProposition[] = {&FMain::Command1, &FMain::Command3, &FMain::Command7, &FMain::Command8,
                                             &FMain::Command5, &FMain::Command9, &FMain::Command10};
constexpr int32_t kRouge = 0x000000FF;

bool Absent(const std::string& valeur) { return valeur == "unknown"; }

// A stored week, count or version read with the 16-bit rule: a hand-edited text that is
// not a number counts as 0, a number beyond 32767 as 32767.
int16_t Entier(const std::string& texte) { return Valeur(texte).entier(); }

void EntierEcrit(std::string_view cle, int valeur) { EtatEcrit(cle, Valeur(static_cast<int32_t>(valeur)).entier()); }

bool DepuisTavelo() { return platform::ansi_lower(forms::App().Path) == kTaveloRep; }

// All users' desktop; on a system without that value, the Windows folder's "desktop" or
// "bureau" folder as the system names it.
std::string BureauRep() {
  const std::string commun =
      RegistreLit(platform::RegRoot::LocalMachine, "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders",
                  "Common Desktop")
          .texte();
  if (!commun.empty()) return commun;
  std::string bureau = WindowsRep();
  if (DossierExiste(bureau + "desktop")) bureau += "desktop";
  if (DossierExiste(bureau + "bureau")) bureau = WindowsRep() + "bureau";
  return bureau;
}

std::string RaccourciBureau() { return platform::WinPath(BureauRep()).join("Débloquez TAVELO.url").text(); }

// A shortcut on the desktop is a courtesy: neither its copy nor its removal may stop the start.
void RaccourciPose() { (void)platform::copy_file(ImportMaj("Débloquez TAVELO.url"), RaccourciBureau(), false); }
void RaccourciRetire() { (void)platform::delete_file(RaccourciBureau()); }

// The first Internet request of a version: makes a firewall ask the user.
void FicheRevampoTelecharge(FMain& f) {
  forms::MsgBox(TexteFirewall(), forms::vbInformation | forms::vbOKOnly, kTitreFirewall);
  if (!DossierExiste(kImportRep)) CheminCree(kImportRep);
  // The request itself is the point; an older record than the local one is refused there.
  (void)FicheInstalle(*f.message, ServeurAdresse("download", "/revampo.ini"), "REVAMPO", ImportMaj("revampo.ini"));
}

// Step 1.
void InstanceUniqueVerifie() {
  if (forms::App().PrevInstance) forms::End();
}

// Step 3: the start counter; an installed copy may hand over to a newer one here.
void CompteurDemarrage(FMain& f) {
  const std::string compteur = EtatLit("Compteur");
  int compte = 0;
  if (Absent(compteur)) {
    if (!DossierExiste(kTaveloRep)) CheminCree(kTaveloRep);
  } else {
    compte = Entier(compteur);
    const int demarrage = platform::clean_boot();
    if (demarrage != 1 && demarrage != 2) {
      const std::string connexion = EtatLit("Connet");
      if (connexion == "1" || connexion == "2") MiseAJourImportVerifie(f);
    }
  }
  EntierEcrit("Compteur", compte + 1);
}

// Step 4: the stored week is kept at most one week behind today, so that a computer off for
// weeks gets one catch-up proposal, and a new year starts again from the week before.
void SemaineBorne() {
  const int courante = SemaineCourante();
  const std::string semaine = EtatLit("Semaine");
  if (Absent(semaine)) {
    EntierEcrit("Semaine", courante - 1);
    return;
  }
  int stockee = Entier(semaine);
  if (stockee < courante - 1) {
    stockee = courante - 1;
    EntierEcrit("Semaine", stockee);
  }
  if (stockee > courante) EntierEcrit("Semaine", courante - 1);
}

// Step 5: the connection mode of this run, and the installer record fetched once per
// version (unless the installation was staged beforehand).
void ConnexionEtFicheInstalleur(FMain& f) {
  const std::string version = EtatLit("Version");
  f.ModeConnexion = Valeur(EtatLit("Connet"));
  if (f.ModeConnexion == 2 && !ConnexionPresente()) f.ModeConnexion = Valeur(int16_t{1});

  if (FichierExiste(kMarqueurPrepare)) {
    (void)platform::delete_file(kMarqueurPrepare);  // one use; a failure only asks again next time
    f.ImportPrepare = true;
    return;
  }
  const int16_t courante = VersionJointe();
  int16_t stockee = Absent(version) ? 0 : Entier(version);
  if (Absent(version)) {
    RaccourciPose();
    FicheRevampoTelecharge(f);
    EntierEcrit("Version", courante);
    stockee = courante;
    RaccourciRetire();
  }
  if (stockee < courante) {
    RaccourciPose();
    if (!(f.ModeConnexion == 0)) {
      FicheRevampoTelecharge(f);
      if (DepuisTavelo()) EntierEcrit("Version", courante);
      RaccourciRetire();
    }
  }
}

// The installation page of a copy that is not installed (or the completion page).
void PageInstallationPrepare(FMain& f) {
  f.PanneauMontre(*f.Intro);
  f.Precedent->set_visible(false);
  f.Suivant->set_visible(false);
  f.Internet->set_visible(false);
  f.CodeModule = "intro";
  f.Faire->set_caption("Installer");
  f.message->set_caption("Voulez-vous installer cet outil ?");
  f.QuelvoInternet->set_visible(true);
  f.QuelvoInternet->set_enabled(true);
  f.QuelvoInternet->set_caption("Mode emploi");
  f.info->set_visible(false);
}

void PageCompletionPrepare(FMain& f) {
  PageInstallationPrepare(f);
  f.intro2->set_caption(
      "Maleureusement, un problème est survenu lors de l'installation. Windows Vista en est la cause... Il faut "
      "donc refaire la fin de l'installation (Activer le démarrage automatique et créer les icônes).");
  f.CodeModule = "vista";
  f.Faire->set_caption("Compléter l'installation");
  f.message->set_caption("Voulez-vous terminer l'installation de cet outil ?");
}

// The installer ran from a folder of its own and left it in `delete`: its tavelo.exe goes,
// unless it is the installed copy itself, and the new user is greeted once. The value may
// name the folder (what the installation stores) or the program in it.
void InstalleurEfface(const std::string& valeur) {
  const platform::WinPath donne(valeur);
  const bool programme = platform::ansi_upper(platform::ansi_right(valeur, 10)) == "TAVELO.EXE";
  const platform::WinPath dossier = programme ? donne.parent() : donne;
  if (platform::ansi_upper(dossier.without_separator().text()) == platform::ansi_upper(kTaveloRep)) return;
  if (!programme && !DossierExiste(dossier.text())) return;
  const std::string installeur = programme ? donne.text() : dossier.join("tavelo.exe").text();
  if (FichierTrouve(installeur)) (void)platform::delete_file(installeur);  // a left-over copy is harmless
  forms::MsgBox(kTexteBonjour);
}

// Step 7: the first page; an automatic start in a week already served ends here.
void PagePrepare(FMain& f) {
  f.CodeModule = EtatLit("Proposition");
  if (Absent(f.CodeModule) || f.CodeModule.empty()) f.CodeModule = "1";

  const std::string supprime = EtatLit("delete");
  if (!Absent(supprime) && platform::ansi_upper(platform::ansi_right(supprime, 11)) == "WININIT.INI") {
    if (FichierTrouve(supprime)) (void)platform::delete_file(supprime);  // Windows may have removed it already
    EtatEcrit("delete", "");
  }

  const std::string& commande = forms::App().Command;
  const std::string semaine = EtatLit("Semaine");
  if (DemarrageAuto(commande)) {
    const int courante = SemaineCourante();
    int stockee = Entier(semaine);
    if (stockee >= courante) forms::End();  // this week had its proposal
    if (semaine == "50" || semaine == "51" || semaine == "52") {
      f.CodeModule = "noel";
      f.Propose->press();
      stockee += 1;
      if (stockee == 53) stockee = courante;
      EntierEcrit("Semaine", stockee);
      return;
    }
    f.Propose->press();
    EtatEcrit("LastExec", f.CodeModule);
    stockee += 1;
    if (stockee >= 53) stockee = courante;
    EntierEcrit("Semaine", stockee);
    f.infobtn->set_visible(true);
    return;
  }
  if (!commande.empty()) return;

  if (!DepuisTavelo()) PageInstallationPrepare(f);
  const std::string setup = EtatLit("setup");
  if (setup == "vista") PageCompletionPrepare(f);
  if (Absent(setup)) PageInstallationPrepare(f);

  const std::string installeur = EtatLit("delete");
  if (!Absent(installeur)) {
    forms::DoEvents();
    InstalleurEfface(installeur);
    EtatEcrit("delete", "");
  }
  FormeCentre(f, 4);
  forms::DoEvents();
  if (f.CodeModule == "intro" || f.CodeModule == "noel" || f.CodeModule == "vista")
    f.Propose->press();
  else
    f.menu->press();
  f.menu->set_visible(false);
}

// Step 8: the background picture for the screen's resolution (fetched when missing) and the
// version line. A picture that is missing or unreadable leaves the grey background.
void FondEtVersion(FMain& f) {
  const bool ecran96 = platform::screen_dpi() == 96;
  const std::string fond = Dans(kTaveloRepMaj, ecran96 ? "l096.tav" : "l125.tav");
  if (!FichierExiste(fond)) Telecharge(*f.message, ServeurAdresse("download", ecran96 ? "/l096.tav" : "/l125.tav"), fond);
  const auto hote = platform::resolve_path(fond);
  f.set_picture(hote && FichierExiste(fond) ? hote->string() : std::string());
  f.move(f.left(), f.top(), kLargeurFenetre, kHauteurFenetre);

  const forms::Application& app = forms::App();
  f.version->set_caption("(" + app.EXEName + " v" + std::to_string(app.Major) + "." + std::to_string(app.Minor) +
                           "." + std::to_string(app.Revision) + ") / " + f.CodeModule + " / " + VersionWindows());
}

// Step 9: the reminder of the last automatic proposal, in the group menu.
void RappelDerniereProposition(FMain& f) {
  const std::string dernier = EtatLit("LastExec");
  if (Absent(dernier)) return;
  if (dernier == "OKmaj") {
    EtatEcrit("LastExec", "OK");
    forms::MsgBox("Votre programme est maintenant à jour !");
    f.QuitteAssistant();
  }
  f.Frame1->set_caption("Sélectionner une tâche");
  f.Label11->set_visible(true);
  for (ControleDe bouton : kBoutonsRappel) (f.*bouton)->set_visible(false);
  if (dernier == "OK") return;
  f.Label11->set_visible(false);
  f.Frame1->set_caption("A faire");
  const int code = CodeNumero(dernier);
  if (code >= 1 && code <= 7 && dernier == std::to_string(code)) {
    forms::Control& bouton = *(f.*kBoutonProposition[code - 1]);
    bouton.set_backcolor(kRouge);
    bouton.set_visible(true);
  }
}

// Step 11: a computer that has just started may not be online yet.
void AttenteConnexionSignale(FMain& f) {
  if (f.ModeConnexion == 0 || !DemarrageAuto(forms::App().Command)) return;
  forms::MsgBox("Veuillez attendre la fin du chargement de votre pc" + SautsLigne() +
                "avant de cliquer sur les outils de Tavelo." + SautsLigne(2) +
                "En effet, ce dernier a besoin de la connexion" + SautsLigne() + "à Internet pour bien fonctionner !");
}

}  // namespace

void FMain::Form_Load() {
  {
    // However slow the servers, the window shows once the start-up's downloads have had their time.
    const TelechargementsBornes borne(std::chrono::seconds(platform::transfer_limits().startup_seconds));
    InstanceUniqueVerifie();
    move(left(), top(), kLargeurFenetre, kHauteurFenetre);
    message->set_caption("");
    CompteurDemarrage(*this);
    SemaineBorne();
    ConnexionEtFicheInstalleur(*this);
    // Loading the window a second time in one process keeps the installation page.
    if (CodeModule != "intro") PagePrepare(*this);
    FondEtVersion(*this);
    RappelDerniereProposition(*this);
  }
  show();
  AttenteConnexionSignale(*this);
}

}  // namespace tavelo
