// The proposal pages that Propose builds for each module code, and the duration hints of
// infobtn and Timerinfo.
#include <iterator>
#include <string>
#include <string_view>

#include "modules/espions.h"
#include "model/antivirus.h"
#include "model/etat.h"
#include "shell/tavelo.h"
#include "model/texte.h"

namespace tavelo {

namespace {

const char* const kAstuceConnexion = "Attention, pour mettre à jour ce programme vous devez vous connecter à Internet...";
const char* const kModeEmploiQuelvo = "Mode d'emploi by Quelvo";
const char* const kImprimez =
    "Cliquez sur le bouton mode d'emploi et imprimez-le afin de suivre les étapes facilement !";
const char* const kConsigne3 = "Fermez toutes les autres applications et cliquez sur Mettre à jour (bouton du bas)...";
const char* const kConsigne4 = "Fermez toutes les autres applications et cliquez sur Mettre à jour.";
const char* const kConsigne5 =
    "Cliquez sur le bouton mode d'emploi et imprimez-le afin de suivre les étapes facilement ! Ou cliquez sur "
    "Mettre à jour.";
const char* const kConsigne6 =
    "Cliquez sur Télécharger pour mettre à jour votre programme. N'oubliez pas d'autoriser la nouvelle version de "
    "Tavelo dans votre Firewall!";
const char* const kConsigne7 = "Fermez toutes les autres applications et cliquez le bouton mode d'emploi.";
const char* const kConsigne8 = "Cliquez sur le bouton mode d'emploi afin de faire une sauvegarde.";
const char* const kConsigne11 =
    "Cliquez sur Exécuter CWShredder afin de tester et nettoyer votre pc contre un spyware très persistant !";

// A count of the statistics as read, followed by its wording: singular below 2.
std::string Compte(const Valeur& valeur, const char* singulier, const char* pluriel) {
  return valeur.texte() + (valeur.nombre() < 2 ? singulier : pluriel);
}

// The duration hint of a code, and the instruction Timerinfo puts back after it.
struct Duree {
  const char* codes[4];
  const char* texte;
};
const Duree kDurees[] = {
    {{"1", "12", "101"}, "Cela dure 5 minutes à peine. Mais il ne faut pas employer le pc pendant ce nettoyage."},
    {{"2", "5", "502", "1003"}, "Cela dure 20 minutes ~ . Mais vous pouvez employer le pc pendant ce nettoyage."},
    {{"102", "103", "105"},
     "L'installation dure 5 minutes. le scan dure 20 minutes ~ . Mais vous pouvez employer le pc pendant ce "
     "nettoyage."},
    {{"1002"}, "Cela scan dure 20 minutes ~ . Mais vous pouvez employer le pc pendant ce nettoyage."},
    {{"3"}, "Cela dure à peine 3 minutes avec de l'adsl !"},
    {{"4", "7"},
     "Cela dure 5 min. si vous les suivez régulièrement... dans le cas contraire... 20 à 25 min. mais cela ne vous "
     "empêche pas de travailler !"},
    {{"6"}, "Cela dure à peine 3 minutes !"},
    {{"8"}, "Ceci n'est pas du temps perdu ! Il s'agit d'un travail capital. Prenez le temps qu'il faut."},
    {{"11"}, "Cela dure à peine 3 minutes"},
};
const Duree kConsignes[] = {
    {{"1", "2", "12"}, kImprimez}, {{"3"}, kConsigne3}, {{"4"}, kConsigne4},   {{"5"}, kConsigne5},
    {{"6"}, kConsigne6},           {{"7"}, kConsigne7}, {{"8"}, kConsigne8},   {{"11"}, kConsigne11},
};
template <size_t N>
const char* TexteDuCode(const Duree (&table)[N], const std::string& code) {
  for (const Duree& d : table)
    for (const char* c : d.codes)
      if (c && code == c) return d.texte;
  return nullptr;
}

}  // namespace

void FMain::Propose_Click() {
  auto c = [this](std::string_view nom) -> forms::Control& { return (*this)[nom]; };
  forms::Control& internet = c("Internet");
  forms::Control& quelvo = c("QuelvoInternet");
  forms::Control& faire = c("Faire");
  forms::Control& message = c("message");

  internet.set_visible(false);
  quelvo.set_visible(false);
  if (CodeModule != "noel" && CodeModule != "intro" && CodeModule != "vista") message.set_caption("");
  internet.set_tooltip("");
  faire.set_tooltip("");
  c("Propositiontext").set_caption("");

  // What most pages end with; some hide Internet once more after it.
  auto fin = [&] {
    c("info").set_visible(false);
    c("Quitter").set_visible(true);
    c("menu").set_visible(true);
  };
  auto page = [&](const char* titre, const std::string& texte, const char* consigne) {
    c("NomProg").set_caption(titre);
    c("Propositiontext").set_caption(texte);
    message.set_caption(consigne);
  };
  auto modeEmploi = [&] {
    quelvo.set_visible(true);
    quelvo.set_enabled(true);
    quelvo.set_caption(kModeEmploiQuelvo);
  };

  switch (CodeNumero(CodeModule)) {
    case kCodeNoel: {
      static const Fragment t[] = {
          {0, "Quelvo aimerait vous offrir un fond d'écran pour cette fin d'année."},
          {2, "Il s'agit d'une pettite attention exprimée dans un fond d'écran, une simple image."},
          {1, "Sur notre site, vous trouverez d'autres fonds d'écran que vous pourrez employer librement."},
      };
      page("Nos meilleurs voeux pour cette fin d'année", Texte(t),
           "Cliquez sur Nouveau fond pour installer ce fond d'écran..");
      faire.set_caption("Nouveau fond");
      internet.set_visible(true);
      internet.set_caption("Voir");
      internet.set_tooltip("Attention, pour cela vous devez vous connecter à Internet...");
      c("info").set_visible(false);
      c("menu").set_visible(true);
      return;
    }
    case 1: {
      CompteurIncremente("Cask");
      static const Fragment t[] = {
          {0, "Clean est un logiciel de nettoyage."},
          {2,
           "Son but est d'éliminer tous les fichiers indésirables qui sont dans votre pc. Malgré plusieurs outils de "
           "nettoyage fournis par Microsoft, il reste encore beaucoup de fichiers temporaires qui peuvent être "
           "supprimés."},
      };
      page("Clean by Quelvo", Texte(t), kImprimez);
      faire.set_caption("Exécuter Clean");
      internet.set_visible(true);
      internet.set_caption("Site Auteur");
      internet.set_tooltip(kAstuceConnexion);
      modeEmploi();
      break;
    }
    case 2:
    case 5: {
      const bool adaware = CodeModule == "2";
      CompteurIncremente(adaware ? "Aask" : "Sask");
      const Fragment t[] = {
          {0, adaware ? "Adaware est un logiciel d'éradication de spywares."
                      : "Spybot est un logiciel d'éradication de spywares."},
          {2, "Les spywares sont des intrus qui peuvent entrer avec ou sans votre accord dans votre pc."},
          {1, adaware ? "Certains ralentissent votre pc pour vous espionner, d'autres changent la page d'accueil "
                        "Internet et d'autres encore créent de sérieux problèmes empêchant le travail sur le PC."
                      : "Avant d'exécuter le programme, nous devons mettre à jour ses définitions."},
      };
      const std::string titre = adaware ? std::string("Adaware by Lavasoft") : "Spybot by " + std::string(kAuteurSpybot);
      page(titre.c_str(), Texte(t), adaware ? kImprimez : kConsigne5);
      faire.set_caption(adaware ? "Exécuter Ad-Aware" : "Mettre à jour Spybot");
      internet.set_visible(true);
      internet.set_caption("Site Auteur");
      modeEmploi();
      break;
    }
    case 3: {
      CompteurIncremente("Nask");
      faire.set_caption("Mettre à jour Anti-virus");
      const bool lecteurD = LecteurPresent("D");
      for (int i = 0; i < static_cast<int>(std::size(kOutilsAntivirus)); ++i) {
        if (i >= kOutilsAntivirusC && !lecteurD) break;
        if (FichierExiste(kOutilsAntivirus[i])) {
          faire.set_caption("Mettre à jour Norton");
          break;
        }
      }
      static const Fragment t[] = {
          {0, "CAPITAL        Voici une des étapes les plus importantes dans le maintien de votre système."},
          {1, "Sécurité et fiabilité sont les maîtres mots. Un antivirus qui n'est pas à jour ne sert à rien !"},
          {1, "~ 5 minutes avec isdn 64k si vous exécutez cela souvent!"},
          {2, "Mc Afee et Panda Antivirus ne sont pas gérés par TAVELO !"},
      };
      page("Mise à jour de votre anti-virus", Texte(t), kConsigne3);
      quelvo.set_tooltip("Solution pour Norton en cas d'impossibilité de mise à jour via LiveUpdate et via Tavelo.");
      quelvo.set_visible(true);
      quelvo.set_enabled(true);
      quelvo.set_caption("Mettre à jour manuellement");
      internet.set_tooltip("Cette solution en français a été préparée surtout pour Norton...");
      internet.set_caption("Renouveller son antivirus");
      internet.set_enabled(true);
      internet.set_visible(true);
      faire.set_tooltip(kAstuceConnexion);
      break;
    }
    case 4: {
      CompteurIncremente("Wask");
      static const Fragment t[] = {
          {0, "CAPITAL        Voici une autre étape très importante dans le maintien de votre système."},
          {1, "Sécurité et fiabilité sont les maîtres mots. C'est gratuit pour ceux qui ont payé Windows..."},
          {2,
           "C'est utile et cela corrige les erreurs de Microsoft dans le domaine de la protection de vos données..."},
      };
      page("Mise à jour de Windows", Texte(t), kConsigne4);
      faire.set_caption("Mettre à jour Windows");
      faire.set_tooltip(kAstuceConnexion);
      quelvo.set_visible(false);
      break;
    }
    case 6: {
      CompteurIncremente("Compteur");
      static const Fragment t[] = {
          {0, "Ce programme est régulièrement mis à jour et les mises à jour sont disponibles sur Internet"},
          {2, "Améliorations, corrections, ajouts de nouvelles fonctions et ajouts de nouveaux entretiens..."},
          {2, "Les mises à jour sont disponibles sur Internet."},
          {1, "- de 700 Ko  ~ 1.5 minutes avec isdn 64k"},
      };
      page("Il est temps de mettre à jour TAVELO", Texte(t), kConsigne6);
      faire.set_caption("Télécharger");
      faire.set_tooltip(kAstuceConnexion);
      quelvo.set_visible(false);
      quelvo.set_caption(kModeEmploiQuelvo);
      fin();
      internet.set_visible(false);
      return;
    }
    case 7: {
      CompteurIncremente("Oask");
      PanneauRange("backup");
      static const Fragment t[] = {
          {0, "Voici une étape qui vous permettra de corriger quelques bugs."},
          {1, "Voir même, dans certains cas, accélérer votre système"},
          {2, "Vos CD's Office seront requis pour faire ces mises à jour !"},
      };
      page("Mise à jour de Microsoft Office (Word, Excel, etc.)", Texte(t), kConsigne7);
      internet.set_visible(false);
      faire.set_visible(true);
      faire.set_caption("Mettre à jour Ms Office");
      faire.set_tooltip(kAstuceConnexion);
      quelvo.set_caption(kModeEmploiQuelvo);
      quelvo.set_visible(true);
      quelvo.set_enabled(true);
      break;
    }
    case 8: {
      CompteurIncremente("Bask");
      PanneauRange("auto");
      PanneauMontre("backup");
      internet.set_visible(true);
      internet.set_caption("Mode d'emploi");
      message.set_caption(kConsigne8);
      faire.set_visible(false);
      quelvo.set_visible(false);
      quelvo.set_caption(kModeEmploiQuelvo);
      c("Autoquit").set_enabled(false);
      break;
    }
    case 9: {
      PanneauRange("About");
      PanneauRange("backup");
      PanneauMontre("auto");
      internet.set_visible(true);
      auto n = [](const char* cle) { return Valeur(EtatLit(cle, true)); };
      const std::string compteur = EtatLit("Compteur");
      const Valeur nettoyes = RegistreLit(platform::RegRoot::LocalMachine, kCleClean, "Nettoyés");
      const Valeur clean = RegistreLit(platform::RegRoot::LocalMachine, kCleQuelvo, "Clean");
      const std::string saut = SautLigne();
      c("Label3").set_caption(
          "Statistiques..." + saut + "Tavelo a été employé " + compteur + " fois.  Et voici le détail :" + saut +
          Compte(n("Cask"), " Clean demandé, ", " Clean demandés, ") +
          Compte(clean, " Clean exécuté et ", " Clean exécutés et ") +
          Compte(nettoyes, " fichier effacé !", " fichiers effacés !") + saut +
          Compte(n("Aask"), " Ad Aware demandé, ", " Ad Aware demandés, ") +
          Compte(n("Aexec"), " Ad Aware exécuté !", " Ad Aware exécutés !") + saut +
          Compte(n("Sask"), " SpyBot demandé, ", " SpyBot demandés, ") +
          Compte(n("Sexec"), " SpyBot exécuté !", " SpyBot exécutés !") + saut +
          Compte(n("Nask"), " mise à jour anti-virus demandée, ", " mises à jour anti-virus demandées, ") +
          Compte(n("Nexec"), " mise à jour exécutée !", " mises à jour exécutées !") + saut +
          Compte(n("Wask"), " mise à jour Windows demandée, ", " mises à jour Windows demandées, ") +
          Compte(n("Wexec"), " Windows Update exécutée !", " Windows Update exécutées !") + saut +
          Compte(n("Oask"), " mise à jour Ms Office demandée, ", " mises à jour Ms Office demandées, ") +
          Compte(n("Oexec"), " Office Update exécutée !", " Office Update exécutées !"));
      message.set_caption("Etonnant, non ?" + saut + "Vous pouvez quitter Tavelo !");
      internet.set_caption(ServeurHote("help"));
      faire.set_visible(false);
      break;
    }
    case 10: {
      PanneauRange("auto");
      PanneauMontre("About");
      internet.set_visible(true);
      faire.set_visible(true);
      faire.set_caption("OK");
      message.set_caption("Merci de lire cela !");
      quelvo.set_visible(false);
      quelvo.set_enabled(false);
      quelvo.set_caption("Mode emploi");
      fin();
      internet.set_visible(false);
      return;
    }
    case 11: {
      CompteurIncremente("CWSask");
      PanneauRange("About");
      static const Fragment t[] = {
          {0, "Voici une étape qui vous permettra de corriger quelques bugs"},
          {1, "si vous êtes touchés par ce puissant spyware"},
          {2, "Ce programme est en anglais... mais un seul bouton fera tout pour vous... Fix"},
      };
      page("CWShredder by Trend Micro, CWS spyware killer", Texte(t), kConsigne11);
      faire.set_caption("Exécuter CWShredder");
      faire.set_tooltip(kAstuceConnexion);
      faire.set_visible(true);
      internet.set_visible(false);
      quelvo.set_visible(false);
      quelvo.set_enabled(false);
      quelvo.set_caption("Mode emploi");
      break;
    }
    case 12: {
      CompteurIncremente("CWask");
      static const Fragment t[] = {
          {0, "Clean Manager est un logiciel de nettoyage Microsoft"},
          {2,
           "Son but étant d'éliminer tous les fichiers indésirables qui sont dans votre pc. Microsoft ne l'a pas fait "
           "parfait... il restera encore beaucoup de fichiers temporaires qui pourront être supprimés. Clean by "
           "Quelvo vous aidera !"},
      };
      page("Clean Manager by Microsoft", Texte(t), kImprimez);
      faire.set_visible(true);
      faire.set_caption("Exécuter Clean Manager");
      internet.set_visible(true);
      internet.set_caption("Configurer Clean");
      internet.set_tooltip(kAstuceConnexion);
      modeEmploi();
      break;
    }
    case 20: {
      CompteurIncremente("safemode");
      static const Fragment t[] = {
          {0, "Le mode sans échec est un moyen de secours qui permet de réparer Windows"},
          {2,
           "Tavelo va activer une séquence de 8 secondes au démarrage qui vous permettra de choisir le mode sans "
           "échec."},
          {1, "Cela se fera au prochain Démarrage de Windows."},
          {2, "Si vous ne choisissez pas le mode sans échec, Windows démarrera normalement."},
      };
      c("NomProg").set_caption("Redémarrer Windows en mode sans échec");
      c("Propositiontext").set_caption(Texte(t));
      faire.set_tooltip("");
      faire.set_caption("Activer Mode sans échec");
      const bool sequence = EtatLit("Backup") == "1";
      faire.set_visible(!sequence);
      quelvo.set_enabled(sequence);
      quelvo.set_visible(sequence);
      message.set_caption(sequence ? "Séquence de démarrage déjà activée !"
                                   : "Cliquez sur Activer le mode sans échec, pour mettre à jour votre séquence de "
                                     "démarrage");
      quelvo.set_caption("Restaurer le démarrage");
      break;
    }
    default:
      // intro and vista are prepared by the start-up; follow-up codes by their module.
      return;
  }
  fin();
}

void FMain::infobtn_Click() {
  if (const char* texte = TexteDuCode(kDurees, CodeModule)) (*this)["message"].set_caption(texte);
  (*this)["Timerinfo"].set_enabled(true);
}

void FMain::Timerinfo_Timer() {
  if (const char* texte = TexteDuCode(kConsignes, CodeModule)) (*this)["message"].set_caption(texte);
  (*this)["Timerinfo"].set_enabled(false);
}

}  // namespace tavelo
