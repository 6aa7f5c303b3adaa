// The pages Propose builds, their counters, and the duration hints.
#include <optional>

#include "banc.h"
#include "cas.h"

namespace {

using banc::Fenetre;

const std::string N = "\r\n";
const char* const kImprimez = "Cliquez sur le bouton mode d'emploi et imprimez-le afin de suivre les étapes facilement !";
const char* const kAstuce = "Attention, pour mettre à jour ce programme vous devez vous connecter à Internet...";

struct Etat {
  bool visible;  // Faire: shown by the page itself (the module buttons show it after)
  const char* caption;  // nullptr: not looked at
};

struct PageAttendue {
  const char* code;
  const char* compteur;  // nullptr: no counter
  const char* titre;     // nullptr: NomProg kept
  std::string texte;
  std::string message;
  Etat faire, internet, quelvo;
  const char* astuceFaire;
  const char* astuceInternet;
};

std::vector<PageAttendue> Pages() {
  return {
      {"noel", nullptr, "Nos meilleurs voeux pour cette fin d'année",
       "Quelvo aimerait vous offrir un fond d'écran pour cette fin d'année." + N + N +
           "Il s'agit d'une pettite attention exprimée dans un fond d'écran, une simple image." + N +
           "Sur notre site, vous trouverez d'autres fonds d'écran que vous pourrez employer librement.",
       "Cliquez sur Nouveau fond pour installer ce fond d'écran..", {false, "Nouveau fond"}, {true, "Voir"},
       {false, nullptr}, "", "Attention, pour cela vous devez vous connecter à Internet..."},
      {"1", "Cask", "Clean by Quelvo",
       "Clean est un logiciel de nettoyage." + N + N +
           "Son but est d'éliminer tous les fichiers indésirables qui sont dans votre pc. Malgré plusieurs outils de "
           "nettoyage fournis par Microsoft, il reste encore beaucoup de fichiers temporaires qui peuvent être "
           "supprimés.",
       kImprimez, {false, "Exécuter Clean"}, {true, "Site Auteur"}, {true, "Mode d'emploi by Quelvo"}, "", kAstuce},
      {"2", "Aask", "Adaware by Lavasoft",
       "Adaware est un logiciel d'éradication de spywares." + N + N +
           "Les spywares sont des intrus qui peuvent entrer avec ou sans votre accord dans votre pc." + N +
           "Certains ralentissent votre pc pour vous espionner, d'autres changent la page d'accueil Internet et "
           "d'autres encore créent de sérieux problèmes empêchant le travail sur le PC.",
       kImprimez, {false, "Exécuter Ad-Aware"}, {true, "Site Auteur"}, {true, "Mode d'emploi by Quelvo"}, "", ""},
      {"3", "Nask", "Mise à jour de votre anti-virus",
       "CAPITAL        Voici une des étapes les plus importantes dans le maintien de votre système." + N +
           "Sécurité et fiabilité sont les maîtres mots. Un antivirus qui n'est pas à jour ne sert à rien !" + N +
           "~ 5 minutes avec isdn 64k si vous exécutez cela souvent!" + N + N +
           "Mc Afee et Panda Antivirus ne sont pas gérés par TAVELO !",
       "Fermez toutes les autres applications et cliquez sur Mettre à jour (bouton du bas)...",
       {false, "Mettre à jour Anti-virus"}, {true, "Renouveller son antivirus"}, {true, "Mettre à jour manuellement"},
       kAstuce, "Cette solution en français a été préparée surtout pour Norton..."},
      {"4", "Wask", "Mise à jour de Windows",
       "CAPITAL        Voici une autre étape très importante dans le maintien de votre système." + N +
           "Sécurité et fiabilité sont les maîtres mots. C'est gratuit pour ceux qui ont payé Windows..." + N + N +
           "C'est utile et cela corrige les erreurs de Microsoft dans le domaine de la protection de vos données...",
       "Fermez toutes les autres applications et cliquez sur Mettre à jour.", {false, "Mettre à jour Windows"},
       {false, nullptr}, {false, nullptr}, kAstuce, ""},
      {"5", "Sask", "Spybot by Patrick M. Kolla",
       "Spybot est un logiciel d'éradication de spywares." + N + N +
           "Les spywares sont des intrus qui peuvent entrer avec ou sans votre accord dans votre pc." + N +
           "Avant d'exécuter le programme, nous devons mettre à jour ses définitions.",
       "Cliquez sur le bouton mode d'emploi et imprimez-le afin de suivre les étapes facilement ! Ou cliquez sur "
       "Mettre à jour.",
       {false, "Mettre à jour Spybot"}, {true, "Site Auteur"}, {true, "Mode d'emploi by Quelvo"}, "", ""},
      {"6", "Compteur", "Il est temps de mettre à jour TAVELO",
       "Ce programme est régulièrement mis à jour et les mises à jour sont disponibles sur Internet" + N + N +
           "Améliorations, corrections, ajouts de nouvelles fonctions et ajouts de nouveaux entretiens..." + N + N +
           "Les mises à jour sont disponibles sur Internet." + N + "- de 700 Ko  ~ 1.5 minutes avec isdn 64k",
       "Cliquez sur Télécharger pour mettre à jour votre programme. N'oubliez pas d'autoriser la nouvelle version de "
       "Tavelo dans votre Firewall!",
       {false, "Télécharger"}, {false, nullptr}, {false, "Mode d'emploi by Quelvo"}, kAstuce, ""},
      {"7", "Oask", "Mise à jour de Microsoft Office (Word, Excel, etc.)",
       "Voici une étape qui vous permettra de corriger quelques bugs." + N +
           "Voir même, dans certains cas, accélérer votre système" + N + N +
           "Vos CD's Office seront requis pour faire ces mises à jour !",
       "Fermez toutes les autres applications et cliquez le bouton mode d'emploi.", {true, "Mettre à jour Ms Office"},
       {false, nullptr}, {true, "Mode d'emploi by Quelvo"}, kAstuce, ""},
      {"8", "Bask", nullptr, "", "Cliquez sur le bouton mode d'emploi afin de faire une sauvegarde.",
       {false, "Exécuter"}, {true, "Mode d'emploi"}, {false, "Mode d'emploi by Quelvo"}, "", ""},
      {"10", nullptr, nullptr, "", "Merci de lire cela !", {true, "OK"}, {false, nullptr}, {false, "Mode emploi"}, "",
       ""},
      {"11", "CWSask", "CWShredder by Trend Micro, CWS spyware killer",
       "Voici une étape qui vous permettra de corriger quelques bugs" + N +
           "si vous êtes touchés par ce puissant spyware" + N + N +
           "Ce programme est en anglais... mais un seul bouton fera tout pour vous... Fix",
       "Cliquez sur Exécuter CWShredder afin de tester et nettoyer votre pc contre un spyware très persistant !",
       {true, "Exécuter CWShredder"}, {false, nullptr}, {false, "Mode emploi"}, kAstuce, ""},
      {"12", "CWask", "Clean Manager by Microsoft",
       "Clean Manager est un logiciel de nettoyage Microsoft" + N + N +
           "Son but étant d'éliminer tous les fichiers indésirables qui sont dans votre pc. Microsoft ne l'a pas fait "
           "parfait... il restera encore beaucoup de fichiers temporaires qui pourront être supprimés. Clean by "
           "Quelvo vous aidera !",
       kImprimez, {true, "Exécuter Clean Manager"}, {true, "Configurer Clean"}, {true, "Mode d'emploi by Quelvo"}, "",
       kAstuce},
      {"20", "safemode", "Redémarrer Windows en mode sans échec",
       "Le mode sans échec est un moyen de secours qui permet de réparer Windows" + N + N +
           "Tavelo va activer une séquence de 8 secondes au démarrage qui vous permettra de choisir le mode sans "
           "échec." +
           N + "Cela se fera au prochain Démarrage de Windows." + N + N +
           "Si vous ne choisissez pas le mode sans échec, Windows démarrera normalement.",
       "Cliquez sur Activer le mode sans échec, pour mettre à jour votre séquence de démarrage",
       {true, "Activer Mode sans échec"}, {false, nullptr}, {false, "Restaurer le démarrage"}, "", ""},
  };
}

void PrintTo(const PageAttendue& p, std::ostream* os) { *os << p.code; }

class FenetrePage : public Fenetre, public ::testing::WithParamInterface<PageAttendue> {};

TEST_P(FenetrePage, EveryPageByteForByte) {
  const PageAttendue& p = GetParam();
  f()["NomProg"].set_caption("avant");
  // Faire hidden, so that a page that shows it is seen doing so (8 must hide it).
  f()["Faire"].set_visible(p.code == std::string("8"));
  f()["Faire"].set_tooltip("vieux");
  f()["Internet"].set_tooltip("vieux");
  f()["Internet"].set_visible(true);
  f()["QuelvoInternet"].set_visible(true);
  f()["info"].set_visible(true);
  f()["Quitter"].set_visible(false);
  f()["menu"].set_visible(false);
  Page(p.code);
  EXPECT_EQ(f()["NomProg"].caption(), p.titre ? p.titre : "avant") << p.code;
  EXPECT_EQ(f()["Propositiontext"].caption(), p.texte) << p.code;
  EXPECT_EQ(f()["message"].caption(), p.message) << p.code;
  const std::pair<const char*, Etat> boutons[] = {{"Faire", p.faire}, {"Internet", p.internet},
                                                  {"QuelvoInternet", p.quelvo}};
  for (const auto& [nom, e] : boutons) {
    EXPECT_EQ(f()[nom].visible(), e.visible) << p.code << " " << nom;
    if (e.caption) {
      EXPECT_EQ(f()[nom].caption(), e.caption) << p.code << " " << nom;
    }
  }
  EXPECT_EQ(f()["Faire"].tooltip(), p.astuceFaire) << p.code;
  EXPECT_EQ(f()["Internet"].tooltip(), p.astuceInternet) << p.code;
  EXPECT_FALSE(f()["info"].visible()) << p.code;
  EXPECT_TRUE(f()["menu"].visible()) << p.code;
  // The year-end page leaves Quitter alone.
  EXPECT_EQ(f()["Quitter"].visible(), p.code != std::string("noel")) << p.code;
}

INSTANTIATE_TEST_SUITE_P(Cas, FenetrePage, ::testing::ValuesIn(Pages()),
                         cas::Nommes(Pages()));

TEST_F(Fenetre, EachShowingOfAPageRaisesItsCounter) {
  for (const PageAttendue& p : Pages()) {
    if (!p.compteur) continue;
    tavelo::EtatEcrit(p.compteur, "5");
    Page(p.code);
    Page(p.code);
    EXPECT_EQ(tavelo::EtatLit(p.compteur), "7") << p.code;
  }
  // Pages 8 and 9 and the year-end page count nothing else: only Bask was written.
  tavelo::EtatEcrit("Bask", "0");
  const std::string avant = read(C("tavelo/tavelo.ini"));
  for (const char* code : {"noel", "9", "10", "101", "intro"}) Page(code);
  EXPECT_EQ(read(C("tavelo/tavelo.ini")), avant);
}

TEST_F(Fenetre, CodesWithoutAPageOnlyClearTheirTexts) {
  struct Cas {
    const char* code;
    bool message;  // the status line is emptied
  };
  const Cas cas[] = {{"101", true}, {"102", true}, {"501", true}, {"1002", true}, {"13", true}, {"0", true},
                     {"01", true},  {"-1", true},  {"Intro", true}, {"", true},   {"intro", false}, {"vista", false}};
  for (const Cas& k : cas) {
    Page("1");
    f()["message"].set_caption("avant");
    f()["Internet"].set_visible(true);
    f()["Propositiontext"].set_caption("texte");
    f()["Faire"].set_tooltip("x");
    Page(k.code);
    EXPECT_EQ(f()["NomProg"].caption(), "Clean by Quelvo") << k.code;
    EXPECT_EQ(f()["Faire"].caption(), "Exécuter Clean") << k.code;
    EXPECT_EQ(f()["message"].caption(), k.message ? "" : "avant") << k.code;
    EXPECT_EQ(f()["Propositiontext"].caption(), "") << k.code;
    EXPECT_EQ(f()["Faire"].tooltip(), "") << k.code;
    EXPECT_FALSE(f()["Internet"].visible()) << k.code;
    EXPECT_FALSE(f()["QuelvoInternet"].visible()) << k.code;
  }
}

TEST_F(Fenetre, PanelsOfTheBackupStatisticsAndAboutPages) {
  struct Cas {
    const char* code;
    const char* montre;  // the panel shown at 480,360, or nullptr
    std::vector<const char*> ranges;
  };
  const Cas cas[] = {
      {"8", "backup", {"auto"}},
      {"9", "auto", {"About", "backup"}},
      {"10", "About", {"auto"}},
      {"7", nullptr, {"backup"}},
      {"11", nullptr, {"About"}},
  };
  for (const Cas& k : cas) {
    for (const char* p : {"auto", "backup", "About"}) f().PanneauMontre(f()[p]);
    Page(k.code);
    if (k.montre) {
      EXPECT_TRUE(f()[k.montre].visible()) << k.code;
      EXPECT_EQ(f()[k.montre].top(), 360) << k.code;
      EXPECT_EQ(f()[k.montre].left(), 480) << k.code;
    }
    for (const char* p : k.ranges) {
      EXPECT_FALSE(f()[p].visible()) << k.code << " " << p;
      EXPECT_EQ(f()[p].top(), 5360) << k.code << " " << p;
    }
  }
  f()["Autoquit"].set_enabled(true);
  Page("8");
  EXPECT_FALSE(f()["Autoquit"].enabled());
}

struct CasAntivirus {
  const char* outil;  // host path under the machine's drives, or nullptr
  bool lecteurD;
  const char* faire;
};
const CasAntivirus kAntivirus[] = {
    {nullptr, false, "Mettre à jour Anti-virus"},
    {nullptr, true, "Mettre à jour Anti-virus"},
    {"c/Program Files/Symantec AntiVirus/VPDN_LU.exe", false, "Mettre à jour Norton"},
    {"c/Program Files/Symantec_Client_Security/Symantec AntiVirus/VPDN_LU.exe", false, "Mettre à jour Norton"},
    {"c/PROGRAM FILES/sav/Symantec AntiVirus/vpdn_lu.exe", false, "Mettre à jour Norton"},
    {"c/Program Files/Symantec Client Security/Symantec AntiVirus/VPDN_LU.exe", false, "Mettre à jour Norton"},
    {"c/Program Files/Symantec/LiveUpdate/LUALL.EXE", false, "Mettre à jour Norton"},
    {"d/Program Files/Symantec AntiVirus/VPDN_LU.exe", true, "Mettre à jour Norton"},
    {"d/Program Files/Symantec/LiveUpdate/LUALL.EXE", true, "Mettre à jour Norton"},
    // Avast and McAfee have no tool the assistant can start.
    {"c/Program Files/Alwil Software/Avast4/ashAvast.exe", false, "Mettre à jour Anti-virus"},
    {"c/Program Files/Symantec/LiveUpdate/LUALL.EX", false, "Mettre à jour Anti-virus"},
};

void PrintTo(const CasAntivirus& k, std::ostream* os) {
  *os << (k.outil ? k.outil : "nothing") << (k.lecteurD ? " with drive D" : "");
}

class FenetreAntivirus : public Fenetre, public ::testing::WithParamInterface<CasAntivirus> {};

TEST_P(FenetreAntivirus, AntivirusPageNamesNortonWhenAnUpdateToolIsThere) {
  const CasAntivirus& k = GetParam();
  MachineIni ini = banc::Ini();
  if (k.lecteurD) ini.drive('D', 3);
  Machine(ini);
  if (k.outil) write(root_ / "drives" / k.outil, "MZ");
  Page("3");
  EXPECT_EQ(f()["Faire"].caption(), k.faire) << (k.outil ? k.outil : "(none)") << " D:" << k.lecteurD;
}

INSTANTIATE_TEST_SUITE_P(Cas, FenetreAntivirus, ::testing::ValuesIn(kAntivirus),
                         cas::Nommes(kAntivirus));

const std::string kDebut = "Statistiques..." + N;
struct CasStatistiques {
  const char* nom;
  std::vector<std::pair<const char*, const char*>> cles;
  std::optional<std::string> nettoyes, clean;
  std::string texte;
};
const CasStatistiques kStatistiques[] = {
    {"fresh install: every count 0 and singular, the registry counts show nothing",
     {{"Compteur", "1"}},
     std::nullopt,
     std::nullopt,
     kDebut + "Tavelo a été employé 1 fois.  Et voici le détail :" + N +
         "0 Clean demandé,  Clean exécuté et  fichier effacé !" + N + "0 Ad Aware demandé, 0 Ad Aware exécuté !" +
         N + "0 SpyBot demandé, 0 SpyBot exécuté !" + N +
         "0 mise à jour anti-virus demandée, 0 mise à jour exécutée !" + N +
         "0 mise à jour Windows demandée, 0 Windows Update exécutée !" + N +
         "0 mise à jour Ms Office demandée, 0 Office Update exécutée !"},
    {"1 singular, 2 plural",
     {{"Compteur", "57"}, {"Cask", "1"}, {"Aask", "2"}, {"Aexec", "1"}, {"Sask", "3"}, {"Sexec", "2"},
      {"Nask", "10"}, {"Nexec", "1"}, {"Wask", "1"}, {"Wexec", "4"}, {"Oask", "2"}, {"Oexec", "2"}},
     "1234",
     "1",
     kDebut + "Tavelo a été employé 57 fois.  Et voici le détail :" + N +
         "1 Clean demandé, 1 Clean exécuté et 1234 fichiers effacés !" + N +
         "2 Ad Aware demandés, 1 Ad Aware exécuté !" + N + "3 SpyBot demandés, 2 SpyBot exécutés !" + N +
         "10 mises à jour anti-virus demandées, 1 mise à jour exécutée !" + N +
         "1 mise à jour Windows demandée, 4 Windows Update exécutées !" + N +
         "2 mises à jour Ms Office demandées, 2 Office Update exécutées !"},
    {"values as read: a number below 2 is singular whatever its form",
     {{"Compteur", "3"}, {"Cask", "1.5"}, {"Aask", "-4"}},
     "2",
     "0",
     kDebut + "Tavelo a été employé 3 fois.  Et voici le détail :" + N +
         "1.5 Clean demandé, 0 Clean exécuté et 2 fichiers effacés !" + N +
         "-4 Ad Aware demandé, 0 Ad Aware exécuté !" + N + "0 SpyBot demandé, 0 SpyBot exécuté !" + N +
         "0 mise à jour anti-virus demandée, 0 mise à jour exécutée !" + N +
         "0 mise à jour Windows demandée, 0 Windows Update exécutée !" + N +
         "0 mise à jour Ms Office demandée, 0 Office Update exécutée !"},
};

void PrintTo(const CasStatistiques& k, std::ostream* os) { *os << k.nom; }

class FenetreStatistiques : public Fenetre, public ::testing::WithParamInterface<CasStatistiques> {};

TEST_P(FenetreStatistiques, StatisticsTextWithItsSingularsAndPlurals) {
  const CasStatistiques& k = GetParam();
  for (const auto& [cle, valeur] : k.cles) tavelo::EtatEcrit(cle, valeur);
  if (k.nettoyes) RegistreEcrit(platform::RegRoot::LocalMachine, tavelo::kCleClean, "Nettoyés", *k.nettoyes);
  if (k.clean) RegistreEcrit(platform::RegRoot::LocalMachine, tavelo::kCleQuelvo, "Clean", *k.clean);
  f()["Faire"].set_visible(true);
  Page("9");
  EXPECT_EQ(f()["Label3"].caption(), k.texte) << k.nom;
  EXPECT_EQ(f()["message"].caption(), "Etonnant, non ?" + N + "Vous pouvez quitter Tavelo !") << k.nom;
  EXPECT_EQ(f()["Internet"].caption(), "www.quelvo.ch") << k.nom;
  EXPECT_TRUE(f()["Internet"].visible()) << k.nom;
  EXPECT_FALSE(f()["Faire"].visible()) << k.nom;
}

INSTANTIATE_TEST_SUITE_P(Cas, FenetreStatistiques, ::testing::ValuesIn(kStatistiques), cas::Nommes(kStatistiques));

struct CasSansEchec {
  std::optional<std::string> backup;
  bool sequence;
};
const CasSansEchec kSansEchec[] = {{std::nullopt, false}, {"0", false}, {"1", true}, {"2", false}, {" 1 ", true}};

void PrintTo(const CasSansEchec& k, std::ostream* os) {
  *os << (k.backup ? "Backup " + cas::Texte(*k.backup) : "no Backup");
}

class FenetreSansEchec : public Fenetre, public ::testing::WithParamInterface<CasSansEchec> {};

TEST_P(FenetreSansEchec, SafeModePageFollowsTheStoredSequence) {
  const CasSansEchec& k = GetParam();
  if (k.backup) tavelo::EtatEcrit("Backup", *k.backup);
  f()["Faire"].set_tooltip("x");
  Page("20");
  const std::string quoi = k.backup.value_or("(absent)");
  EXPECT_EQ(f()["Faire"].visible(), !k.sequence) << quoi;
  EXPECT_EQ(f()["Faire"].caption(), "Activer Mode sans échec") << quoi;
  EXPECT_EQ(f()["Faire"].tooltip(), "") << quoi;
  EXPECT_EQ(f()["QuelvoInternet"].visible(), k.sequence) << quoi;
  EXPECT_EQ(f()["QuelvoInternet"].enabled(), k.sequence) << quoi;
  EXPECT_EQ(f()["QuelvoInternet"].caption(), "Restaurer le démarrage") << quoi;
  EXPECT_EQ(f()["message"].caption(),
            k.sequence ? "Séquence de démarrage déjà activée !"
                       : "Cliquez sur Activer le mode sans échec, pour mettre à jour votre séquence de démarrage")
      << quoi;
}

INSTANTIATE_TEST_SUITE_P(Cas, FenetreSansEchec, ::testing::ValuesIn(kSansEchec),
                         cas::Nommes(kSansEchec));

TEST_F(Fenetre, DurationHintThenTheInstructionAgain) {
  struct Cas {
    const char* code;
    const char* indice;     // nullptr: message unchanged
    const char* consigne;   // nullptr: message unchanged by the timer
  };
  const char* const k20 = "Cela dure 20 minutes ~ . Mais vous pouvez employer le pc pendant ce nettoyage.";
  const char* const k5 = "Cela dure 5 minutes à peine. Mais il ne faut pas employer le pc pendant ce nettoyage.";
  const char* const kWin =
      "Cela dure 5 min. si vous les suivez régulièrement... dans le cas contraire... 20 à 25 min. mais cela ne vous "
      "empêche pas de travailler !";
  const char* const kInstal =
      "L'installation dure 5 minutes. le scan dure 20 minutes ~ . Mais vous pouvez employer le pc pendant ce "
      "nettoyage.";
  const Cas cas[] = {
      {"1", k5, kImprimez},
      {"12", k5, kImprimez},
      {"101", k5, nullptr},
      {"2", k20, kImprimez},
      {"5", k20,
       "Cliquez sur le bouton mode d'emploi et imprimez-le afin de suivre les étapes facilement ! Ou cliquez sur "
       "Mettre à jour."},
      {"502", k20, nullptr},
      {"1003", k20, nullptr},
      {"102", kInstal, nullptr},
      {"103", kInstal, nullptr},
      {"105", kInstal, nullptr},
      {"1002", "Cela scan dure 20 minutes ~ . Mais vous pouvez employer le pc pendant ce nettoyage.", nullptr},
      {"3", "Cela dure à peine 3 minutes avec de l'adsl !",
       "Fermez toutes les autres applications et cliquez sur Mettre à jour (bouton du bas)..."},
      {"4", kWin, "Fermez toutes les autres applications et cliquez sur Mettre à jour."},
      {"7", kWin, "Fermez toutes les autres applications et cliquez le bouton mode d'emploi."},
      {"6", "Cela dure à peine 3 minutes !",
       "Cliquez sur Télécharger pour mettre à jour votre programme. N'oubliez pas d'autoriser la nouvelle version de "
       "Tavelo dans votre Firewall!"},
      {"8", "Ceci n'est pas du temps perdu ! Il s'agit d'un travail capital. Prenez le temps qu'il faut.",
       "Cliquez sur le bouton mode d'emploi afin de faire une sauvegarde."},
      {"11", "Cela dure à peine 3 minutes",
       "Cliquez sur Exécuter CWShredder afin de tester et nettoyer votre pc contre un spyware très persistant !"},
      {"9", nullptr, nullptr},
      {"10", nullptr, nullptr},
      {"20", nullptr, nullptr},
      {"501", nullptr, nullptr},
      {"noel", nullptr, nullptr},
      {"intro", nullptr, nullptr},
      {"Intro", nullptr, nullptr},
      {"", nullptr, nullptr},
  };
  for (const Cas& k : cas) {
    f().CodeModule = k.code;
    f()["message"].set_caption("avant");
    f()["infobtn"].user_click();
    EXPECT_EQ(f()["message"].caption(), k.indice ? k.indice : "avant") << k.code;
    EXPECT_TRUE(f()["Timerinfo"].enabled()) << k.code;
    f()["message"].set_caption("pendant");
    f()["Timerinfo"].fire_timer();
    EXPECT_EQ(f()["message"].caption(), k.consigne ? k.consigne : "pendant") << k.code;
    EXPECT_FALSE(f()["Timerinfo"].enabled()) << k.code;
  }
}

TEST_F(Fenetre, HintOnTheStatisticsPageLeavesTheMessage) {
  f()["Command18"].user_click();
  const std::string message = f()["message"].caption();
  ASSERT_EQ(message, "Etonnant, non ?" + N + "Vous pouvez quitter Tavelo !");
  f()["infobtn"].user_click();
  EXPECT_EQ(f()["message"].caption(), message);
  f()["Timerinfo"].fire_timer();
  EXPECT_EQ(f()["message"].caption(), message);
  EXPECT_FALSE(f()["Timerinfo"].enabled());
}

}  // namespace
