// The help-site pages of QuelvoInternet and the second actions of Internet, per module code.
#include "modules/aide.h"

#include <optional>
#include <string>

#include <forms/forms.h>
#include <platform/process.h>

#include "modules/versions.h"
#include "model/versionwindows.h"
#include "model/codes.h"
#include "model/etat.h"
#include "transfer/httpftp.h"
#include "modules/miseajour.h"

namespace tavelo {

namespace {

struct Page {
  int code;
  const char* serveur;
  const char* chemin;
};

// QuelvoInternet: the instructions of each page.
constexpr Page kModesEmploi[] = {
    {kCodeIntro, "help", "/v4/support/software/tavelo_install.htm"},
    {102, "help", "/v4/support/software/adaware_install.htm"},
    {103, "help", "/v4/support/software/adaware_install.htm"},
    {1, "help", "/v4/support/software/clean2.htm"},
    {2, "help", "/v4/support/software/adaware.htm"},
    {3, "symantec", "/avcenter/download/pages/FR-N95.html"},
    {5, "help", "/v4/support/software/spybot.htm"},
    {501, "help", "/v4/support/software/spybot.htm"},
    {7, "help", "/v4/support/software/officeupdate.htm"},
    {12, "help", "/v4/support/software/cleanw.htm"},
};

// Internet: the pages that are the whole second action.
constexpr Page kSites[] = {
    {kCodeNoel, "help", "/images/fond"},
    {1, "help", "/v4/support/software/clean.htm"},
    {2, "lavasoft", "/"},
    {3, "help", "/v4/support/software/tavelo_antivirus.htm"},
    {5, "spybot", "/fr/index.html"},
    {501, "spybot", "/fr/index.html"},
    {502, "spybot", "/fr/index.html"},
    {9, "help", "/"},
};

template <size_t N>
void Ouvre(const Page (&pages)[N], int code) {
  for (const Page& p : pages)
    if (p.code == code) PageOuvre(ServeurAdresse(p.serveur, p.chemin));
}

const char* const kAdAwareSEC = "C:\\Program Files\\Lavasoft\\Ad-Aware SE Personal\\Ad-Aware.exe";
const char* const kAdAwareSED = "d:\\Program Files\\Lavasoft\\Ad-Aware SE Personal\\Ad-Aware.exe";
const char* const kAdAware6C = "C:\\Program Files\\Lavasoft\\Ad-aware 6\\Ad-aware.exe";
const char* const kAdAware6D = "d:\\Program Files\\Lavasoft\\Ad-aware 6\\Ad-aware.exe";
const char* const kSpybotC = "C:\\Program Files\\Spybot - Search & Destroy\\SpybotSD.exe";
const char* const kSpybotD = "d:\\Program Files\\Spybot - Search & Destroy\\SpybotSD.exe";

const char* const kSansConnexion = "vous n'avez pas défini le type de connexion Internet que vous avez !";

// These buttons do not say when a start fails: the page told the user what comes.
void Demarre(std::string_view commande) { (void)platform::start_process(commande); }

}  // namespace

void PageOuvre(std::string_view adresse) { platform::open_page(adresse); }

void ModeEmploiOuvre(int code) { Ouvre(kModesEmploi, code); }

void SpybotModeEmploiOuvre(Fenetre& f) {
  ModeEmploiOuvre(501);
  // The page stays as it is; only the next Exécuter goes back to the definitions update.
  f.CodeModule = "5";
}

void SiteOuvre(int code) { Ouvre(kSites, code); }

void AdAwareSEDemarre(Fenetre& f, bool lecteurD) {
  const char* programme = lecteurD ? kAdAwareSED : kAdAwareSEC;
  if (FichierExiste(programme)) {
    Demarre(programme);
  } else {
    // An installer already waiting is used as it is; it is fetched against its record (which
    // stays beside it), a failed download is said by the transfer and the start is tried all the same.
    const std::string installateur = ImportMaj("aawsepersonalse.exe");
    if (!FichierExiste(installateur))
      (void)ProgrammeTelecharge(*f.message, {"download", "aawsepersonalse", std::string(kImportRep), "aawsepersonalse", "AAWSEPERSONAL"}, std::nullopt);
    forms::DoEvents();
    Demarre(installateur);
  }
  f.QuitteAssistant();
}

void AdAware6Demarre(Fenetre& f, bool lecteurD) {
  const char* programme = lecteurD ? kAdAware6D : kAdAware6C;
  if (FichierExiste(programme)) Demarre(programme);
  f.QuitteAssistant();
}

void SpybotInstalleDemarre(Fenetre& f) {
  if (FichierExiste(kSpybotC))
    Demarre(kSpybotC);
  else if (LecteurPresent("D") && FichierExiste(kSpybotD))
    Demarre(kSpybotD);
  f.QuitteAssistant();
}

void SauvegardeOuvre() {
  PageOuvre(ServeurAdresse("help", "/v4/wizard/20.htm"));
  if (VersionWindows() == "VISTA") Demarre(SystemeRep() + "control.exe /name Microsoft.BackupAndRestoreCenter");
}

void DisqueNettoyagePrepare() {
  const std::string windows = WindowsRep();
  Demarre(windows + (FichierExiste(windows + "cleanmgr.exe") ? "cleanmgr.exe" : "system32\\cleanmgr.exe") +
          " /sageset:1");
}

void InstalleeDemarre(Fenetre& f) {
  if (EtatLit("Connet") == "unknown") {
    forms::MsgBox(kSansConnexion);
    return;
  }
  for (forms::Control* panneau : {f.Intro, f.Install}) panneau->move(kPanneauGauche, kPanneauGare);
  for (forms::Control* bouton : {f.Precedent, f.Suivant, f.Internet, f.Faire}) bouton->set_visible(true);
  f.message->set_caption("");
  f.info->set_visible(true);
  f.CodeModule = "1";
  f.Propose->press();
  // The installed copy takes over; whether the installer starts or not, this one ends.
  Demarre(CommandeRemplacement());
  f.QuitteAssistant();
}

}  // namespace tavelo
