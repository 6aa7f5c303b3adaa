// The anti-virus module: the Symantec and Norton update tools on C: and D:, and what the
// page says when none of them is there.
#include "modules/antivirus.h"

#include <iterator>
#include <string>

#include <forms/forms.h>

#include "modules/aide.h"
#include "modules/execution.h"
#include "model/antivirus.h"
#include "model/etat.h"
#include "model/texte.h"

namespace tavelo {

namespace {

const char* const kAvastC = "C:\\Program Files\\Alwil Software\\Avast4\\ashAvast.exe";
const char* const kAvastD = "d:\\Program Files\\Alwil Software\\Avast4\\ashAvast.exe";
const char* const kMcAfee = "d:\\Program Files\\McAfee\\MSC\\mcshell.exe";
const char* const kTitreAvast = "Nous avons trouvé votre anti-virus: AVAST";
const char* const kTitreMcAfee = "Nous avons trouvé votre anti-virus: Mc Afee";
const char* const kTitreAucun = "Nous n'avons pas trouvé votre anti-virus";
const char* const kPageAchat = "/v4/support/software/tavelo_antivirus.htm";

const Fragment kTexteReconnu[] = {
    {0, "Il nous ne nous est pas possible de mettre à jour votre anti-virus."},
    {1, "Nous vous proposons dès lors:"},
    {1, "- Mettre à jour votre anti-virus en cliquant sur la fonction de mise à jour. En effet, "},
    {1, "  les anti-virus ne se mettent pas à jour totalement de manière automatique."},
    {1, "  Seul le plus urgent est fait... "},
};

const Fragment kTexteAucun[] = {
    {0,
     "Soit vous n'avez pas d'anti-virus, soit il nous ne nous est pas possible d'employer son outil de mise à "
     "jour."},
    {1, "nous vous proposons dès lors:"},
    {1, "- acheter un anti-virus"},
    {1, "- Mettre à jour votre anti-virus en cliquant sur la fonction de mise à jour. En effet, "},
    {1, "   les anti-virus ne se mettent pas à jour totalement de manière automatique."},
    {1, "   Seul le plus urgent est fait... nous vous proposons de faire maintenant la grosse "},
    {1, "   mise à jour."},
};

// Tries the update tools [debut, fin): the first one there is counted, started, and ends the
// assistant. Otherwise none was there, or the one found did not start (and was said so).
enum class Recherche { Absent, Echec };
Recherche OutilsEssaie(Fenetre& f, int debut, int fin) {
  for (int i = debut; i < fin; ++i) {
    const char* outil = kOutilsAntivirus[i];
    if (!FichierExiste(outil)) continue;
    const CompteurAvance compteur("Nexec");
    if (!OutilDemarre(outil, outil)) {
      compteur.Annule();
      return Recherche::Echec;
    }
    ModuleTermine(f);
  }
  return Recherche::Absent;
}

// The recognised products, McAfee last so that its title wins.
bool ProduitsReconnait(Fenetre& f, const char* avast) {
  bool reconnu = false;
  if (FichierExiste(avast)) {
    f.NomProg->set_caption(kTitreAvast);
    reconnu = true;
  }
  if (FichierExiste(kMcAfee)) {
    f.NomProg->set_caption(kTitreMcAfee);
    reconnu = true;
  }
  return reconnu;
}

}  // namespace

void AntivirusMetAJour(Fenetre& f) {
  constexpr int kTous = static_cast<int>(std::size(kOutilsAntivirus));
  if (OutilsEssaie(f, 0, kOutilsAntivirusC) == Recherche::Echec) return;
  bool reconnu = ProduitsReconnait(f, kAvastC);
  if (LecteurPresent("D")) {
    if (OutilsEssaie(f, kOutilsAntivirusC, kTous) == Recherche::Echec) return;
    reconnu = ProduitsReconnait(f, kAvastD) || reconnu;
  }

  std::string texte;
  if (reconnu) {
    texte = Texte(kTexteReconnu);
  } else {
    f.NomProg->set_caption(kTitreAucun);
    texte = Texte(kTexteAucun);
    if (forms::MsgBox("Voulez-vous acheter un antivirus maintenant ?", forms::vbYesNo, "Pas d'anti-virus") ==
        forms::vbYes)
      PageOuvre(ServeurAdresse("help", kPageAchat));
  }
  f.Propositiontext->set_caption(texte);
  EtatEcrit("LastExec", "OK");
}

}  // namespace tavelo
