// The Spybot module: the installer's version on the download server, Spybot's own
// unattended definitions update, then a start page whose Exécuter starts Spybot.
#include <string>

#include <forms/forms.h>

#include "modules/espions.h"
#include "modules/execution.h"
#include "modules/versions.h"
#include "model/texte.h"

namespace tavelo {

namespace {

struct Installation {
  const char* programme;
  const char* code;  // of the start page
};
const Installation kSpybotC = {"C:\\Program Files\\Spybot - Search & Destroy\\SpybotSD.exe", "501"};
const Installation kSpybotD = {"d:\\Program Files\\Spybot - Search & Destroy\\SpybotSD.exe", "502"};

const Fragment kTexteDemarrage[] = {
    {0, "Spybot est un logiciel d'éradication de spyware."},
    {2, "Après la mise à jour, vous pourrez exécuter le programme"},
};
const Fragment kTexteVersion[] = {
    {0, kNouvelleVersion},
    {1, kProposeLeTelecharger},
    {2, "Cliquez sur Exécuter pour employer la version actuelle."},
    {2, "Cliquez sur Télécharger pour commencer le téléchargement."},
    {1, "4919 Ko  ~ 20 minutes avec isdn 64k"},
};
const Fragment kTexteAbsent[] = {
    {0, kPasInstalle},
    {1, kProposeLeTelecharger},
    {2, "Cliquez sur Exécuter pour commencer le téléchargement."},
};

void ModeEmploiMontre(Fenetre& f) {
  forms::Control& modeEmploi = *f.QuelvoInternet;
  modeEmploi.set_visible(true);
  modeEmploi.set_enabled(true);
  modeEmploi.set_caption("Mode d'emploi by Quelvo");
  f.Faire->set_caption("Exécuter");
}

void PageDemarrageMontre(Fenetre& f, const Installation& s) {
  f.message->set_caption("Cliquez sur Exécuter pour démarrer le programme.");
  f.Propositiontext->set_caption(Texte(kTexteDemarrage));
  f.CodeModule = s.code;
}

}  // namespace

void SpybotMetAJour(Fenetre& f) {
  const Installation& s = LecteurPresent("D") && FichierExiste(kSpybotD.programme) ? kSpybotD : kSpybotC;
  if (!VerificationVoulue(f, FichierExiste(s.programme))) {
    ModeEmploiMontre(f);
    PageDemarrageMontre(f, s);
    return;
  }

  const VersionsComparees versions = VersionCompare(*f.message, "SPYBOTS", Import("spybots.ini"), "/spybots.ini");
  forms::DoEvents();
  if (versions.ServeurPlusRecent()) {
    forms::Beep();
    OffreVersionMontre(f, Texte(kTexteVersion), "105",
                       "Nouvelle version détectée, cliquez sur le bouton mode d'emploi ou sur le bouton télécharger");
    return;
  }
  if (!FichierExiste(s.programme)) {
    OffreInstallationMontre(f, Texte(kTexteAbsent), "Spybot by " + std::string(kAuteurSpybot), "105");
    return;
  }

  forms::DoEvents();
  f.message->set_caption("Mise à jour des définitions de Spybot.");
  forms::DoEvents();
  const CompteurAvance compteur("Sexec");
  // The path goes without quotes: Windows finds the program by trying each blank in turn.
  if (!OutilDemarre(std::string(s.programme) + " /autoupdate /autoimmunize /autoclose", s.programme)) {
    compteur.Annule();
    return;
  }
  forms::DoEvents();
  ModeEmploiMontre(f);
  // The update has time to start before the page offers Spybot itself.
  forms::Sleep(4000);
  PageDemarrageMontre(f, s);
}

void SpybotDemarre(Fenetre& f) {
  const Installation& s = f.CodeModule == kSpybotD.code ? kSpybotD : kSpybotC;
  const CompteurAvance compteur("Sexec");
  if (!OutilDemarre(s.programme, s.programme)) {
    compteur.Annule();
    return;
  }
  ModuleTermine(f);
}

}  // namespace tavelo
