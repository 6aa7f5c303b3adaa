// The two buttons beside Exécuter, code by code: the instructions page of QuelvoInternet and
// the second action of Internet (pages, tools started, the hand-over to the installed copy).
#include <filesystem>
#include <string>
#include <vector>

#include "banc.h"
#include "cas.h"
#include "ketrolib.h"

namespace {

namespace fs = std::filesystem;
using banc::journal;
using Strings = std::vector<std::string>;

const std::string kServeurs =
    "[servers]\nhelp=http://aide.essai/\nsymantec=http://sym.essai\nlavasoft=http://lava.essai/\n"
    "spybot=http://spy.essai\ndownload=ftp://127.0.0.1:9\n";
const std::string kAide = "http://aide.essai/v4/support/software/";
const std::string kHandOver = "c:\\tavelo\\Revampo.exe \"c:\\tavelo\\import\\tavelo.exe\" \"c:\\tavelo\\tavelo.exe\"";

// machine.ini with this Windows version and folder, and drive D when asked.
std::string Systeme(const std::string& version, const std::string& windows = "C:\\WINDOWS", bool lecteurD = false) {
  return "[system]\nplatform=nt\nversion=" + version + "\nwindows=" + windows + "\nsystem=" + windows +
         "\\system32\nsystemdrive=C:\nconnected=0\n[drives]\nC=3\n" + (lecteurD ? "D=3\n" : "") + kServeurs;
}

class Boutons : public banc::Fenetre {
 protected:
  void SetUp() override {
    banc::Fenetre::SetUp();
    Machine(Systeme("5.1"));
  }
  // An outside tool's placeholder on a drive ("Program Files/...").
  void Outil(char lecteur, const std::string& relatif) { write(drive(lecteur) / relatif, "placeholder"); }
  // Clicks `bouton` with `code` on screen; true when the program ended.
  bool Clique(const std::string& bouton, const std::string& code) {
    return Lance(
        [&] {
          f().CodeModule = code;
          f()[bouton].press();
        },
        "/AUTO");
  }
};

struct CasModeEmploi {
  const char* code;
  Strings pages;
  const char* apres;  // CodeModule afterwards
};
const CasModeEmploi kModesEmploi[] = {
    {"intro", {kAide + "tavelo_install.htm"}, "intro"},
    {"102", {kAide + "adaware_install.htm"}, "102"},
    {"103", {kAide + "adaware_install.htm"}, "103"},
    {"1", {kAide + "clean2.htm"}, "1"},
    {"2", {kAide + "adaware.htm"}, "2"},
    {"3", {"http://sym.essai/avcenter/download/pages/FR-N95.html"}, "3"},
    {"5", {kAide + "spybot.htm"}, "5"},
    {"7", {kAide + "officeupdate.htm"}, "7"},
    {"501", {kAide + "spybot.htm"}, "5"},
    {"12", {kAide + "cleanw.htm"}, "12"},
    // Codes without instructions.
    {"vista", {}, "vista"}, {"105", {}, "105"}, {"1002", {}, "1002"}, {"1003", {}, "1003"},
    {"101", {}, "101"},     {"502", {}, "502"}, {"4", {}, "4"},       {"6", {}, "6"},
    {"8", {}, "8"},         {"9", {}, "9"},     {"10", {}, "10"},     {"11", {}, "11"},
    {"noel", {}, "noel"},   {"", {}, ""},       {"01", {}, "01"},
};

void PrintTo(const CasModeEmploi& k, std::ostream* os) { *os << cas::Texte(k.code); }

class BoutonsModeEmploi : public Boutons, public ::testing::WithParamInterface<CasModeEmploi> {};

TEST_P(BoutonsModeEmploi, QuelvoInternetOpensTheInstructionsOfTheCodeOnScreen) {
  const CasModeEmploi& k = GetParam();
  EXPECT_FALSE(Clique("QuelvoInternet", k.code));
  EXPECT_EQ(journal().pages, k.pages);
  EXPECT_EQ(f().CodeModule, k.apres);
  EXPECT_TRUE(journal().demarres.empty());
  EXPECT_TRUE(journal().messages.empty());
}

INSTANTIATE_TEST_SUITE_P(Cas, BoutonsModeEmploi, ::testing::ValuesIn(kModesEmploi),
                         cas::Nommes(kModesEmploi));

TEST_F(Boutons, SpybotsInstructionsOnItsStartPageSendTheNextExecuterBackToModuleFive) {
  f().CodeModule = "5";
  (*this)["Propose"].press();
  f().CodeModule = "501";
  (*this)["Propositiontext"].set_caption("Spybot est prêt");
  EXPECT_FALSE(Lance([&] { f()["QuelvoInternet"].press(); }));
  EXPECT_EQ(f().CodeModule, "5");
  // The page is not rebuilt.
  EXPECT_EQ((*this)["Propositiontext"].caption(), "Spybot est prêt");
  EXPECT_EQ(journal().pages, Strings{kAide + "spybot.htm"});
}

struct CasInternet {
  const char* code;
  Strings pages;
};
const CasInternet kInternet[] = {
    {"noel", {"http://aide.essai/images/fond"}},
    {"1", {kAide + "clean.htm"}},
    {"2", {"http://lava.essai/"}},
    {"3", {kAide + "tavelo_antivirus.htm"}},
    {"5", {"http://spy.essai/fr/index.html"}},
    {"501", {"http://spy.essai/fr/index.html"}},
    {"502", {"http://spy.essai/fr/index.html"}},
    {"9", {"http://aide.essai/"}},
    // Codes whose Internet button does nothing.
    {"4", {}}, {"6", {}}, {"7", {}}, {"10", {}}, {"11", {}}, {"20", {}}, {"101", {}}, {"", {}}, {"x", {}},
};

void PrintTo(const CasInternet& k, std::ostream* os) { *os << cas::Texte(k.code); }

class BoutonsInternet : public Boutons, public ::testing::WithParamInterface<CasInternet> {};

TEST_P(BoutonsInternet, InternetOpensThePageThatIsTheSecondActionOfTheCode) {
  const CasInternet& k = GetParam();
  EXPECT_FALSE(Clique("Internet", k.code));
  EXPECT_EQ(journal().pages, k.pages);
  EXPECT_EQ(f().CodeModule, k.code);
  EXPECT_TRUE(journal().demarres.empty());
  EXPECT_TRUE(journal().messages.empty());
}

INSTANTIATE_TEST_SUITE_P(Cas, BoutonsInternet, ::testing::ValuesIn(kInternet),
                         cas::Nommes(kInternet));

struct CasSauvegarde {
  const char* version;
  Strings demarres;
};
const CasSauvegarde kSauvegardes[] = {
    {"5.1", {}},
    {"5.0", {}},
    {"6.0", {"C:\\WINDOWS\\system32\\control.exe /name Microsoft.BackupAndRestoreCenter"}},
};

void PrintTo(const CasSauvegarde& k, std::ostream* os) { *os << "Windows " << k.version; }

class BoutonsSauvegarde : public Boutons, public ::testing::WithParamInterface<CasSauvegarde> {};

TEST_P(BoutonsSauvegarde, TheBackupWizardOpensAndOnVistaTheBackupCentreStartsToo) {
  const CasSauvegarde& k = GetParam();
  Machine(Systeme(k.version));
  Outil('C', "WINDOWS/system32/control.exe");
  EXPECT_FALSE(Clique("Internet", "8"));
  EXPECT_EQ(journal().pages, Strings{"http://aide.essai/v4/wizard/20.htm"});
  EXPECT_EQ(journal().demarres, k.demarres);
}

INSTANTIATE_TEST_SUITE_P(Cas, BoutonsSauvegarde, ::testing::ValuesIn(kSauvegardes),
                         cas::Nommes(kSauvegardes));

struct CasNettoyage {
  const char* nom;
  const char* windows;
  Strings outils;
  Strings demarres;
};
const CasNettoyage kNettoyages[] = {
    {"in the Windows folder", "C:\\WINDOWS", {"WINDOWS/cleanmgr.exe", "WINDOWS/system32/cleanmgr.exe"},
     {"C:\\WINDOWS\\cleanmgr.exe /sageset:1"}},
    {"only in system32", "C:\\WINDOWS", {"WINDOWS/system32/cleanmgr.exe"},
     {"C:\\WINDOWS\\system32\\cleanmgr.exe /sageset:1"}},
    {"Windows 2000's folder", "C:\\WINNT", {"WINNT/system32/cleanmgr.exe"},
     {"C:\\WINNT\\system32\\cleanmgr.exe /sageset:1"}},
    // The start is tried without a test; a missing program starts nothing.
    {"none", "C:\\WINDOWS", {}, {}},
};

void PrintTo(const CasNettoyage& k, std::ostream* os) { *os << k.nom; }

class BoutonsNettoyage : public Boutons, public ::testing::WithParamInterface<CasNettoyage> {};

TEST_P(BoutonsNettoyage, TheDiskCleanUpsSelectionIsPreparedWithTheCleanUpProgramFound) {
  const CasNettoyage& k = GetParam();
  Machine(Systeme("5.1", k.windows));
  for (const auto& o : k.outils) Outil('C', o);
  EXPECT_FALSE(Clique("Internet", "12"));
  EXPECT_EQ(journal().demarres, k.demarres);
  EXPECT_TRUE(journal().messages.empty());
  EXPECT_TRUE(journal().pages.empty());
}

INSTANTIATE_TEST_SUITE_P(Cas, BoutonsNettoyage, ::testing::ValuesIn(kNettoyages), cas::Nommes(kNettoyages));

const std::string kSeC = "Program Files/Lavasoft/Ad-Aware SE Personal/Ad-Aware.exe";
const std::string kSixC = "Program Files/Lavasoft/Ad-aware 6/Ad-aware.exe";
const std::string kSpybot = "Program Files/Spybot - Search & Destroy/SpybotSD.exe";
const std::string kInstallateur = "tavelo/import/aawsepersonalse.exe";
struct CasOffre {
  const char* nom;
  const char* code;
  bool lecteurD;                                 // drive D in machine.ini
  std::vector<std::pair<char, std::string>> outils;
  Strings demarres;
};
const CasOffre kOffres[] = {
    {"102, SE on C:", "102", false, {{'C', kSeC}}, {"C:\\Program Files\\Lavasoft\\Ad-Aware SE Personal\\Ad-Aware.exe"}},
    {"102, installer waiting", "102", false, {{'C', kInstallateur}}, {"C:\\tavelo\\import\\aawsepersonalse.exe"}},
    {"102, SE only on D:", "102", true, {{'D', kSeC}, {'C', kInstallateur}}, {"C:\\tavelo\\import\\aawsepersonalse.exe"}},
    {"102, nothing: the download fails, nothing starts", "102", false, {}, {}},
    {"103, SE on D:", "103", true, {{'D', kSeC}, {'C', kSeC}},
     {"d:\\Program Files\\Lavasoft\\Ad-Aware SE Personal\\Ad-Aware.exe"}},
    {"103, installer waiting", "103", true, {{'C', kSeC}, {'C', kInstallateur}}, {"C:\\tavelo\\import\\aawsepersonalse.exe"}},
    {"1002, 6 on C:", "1002", false, {{'C', kSixC}}, {"C:\\Program Files\\Lavasoft\\Ad-aware 6\\Ad-aware.exe"}},
    {"1002, absent", "1002", false, {{'D', kSixC}, {'C', kInstallateur}}, {}},
    {"1003, 6 on D:", "1003", true, {{'D', kSixC}}, {"d:\\Program Files\\Lavasoft\\Ad-aware 6\\Ad-aware.exe"}},
    {"1003, absent", "1003", true, {{'C', kSixC}}, {}},
    {"105, Spybot on C:", "105", true, {{'C', kSpybot}, {'D', kSpybot}},
     {"C:\\Program Files\\Spybot - Search & Destroy\\SpybotSD.exe"}},
    {"105, Spybot on D:", "105", true, {{'D', kSpybot}}, {"d:\\Program Files\\Spybot - Search & Destroy\\SpybotSD.exe"}},
    {"105, drive D not there", "105", false, {{'D', kSpybot}}, {}},
    {"105, on neither drive", "105", true, {}, {}},
};

void PrintTo(const CasOffre& k, std::ostream* os) { *os << k.nom; }

class BoutonsOffre : public Boutons, public ::testing::WithParamInterface<CasOffre> {};

TEST_P(BoutonsOffre, TheInstallerOffersStartTheInstalledEditionOrItsInstallerAndEnd) {
  const CasOffre& k = GetParam();
  Machine(Systeme("5.1", "C:\\WINDOWS", k.lecteurD));
  for (const auto& [lecteur, chemin] : k.outils) Outil(lecteur, chemin);
  const std::string avant = fs::exists(C(kInstallateur)) ? read(C(kInstallateur)) : "";
  tavelo::EtatEcrit("Proposition", "4");
  EXPECT_TRUE(Clique("Internet", k.code));
  EXPECT_EQ(journal().demarres, k.demarres);
  EXPECT_TRUE(journal().pages.empty());
  // The end is QuitteAssistant's: the weekly proposal moved on.
  EXPECT_EQ(tavelo::EtatLit("Proposition"), "5");
  // A waiting installer is used as it is.
  if (!avant.empty()) {
    EXPECT_EQ(read(C(kInstallateur)), avant);
  }
  // No counter: the offers' Internet button is not their download.
  for (const char* compteur : {"Aexec", "Sexec", "LastExec"}) EXPECT_EQ(tavelo::EtatLit(compteur), "unknown");
}

INSTANTIATE_TEST_SUITE_P(Cas, BoutonsOffre, ::testing::ValuesIn(kOffres), cas::Nommes(kOffres));

// The installation's end: Démarrer after success (code intro), Fermer when the shortcuts
// needed an administrator (code vista); both hand over to the installed copy.
struct CasFinInstallation {
  const char* code;
  const char* caption;
  const char* connet;  // nullptr: absent
  bool parVersion;     // a click on the version line instead of the button
};
const CasFinInstallation kFinsInstallation[] = {
    {"intro", "Démarrer", "2", false}, {"vista", "Fermer", "0", false}, {"intro", "Démarrer", "1", true},
    {"intro", "Démarrer", nullptr, false}, {"vista", "Fermer", nullptr, false}, {"intro", "Démarrer", "", true},
};

// "intro Connet=empty by the version line".
void PrintTo(const CasFinInstallation& k, std::ostream* os) {
  *os << k.code << (k.connet ? " Connet=" + cas::Texte(k.connet) : " no Connet")
      << (k.parVersion ? " by the version line" : "");
}

class BoutonsFinInstallation : public Boutons, public ::testing::WithParamInterface<CasFinInstallation> {};

TEST_P(BoutonsFinInstallation, TheInstallationsLastButtonHandsOverToTheInstalledCopy) {
  const CasFinInstallation& k = GetParam();
  write(C("tavelo/Revampo.exe"), "placeholder");
  if (k.connet) tavelo::EtatEcrit("Connet", k.connet);
  tavelo::EtatEcrit("Cask", "3");
  tavelo::EtatEcrit("Proposition", "7");
  // The page as the installation leaves it.
  f().PanneauMontre(f()["Install"]);
  (*this)["Intro"].move(480, 6360);
  for (const char* nom : {"Précédent", "Suivant", "Faire"}) (*this)[nom].set_visible(false);
  (*this)["Internet"].set_caption(k.caption);
  (*this)["Internet"].set_visible(!k.parVersion);
  (*this)["message"].set_caption("Installation terminée");
  const bool fin = Lance(
      [&] {
        f().CodeModule = k.code;
        if (k.parVersion)
          f()["version"].user_click();
        else
          f()["Internet"].user_click();
      },
      "");
  const bool connu = k.connet && *k.connet;
  EXPECT_EQ(fin, connu);
  if (!connu) {
    EXPECT_EQ(journal().messages, Strings{"vous n'avez pas défini le type de connexion Internet que vous avez !"});
    EXPECT_EQ(journal().boutons, std::vector<int>{forms::vbOKOnly});
    EXPECT_EQ(f().CodeModule, k.code);
    EXPECT_TRUE(journal().demarres.empty());
    EXPECT_EQ((*this)["Install"].top(), 360);
    EXPECT_EQ((*this)["message"].caption(), "Installation terminée");
    EXPECT_FALSE((*this)["Faire"].visible());
    EXPECT_EQ(tavelo::EtatLit("Cask"), "3");
  } else {
    EXPECT_TRUE(journal().messages.empty());
    EXPECT_EQ(journal().demarres, Strings{kHandOver});
    EXPECT_EQ(f().CodeModule, "1");
    EXPECT_EQ(tavelo::EtatLit("Cask"), "4");  // the page of module 1 was built
    EXPECT_EQ((*this)["NomProg"].caption(), "Clean by Quelvo");
    for (const char* panneau : {"Intro", "Install"}) {
      EXPECT_EQ((*this)[panneau].left(), 480) << panneau;
      EXPECT_EQ((*this)[panneau].top(), 6360) << panneau;
    }
    for (const char* nom : {"Précédent", "Suivant", "Internet", "Faire"})
      EXPECT_TRUE((*this)[nom].visible()) << nom;
    // A manual start: the proposal does not move.
    EXPECT_EQ(tavelo::EtatLit("Proposition"), "7");
  }
}

INSTANTIATE_TEST_SUITE_P(Cas, BoutonsFinInstallation, ::testing::ValuesIn(kFinsInstallation),
                         cas::Nommes(kFinsInstallation));

}  // namespace
