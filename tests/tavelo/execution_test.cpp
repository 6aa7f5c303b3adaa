// Exécuter of the short modules in the window: the connection gate, Windows and Office
// update, the about page, the disk clean-up, the year-end wallpaper, the codes that do
// nothing, and the starts that fail.
#include <filesystem>
#include <string>
#include <tuple>
#include <vector>

#include "banc.h"
#include "cas.h"
#include "ketrolib.h"

namespace {

namespace fs = std::filesystem;
using banc::journal;
using Strings = std::vector<std::string>;

const char* const kSansCleanManager =
    "Le programme Clean Manager de Microsoft n'est pas installé sur votre pc ! Vous pouvez corriger cela à l'aide "
    "du cd Microsoft Windows et du panneau de configuration avec l'option Ajout suppression de programme (dans la "
    "zone ajout suppression de composants Windows).";

// The [system] section of a machine whose Windows and system folders are elsewhere.
std::string Systeme(const std::string& plateforme, const std::string& windows, const std::string& systeme) {
  return "[system]\n" + plateforme + "windows=" + windows + "\nsystem=" + systeme +
         "\nsystemdrive=C:\nconnected=0\n[drives]\nC=3\n";
}
const std::string kWindows98 = Systeme("platform=9x\nversion=4.10\n", "C:\\WINDOWS", "C:\\WINDOWS\\SYSTEM");
const std::string kWindows2000 = Systeme("platform=nt\nversion=5.0\n", "C:\\WINNT", "C:\\WINNT\\system32");

class Execution : public banc::Fenetre {
 protected:
  // An outside tool's placeholder under drive C ("WINDOWS/system32/wuapp.exe").
  void Outil(const std::string& relatif) { write(C(relatif), "placeholder"); }
  // A tool that is listed in its folder but cannot be started: a link to nowhere.
  void OutilCasse(const std::string& relatif) {
    fs::create_directories(C(relatif).parent_path());
    fs::create_symlink(C("nulle/part.exe"), C(relatif));
  }
  // Clicks Exécuter on the page of `code` in that connection mode; true when the program ended.
  bool Execute(const std::string& code, const Valeur& mode = Valeur("2"), const std::string& commande = {}) {
    return Lance(
        [&] {
          f().CodeModule = code;
          f().ModeConnexion = mode;
          f()["Faire"].user_click();
        },
        commande);
  }
  std::string Ini() { return fs::exists(C("tavelo/tavelo.ini")) ? read(C("tavelo/tavelo.ini")) : std::string(); }
};

struct CasSansInternet {
  const char* code;
  Valeur mode;
  bool agit;
};
const CasSansInternet kSansInternet[] = {
    {"3", Valeur(int16_t{0}), false}, {"4", Valeur(int16_t{0}), false}, {"7", Valeur(int16_t{0}), false},
    {"3", Valeur("0"), false},        {"4", Valeur("0"), false},        {"7", Valeur("0"), false},
    {"4", Valeur(" 0 "), false},      {"7", Valeur("0.0"), false},      {"4", Valeur(), false},
    // Compared as a number: anything else lets the module run.
    {"3", Valeur("1"), true},         {"4", Valeur(int16_t{2}), true},  {"7", Valeur("2"), true},
    {"4", Valeur("unknown"), true},
};

// "3 with number 0", "4 with text blank 0 blank": the mode's kind and its blanks make the case.
void PrintTo(const CasSansInternet& k, std::ostream* os) {
  const std::string mode = k.mode.estVide()    ? std::string("nothing")
                           : k.mode.estTexte() ? "text " + cas::Texte(k.mode.texte())
                                               : "number " + k.mode.texte();
  *os << k.code << " with " << mode;
}

class ExecutionSansInternet : public Execution, public ::testing::WithParamInterface<CasSansInternet> {};

TEST_P(ExecutionSansInternet, WithoutInternetTheModulesThatNeedItDoNothing) {
  const CasSansInternet& k = GetParam();
  Outil("WINDOWS/system32/wupdmgr.exe");
  Outil("WINDOWS/system32/wuapp.exe");
  Outil("Program Files/Symantec AntiVirus/VPDN_LU.exe");
  tavelo::EtatEcrit("Proposition", "3");
  const std::string avant = Ini();
  const bool fin = Execute(k.code, k.mode, "/AUTO");
  EXPECT_EQ(fin, k.agit);
  EXPECT_EQ(journal().demarres.empty(), !k.agit);
  if (!k.agit) {
    EXPECT_EQ(Ini(), avant);
    EXPECT_TRUE(journal().messages.empty());
    EXPECT_TRUE(journal().pages.empty());
    EXPECT_FALSE(journal().fin);
  }
}

INSTANTIATE_TEST_SUITE_P(Cas, ExecutionSansInternet, ::testing::ValuesIn(kSansInternet),
                         cas::Nommes(kSansInternet));

struct CasWindowsUpdate {
  const char* nom;
  std::string machine;  // machine.ini, when not the usual one
  Strings outils;       // under drive C
  Strings demarres;
};
const CasWindowsUpdate kWindowsUpdate[] = {
    {"both", "", {"WINDOWS/system32/wupdmgr.exe", "WINDOWS/system32/wuapp.exe"},
     {"C:\\WINDOWS\\system32\\wupdmgr.exe", "C:\\WINDOWS\\system32\\wuapp.exe"}},
    {"wupdmgr only", "", {"WINDOWS/system32/wupdmgr.exe"}, {"C:\\WINDOWS\\system32\\wupdmgr.exe"}},
    {"wuapp only", "", {"WINDOWS/system32/wuapp.exe"}, {"C:\\WINDOWS\\system32\\wuapp.exe"}},
    {"neither: counted and done all the same", "", {"WINDOWS/wuapp.exe"}, {}},
    {"Windows 98's system folder", kWindows98,
     {"WINDOWS/SYSTEM/wupdmgr.exe", "WINDOWS/system32/wuapp.exe"}, {"C:\\WINDOWS\\SYSTEM\\wupdmgr.exe"}},
};

void PrintTo(const CasWindowsUpdate& k, std::ostream* os) { *os << k.nom; }

class ExecutionWindowsUpdate : public Execution, public ::testing::WithParamInterface<CasWindowsUpdate> {};

TEST_P(ExecutionWindowsUpdate, WindowsUpdateStartsEachUpdateProgramOfTheSystemFolder) {
  const CasWindowsUpdate& k = GetParam();
  if (!k.machine.empty()) Machine(k.machine);
  for (const auto& o : k.outils) Outil(o);
  tavelo::EtatEcrit("Proposition", "4");
  tavelo::EtatEcrit("Wexec", "6");
  EXPECT_TRUE(Execute("4", Valeur("1"), "/AUTO"));
  EXPECT_EQ(journal().demarres, k.demarres);
  EXPECT_EQ(tavelo::EtatLit("Wexec"), "7");
  EXPECT_EQ(tavelo::EtatLit("LastExec"), "OK");
  EXPECT_EQ(tavelo::EtatLit("Proposition"), "5");
  EXPECT_TRUE(journal().messages.empty());
  EXPECT_TRUE(journal().pages.empty());
}

INSTANTIATE_TEST_SUITE_P(Cas, ExecutionWindowsUpdate, ::testing::ValuesIn(kWindowsUpdate), cas::Nommes(kWindowsUpdate));

const std::string kPageOffice = "/search/redir.aspx?AssetID=ES790020331036&Origin=HH010693901036&CTT=5";
struct CasOfficeUpdate {
  const char* nom;
  const char* serveur;
  bool wuapp;
  Strings demarres;
  Strings pages;
};
const CasOfficeUpdate kOfficeUpdate[] = {
    {"wuapp there", "http://office.essai", true, {"C:\\WINDOWS\\system32\\wuapp.exe"}, {}},
    {"no wuapp: the page", "http://office.essai", false, {}, {"http://office.essai" + kPageOffice}},
    {"no wuapp: the page, the server's address ending in a slash", "http://office.essai/", false, {},
     {"http://office.essai" + kPageOffice}},
};

void PrintTo(const CasOfficeUpdate& k, std::ostream* os) { *os << k.nom; }

class ExecutionOfficeUpdate : public Execution, public ::testing::WithParamInterface<CasOfficeUpdate> {};

TEST_P(ExecutionOfficeUpdate, OfficeUpdateStartsWuappOrOpensTheOfficePage) {
  const CasOfficeUpdate& k = GetParam();
  Machine(banc::Ini().server("office", k.serveur));
  if (k.wuapp) Outil("WINDOWS/system32/wuapp.exe");
  Outil("WINDOWS/system32/wupdmgr.exe");  // not Office's business
  EXPECT_TRUE(Execute("7"));
  EXPECT_EQ(journal().demarres, k.demarres);
  EXPECT_EQ(journal().pages, k.pages);
  EXPECT_EQ(tavelo::EtatLit("Oexec"), "1");
  EXPECT_EQ(tavelo::EtatLit("LastExec"), "OK");
}

INSTANTIATE_TEST_SUITE_P(Cas, ExecutionOfficeUpdate, ::testing::ValuesIn(kOfficeUpdate), cas::Nommes(kOfficeUpdate));

TEST_F(Execution, TheAboutPageShowsItsTextAndStaysOpen) {
  Page("10");
  EXPECT_FALSE(Execute("10"));
  EXPECT_EQ(f()["Label10"].caption(),
            "Tavelo est simplement présent afin de vous rappeler les choses à faire et vous offre un mode d'emploi. "
            "Tavelo n'est pas responsable des erreurs éventuelles dans les autres programmes. Tavelo n'est pas "
            "responsable de votre abonnement payant à Norton, Mcafee ou autres.");
  EXPECT_EQ(IniLit("TAVELO", "about", "c:\\tavelo\\tavelo.ini"), "lu");
  EXPECT_TRUE(f()["menu"].visible());
  EXPECT_FALSE(f()["Faire"].visible());
  EXPECT_TRUE(f()["Quitter"].visible());
  EXPECT_EQ(f().CodeModule, "10");
  EXPECT_EQ(tavelo::EtatLit("LastExec"), "unknown");
  EXPECT_TRUE(journal().demarres.empty());
  EXPECT_TRUE(journal().messages.empty());
}

struct CasNettoyage {
  const char* nom;
  std::string machine;
  Strings outils;
  const char* deleteAvant;  // nullptr: absent
  std::string demarre;      // empty: the box instead
  const char* deleteApres;
};
const CasNettoyage kNettoyages[] = {
    {"in the Windows folder", "", {"WINDOWS/cleanmgr.exe"}, nullptr, "C:\\WINDOWS\\cleanmgr.exe /sagerun:1",
     "unknown"},
    {"in both: the Windows folder's", "", {"WINDOWS/system32/cleanmgr.exe", "WINDOWS/cleanmgr.exe"}, nullptr,
     "C:\\WINDOWS\\cleanmgr.exe /sagerun:1", "unknown"},
    {"under system32", "", {"WINDOWS/system32/cleanmgr.exe"}, nullptr,
     "C:\\WINDOWS\\system32\\cleanmgr.exe /sagerun:1", "unknown"},
    {"Windows 2000's folder", kWindows2000, {"WINNT/system32/cleanmgr.exe"},
     nullptr, "C:\\WINNT\\system32\\cleanmgr.exe /sagerun:1", "unknown"},
    {"Windows 98 looks under system32, not in its system folder", kWindows98, {"WINDOWS/SYSTEM/cleanmgr.exe"},
     nullptr, "",
     "unknown"},
    {"none", "", {}, nullptr, "", "unknown"},
    {"wininit.ini waits for the next start", "", {"WINDOWS/cleanmgr.exe", "WINDOWS/wininit.ini"}, nullptr,
     "C:\\WINDOWS\\cleanmgr.exe /sagerun:1", "C:\\WINDOWS\\wininit.ini"},
    {"wininit.ini and an empty delete", "", {"WINDOWS/wininit.ini"}, "", "", "C:\\WINDOWS\\wininit.ini"},
    {"wininit.ini and a deletion already waiting", "", {"WINDOWS/cleanmgr.exe", "WINDOWS/wininit.ini"},
     "c:\\Setup Tavelo", "C:\\WINDOWS\\cleanmgr.exe /sagerun:1", "c:\\Setup Tavelo"},
};

void PrintTo(const CasNettoyage& k, std::ostream* os) { *os << k.nom; }

class ExecutionNettoyage : public Execution, public ::testing::WithParamInterface<CasNettoyage> {};

TEST_P(ExecutionNettoyage, TheDiskCleanUpStartsCleanManagerOrSaysItIsMissing) {
  const CasNettoyage& k = GetParam();
  if (!k.machine.empty()) Machine(k.machine);
  for (const auto& o : k.outils) Outil(o);
  if (k.deleteAvant) tavelo::EtatEcrit("delete", k.deleteAvant);
  tavelo::EtatEcrit("Proposition", "12");
  // Clean Manager needs no connection.
  EXPECT_TRUE(Execute("12", Valeur(int16_t{0}), "/AUTO"));
  EXPECT_EQ(tavelo::EtatLit("delete"), k.deleteApres);
  EXPECT_EQ(tavelo::EtatLit("LastExec"), "OK");
  EXPECT_EQ(tavelo::EtatLit("Proposition"), "1");
  if (k.demarre.empty()) {
    EXPECT_TRUE(journal().demarres.empty());
    EXPECT_EQ(journal().messages, Strings{kSansCleanManager});
    EXPECT_EQ(journal().boutons, std::vector<int>{forms::vbOKOnly});
    EXPECT_EQ(tavelo::EtatLit("CWexec"), "unknown");
  } else {
    EXPECT_EQ(journal().demarres, Strings{k.demarre});
    EXPECT_TRUE(journal().messages.empty());
    EXPECT_EQ(tavelo::EtatLit("CWexec"), "1");
  }
}

INSTANTIATE_TEST_SUITE_P(Cas, ExecutionNettoyage, ::testing::ValuesIn(kNettoyages), cas::Nommes(kNettoyages));

struct CasNoel {
  const char* nom;
  const char* connecte;
  bool dossier;  // c:\tavelo\images there before
};
const CasNoel kNoel[] = {{"no connection, no images folder", "0", false}, {"a closed server", "1", true}};

void PrintTo(const CasNoel& k, std::ostream* os) { *os << k.nom; }

class ExecutionNoel : public Execution, public ::testing::WithParamInterface<CasNoel> {};

TEST_P(ExecutionNoel, TheYearEndWallpaperIsHandedToTheUpdateInstallerEvenWhenItsDownloadFails) {
  const CasNoel& k = GetParam();
  Machine(banc::Ini().system("connected", k.connecte).server("download", "ftp://127.0.0.1:9"));
  Outil("tavelo/Revampo.exe");
  if (k.dossier) write(C("tavelo/images/noel.bmp"), "last year's");
  tavelo::EtatEcrit("Proposition", "2");
  EXPECT_TRUE(Execute("noel", Valeur(int16_t{0}), "/AUTO"));
  EXPECT_EQ(journal().demarres, Strings{"c:\\Tavelo\\revampo.exe /-desk /C:\\Tavelo\\images\\noel.bmp"});
  EXPECT_TRUE(fs::is_directory(C("tavelo/images")));
  if (k.dossier) {
    EXPECT_EQ(read(C("tavelo/images/noel.bmp")), "last year's");
  } else {
    EXPECT_FALSE(fs::exists(C("tavelo/images/noel.bmp")));
  }
  EXPECT_EQ(tavelo::EtatLit("LastExec"), "unknown");
  EXPECT_EQ(tavelo::EtatLit("Proposition"), "3");
}

INSTANTIATE_TEST_SUITE_P(Cas, ExecutionNoel, ::testing::ValuesIn(kNoel), cas::Nommes(kNoel));

const std::string kCodesSansBranche[] = {"8",  "9",    "",    "04",  " 4", "Noel", "13",  "abc",  "05",  "5 ",
                                         "0501", "500", "503", "01", "1 ", "0101", "110", "1004", "020", "20 "};

class ExecutionSansBranche : public Execution, public ::testing::WithParamInterface<std::string> {};

TEST_P(ExecutionSansBranche, CodesWithoutABranchDoNothing) {
  const std::string& code = GetParam();
  for (const char* o : {"WINDOWS/system32/wupdmgr.exe", "WINDOWS/system32/wuapp.exe", "WINDOWS/cleanmgr.exe",
                        "WINDOWS/wininit.ini", "tavelo/Revampo.exe", "tavelo/clean.exe"})
    Outil(o);
  tavelo::EtatEcrit("Proposition", "8");
  const std::string avant = Ini();
  EXPECT_FALSE(Execute(code, Valeur("2"), "/AUTO"));
  EXPECT_EQ(Ini(), avant);
  EXPECT_TRUE(journal().demarres.empty());
  EXPECT_TRUE(journal().pages.empty());
  EXPECT_TRUE(journal().messages.empty());
  EXPECT_EQ(f().CodeModule, code);
}

INSTANTIATE_TEST_SUITE_P(Cas, ExecutionSansBranche, ::testing::ValuesIn(kCodesSansBranche),
                         cas::Nommes(kCodesSansBranche, [](const std::string& code) { return cas::Texte(code); }));

// A tool that is there but does not start is not reported as done: the box names it, nothing
// is counted, LastExec stays and the assistant stays open for another try.
struct CasOutilEnPanne {
  const char* code;
  Strings outils;
  const char* casse;
  const char* fichier;  // named in the box
  const char* compteur;
  Strings demarres;  // what did start before
};
const CasOutilEnPanne kOutilsEnPanne[] = {
    {"4", {"WINDOWS/system32/wupdmgr.exe"}, "WINDOWS/system32/wuapp.exe", "C:\\WINDOWS\\system32\\wuapp.exe", "Wexec",
     {"C:\\WINDOWS\\system32\\wupdmgr.exe"}},
    {"4", {}, "WINDOWS/system32/wupdmgr.exe", "C:\\WINDOWS\\system32\\wupdmgr.exe", "Wexec", {}},
    {"7", {}, "WINDOWS/system32/wuapp.exe", "C:\\WINDOWS\\system32\\wuapp.exe", "Oexec", {}},
    {"12", {"WINDOWS/system32/cleanmgr.exe"}, "WINDOWS/cleanmgr.exe", "C:\\WINDOWS\\cleanmgr.exe", "CWexec", {}},
};
// Each tool, with no counter and with one.
const auto kPannesParCompteur = cas::Produit({"", "3"}, kOutilsEnPanne);

void PrintTo(const std::tuple<const char*, CasOutilEnPanne>& c, std::ostream* os) {
  const auto& [avant, k] = c;
  *os << k.code << " " << fs::path(k.casse).filename().string() << " broken"
      << (*avant ? std::string(", counter ") + avant : ", no counter");
}

class ExecutionOutilEnPanne : public Execution,
                              public ::testing::WithParamInterface<std::tuple<const char*, CasOutilEnPanne>> {};

TEST_P(ExecutionOutilEnPanne, AToolThatDoesNotStartIsNeitherCountedNorReportedDone) {
  const char* avant = std::get<0>(GetParam());
  const CasOutilEnPanne& k = std::get<1>(GetParam());
  for (const auto& o : k.outils) Outil(o);
  OutilCasse(k.casse);
  if (*avant) tavelo::EtatEcrit(k.compteur, avant);
  tavelo::EtatEcrit("Proposition", "6");
  EXPECT_FALSE(Execute(k.code, Valeur("2"), "/AUTO"));
  EXPECT_FALSE(journal().fin);
  EXPECT_EQ(journal().demarres, k.demarres);
  ASSERT_EQ(journal().messages.size(), 1u);
  EXPECT_NE(journal().messages[0].find(k.fichier), std::string::npos) << journal().messages[0];
  EXPECT_EQ(journal().messages[0].find("Clean Manager"), std::string::npos);
  EXPECT_EQ(tavelo::EtatLit(k.compteur, true), *avant ? avant : "0");
  EXPECT_EQ(tavelo::EtatLit("LastExec"), "unknown");
  EXPECT_EQ(tavelo::EtatLit("Proposition"), "6");
  EXPECT_TRUE(journal().pages.empty());
}

INSTANTIATE_TEST_SUITE_P(Cas, ExecutionOutilEnPanne, ::testing::ValuesIn(kPannesParCompteur),
                         cas::Nommes(kPannesParCompteur));

}  // namespace
