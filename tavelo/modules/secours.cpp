// The rescue toolkit. The utilities are started only from c:\tavelo\ToolKit, where nothing
// lands but what Telecharge verified against its record; a step whose utility is missing or
// does not start is said and kept, so the next click tries it again instead of skipping it.
#include "modules/secours.h"

#include <optional>
#include <string>

#include <forms/forms.h>

#include "modules/execution.h"
#include "modules/versions.h"
#include "model/etat.h"
#include "transfer/httpftp.h"

namespace tavelo {

namespace {

// Each program comes with its version record (NAME.ini beside NAME.exe on its server), kept
// beside it in the toolkit.
struct Fichier {
  const char* serveur;
  const char* nom;  // without ".exe"
  const char* texte;
};

const Fichier kFichiers[] = {
    {"rescue", "tool1", "Téléchargement tool 1 (131'072 octets)"},
    {"rescue", "tool2", "Téléchargement tool 2 (381'440 octets)"},
    {"rescue", "tool3", "Téléchargement tool 3 (1'266'688 octets)"},
    {"rescue", "tool4", "Téléchargement tool 4 (477'184 octets)"},
    {"rescue", "tool5", "Téléchargement tool 5 (446'464 octets)"},
    {"product", "spybotsd_advcheck", "Téléchargement Spybot update (139'032 octets)"},
    {"product", "spybotsd_includes", "Téléchargement Spybot update (1'633'344 octets)"},
    {"product", "spybotsd_tools", "Téléchargement Spybot update (293'336 octets)"},
};

const char* const kSuite =
    "Exécution du deuxième utilitaire de nettoyage, Si Tavelo se ferme, revenez dans tavelo et cliquez à nouveaux "
    "sur le bouton exécuter les outils de secours pour faire la suite";

// What each value of TOOL shows, what it writes next, and which utility it starts.
struct Etape {
  const char* valeur;
  const char* message;
  const char* suivante;
  const char* outil;
};

const Etape kEtapes[] = {
    {"1", "Exécution du premier utilitaire de nettoyage", "2", "tool1.exe"},
    {"2", kSuite, "3", "tool2.exe"},
    {"3", kSuite, "4", "tool3.exe"},
    {"4", kSuite, "5", "tool4.exe"},
    {"5", "N'oubliez pas de faire EN MODE SANS ECHEC un nettoyage clean et Spybot à l'aide de Tavelo !", "unknown",
     "tool5.exe"},
};

const char* const kAvertissement =
    "les outils de secours sont livrés \"tel que trouvé sur le net et sans mode d'emploi\" à vous de vous débrouiller. "
    "De plus il est impératif de faire les 4 nettoyages avant pendant et après ses 5 outils et en mode sans échec...";

std::string ToolKit(std::string_view nom) { return std::string(kToolKitRep) + "\\" + std::string(nom); }

}  // namespace

void SecoursTelecharge(Fenetre& f) {
  if (forms::MsgBox("TAVELO va télécharger ~ 5 Mb, cliquez sur OUI pour le faire maintenant", forms::vbYesNo,
                    "TAVELO") != forms::vbYes)
    return;
  if (!DossierExiste(kToolKitRep)) CheminCree(kToolKitRep);
  for (const Fichier& fichier : kFichiers) {
    forms::DoEvents();
    // A failure has been said by the transfer; the other files are still worth having.
    const Programme programme{fichier.serveur, fichier.nom, std::string(kToolKitRep), fichier.nom};
    (void)ProgrammeTelecharge(*f.message, programme, std::nullopt, {fichier.texte, ""}, {fichier.texte, ""});
  }
  f.message->set_caption("Téléchargement terminé");
}

void SecoursExecute(Fenetre&) {
  const std::string etat = EtatLit("TOOL");
  if (etat == "unknown" || etat == "0") {
    if (!FichierExiste(ToolKit("tool1.exe"))) {
      forms::MsgBox("Vous devez dabord télécharger les outils de secours");
      return;
    }
    forms::MsgBox(etat == "0" ? "Initialisation, cliquez encore une fois sur le bouton utiliser les outils de secours."
                              : kAvertissement);
    EtatEcrit("TOOL", "1");
    return;
  }
  for (const Etape& etape : kEtapes) {
    if (etat != etape.valeur) continue;
    const std::string outil = ToolKit(etape.outil);
    if (!FichierExiste(outil)) {
      forms::MsgBox("L'outil de secours " + outil +
                        " est introuvable. Téléchargez à nouveau les outils de secours, puis cliquez encore une fois "
                        "sur le bouton.",
                    forms::vbOKOnly | forms::vbExclamation);
      return;
    }
    forms::MsgBox(etape.message);
    EtatEcrit("TOOL", etape.suivante);
    // The step stays to be done when its utility did not start.
    if (!OutilDemarre(outil, outil)) EtatEcrit("TOOL", etape.valeur);
    return;
  }
}

}  // namespace tavelo
