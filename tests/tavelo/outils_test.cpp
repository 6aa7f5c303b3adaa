// Exécuter for the tools fetched from the download server, and the cleaning marathon, in the
// window against a loopback server: the version check, the downloads, the hand-over to the
// update installer, the starts and what stays when a download or a start fails.
#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include <platform/events.h>
#include <platform/fs.h>

#include "banc.h"
#include "cas.h"
#include "ketrolib.h"
#include "modules/versions.h"
#include "serveurs.h"
#include "signature.h"

namespace {

namespace fs = std::filesystem;
using banc::journal;
using Strings = std::vector<std::string>;

// Starts and pauses in the order they happened ("pause 10000").
Strings Suite() {
  Strings suite;
  for (const std::string& e : journal().fil) {
    if (e.starts_with("start ")) suite.push_back(e.substr(6));
    if (e.starts_with("pause ")) suite.push_back(e);
  }
  return suite;
}

// The texts the status line took, in turn.
const Strings& Messages() { return journal().etats; }

const char* const kAbsent = "<absent>";
// A machine's Windows: its platform and version as machine.ini gives them.
struct Windows {
  const char* plateforme;
  const char* version;
};
const Windows kXP{"nt", "5.1"};
const std::string kRevampoClean =
    "c:\\tavelo\\Revampo.exe \"c:\\tavelo\\import\\clean.exe\" \"c:\\tavelo\\clean.exe\"";
const std::string kAuthentique = " » n'est pas authentique. Il a été écarté et l'ancien fichier est conservé.";

std::string Fiche(const std::string& section, const std::string& version) {
  return "[" + section + "]\r\nversion=" + version + "\r\n";
}
// A record that is no text at all.
const std::string kCharabia = std::string("\x00\xff\x13[CLEAN\x00version=9\x01", 20);

class Outils : public banc::Fenetre {
 protected:
  // The server takes a while to start: one serves a whole suite, its folder emptied for each test.
  static void TearDownTestSuite() {
    ftp_.reset();
    depot_.reset();
  }
  void SetUp() override {
    banc::Fenetre::SetUp();
    if (!ftp_) {
      depot_ = std::make_unique<ScratchFolder>();
      ftp_ = std::make_unique<ServeurLocal>("serveur_ftp.py", depot_->path());
    }
    for (const auto& e : fs::directory_iterator(depot_->path())) fs::remove_all(e.path());
    Systeme(kXP);
  }

  // machine.ini: this Windows, connected or not, drive D or not, the download server (the
  // loopback FTP server unless told).
  void Systeme(const Windows& windows, bool connecte = true, bool lecteurD = false, std::string serveur = {}) {
    if (serveur.empty()) serveur = ftp_->base("ftp");
    MachineIni ini = banc::Ini().windows(windows.plateforme, windows.version).connected(connecte);
    if (lecteurD) ini.drive('D', 3);
    Machine(ini.server("download", serveur).server("help", "http://127.0.0.1:9"));
    fs::create_directories(C("tavelo/import"));
  }

  // A file of the download server, signed with the test key unless told otherwise.
  void Publie(const std::string& nom, const std::string& contenu, bool signe = true) {
    write(depot_->path() / nom, contenu);
    if (signe) {
      ASSERT_TRUE(SigneFichier(depot_->path() / nom)) << nom;
    }
    // An unsigned record stays unsigned; an unsigned program still has its record name it.
    if (signe || fs::path(nom).extension() == ".exe") {
      ASSERT_TRUE(LiePaire(depot_->path(), nom)) << nom;
    }
  }
  // A file under drive C, or its content (kAbsent).
  void Local(const std::string& relatif, const std::string& contenu) { write(C(relatif), contenu); }
  std::string Lu(const std::string& relatif) { return fs::exists(C(relatif)) ? read(C(relatif)) : kAbsent; }
  // A file that is listed but cannot be started: a link to nowhere.
  void Casse(const fs::path& chemin) {
    fs::create_directories(chemin.parent_path());
    fs::create_symlink(C("nulle/part.exe"), chemin);
  }

  bool Execute(const std::string& code, const Valeur& mode = Valeur("2"), const std::string& commande = "/AUTO") {
    return Lance(
        [&] {
          f().CodeModule = code;
          f().ModeConnexion = mode;
          f()["Faire"].user_click();
        },
        commande);
  }

  static std::string CompteurClean() {
    const Valeur v = RegistreLit(platform::RegRoot::LocalMachine, "Software\\Quelvo\\Quelvo\\", "Clean");
    return v.estVide() ? kAbsent : v.texte();
  }

  inline static std::unique_ptr<ScratchFolder> depot_;
  inline static std::unique_ptr<ServeurLocal> ftp_;
};

// ---- module 1: the version check decides between the update and the installed cleaner ----

struct CasVersion {
  const char* nom;
  std::string locale;  // c:\tavelo\import\clean.ini, kAbsent: none
  std::string serveur;
  bool miseAJour;
};
const CasVersion kVersionsClean[] = {
    {"no local record counts as 1, the server has 2", kAbsent, Fiche("CLEAN", "2"), true},
    {"no local record, the server has 1", kAbsent, Fiche("CLEAN", "1"), false},
    {"5 and 5: the installed cleaner", Fiche("CLEAN", "5"), Fiche("CLEAN", "5"), false},
    {"5 then 6", Fiche("CLEAN", "5"), Fiche("CLEAN", "6"), true},
    {"6 then 5", Fiche("CLEAN", "6"), Fiche("CLEAN", "5"), false},
    {"negative local version", Fiche("CLEAN", "-2"), Fiche("CLEAN", "1"), true},
    {"local record of binary junk", kCharabia, Fiche("CLEAN", "9"), false},
    {"local record without a section", "version=1\r\n", Fiche("CLEAN", "9"), false},
    {"local record of another tool", Fiche("CWSHREDDER", "1"), Fiche("CLEAN", "9"), false},
    {"local version beyond 16 bits", Fiche("CLEAN", "40000"), Fiche("CLEAN", "9"), false},
    {"server record of binary junk", Fiche("CLEAN", "5"), kCharabia, false},
    {"server record without a section", Fiche("CLEAN", "5"), "version=9\r\n", false},
    {"server version beyond 16 bits", Fiche("CLEAN", "5"), Fiche("CLEAN", "99999"), false},
    {"server version empty", Fiche("CLEAN", "5"), Fiche("CLEAN", ""), false},
    {"server version not a whole number", Fiche("CLEAN", "5"), Fiche("CLEAN", "6.5"), false},
};

void PrintTo(const CasVersion& k, std::ostream* os) { *os << k.nom; }

class OutilsVersionClean : public Outils, public ::testing::WithParamInterface<CasVersion> {};

TEST_P(OutilsVersionClean, TheCleanersRecordsDecideBetweenTheUpdateAndTheInstalledCleaner) {
  const CasVersion& k = GetParam();
  Publie("clean.ini", k.serveur);
  Publie("clean.exe", "nouveau clean");
  Publie("tavelo.exe", "nouveau tavelo");
  Publie("tavelo.ini", Fiche("TAVELO", "4013"));
  Publie("revampo.exe", "nouveau revampo");
  Publie("revampo.ini", Fiche("REVAMPO", "3"));
  if (k.locale != kAbsent) Local("tavelo/import/clean.ini", k.locale);
  Local("tavelo/clean.exe", "clean installé");
  Local("tavelo/Revampo.exe", "ancien revampo");
  Local("tavelo/import/revampo.ini", Fiche("REVAMPO", "2"));
  tavelo::EtatEcrit("Proposition", "1");

  EXPECT_TRUE(Execute("1"));

  EXPECT_EQ(Lu("tavelo/import/temp.ini"), read(depot_->path() / "clean.ini"));  // as served
  EXPECT_EQ(Lu("tavelo/clean.exe"), "clean installé");  // the update installer's business
  EXPECT_EQ(CompteurClean(), "1");
  EXPECT_EQ(tavelo::EtatLit("LastExec"), "OK");
  EXPECT_EQ(tavelo::EtatLit("Proposition"), "2");
  EXPECT_EQ(tavelo::EtatLit("Cexec"), "unknown");
  EXPECT_TRUE(journal().messages.empty());
  if (k.miseAJour) {
    EXPECT_EQ(Suite(), Strings{kRevampoClean});
    EXPECT_EQ(Lu("tavelo/import/clean.exe"), "nouveau clean");
    EXPECT_EQ(Lu("tavelo/import/clean.ini"), read(depot_->path() / "clean.ini"));  // as served, its sha256 included
    EXPECT_EQ(Lu("tavelo/import/tavelo.exe"), "nouveau tavelo");
    EXPECT_EQ(Lu("tavelo/import/tavelo.ini"), read(depot_->path() / "tavelo.ini"));
    EXPECT_EQ(Lu("tavelo/import/revampo.exe"), "nouveau revampo");
    EXPECT_EQ(Lu("tavelo/import/revampo.ini"), read(depot_->path() / "revampo.ini"));
    EXPECT_EQ(Lu("tavelo/Revampo.exe"), "nouveau revampo");
    EXPECT_EQ(f()["message"].caption(), "Installation du programme");
    // The installer was replaced by a rename: nothing else is left beside it.
    EXPECT_EQ(std::distance(fs::directory_iterator(C("tavelo")), fs::directory_iterator()), 4);
  } else {
    EXPECT_EQ(Suite(), Strings{"c:\\tavelo\\clean.exe"});
    EXPECT_EQ(Lu("tavelo/import/clean.exe"), kAbsent);
    EXPECT_EQ(Lu("tavelo/import/clean.ini"), k.locale);
    EXPECT_EQ(Lu("tavelo/import/tavelo.exe"), kAbsent);
    EXPECT_EQ(Lu("tavelo/Revampo.exe"), "ancien revampo");
  }
}

INSTANTIATE_TEST_SUITE_P(Cas, OutilsVersionClean, ::testing::ValuesIn(kVersionsClean), cas::Nommes(kVersionsClean));

// The modes of no permanent connection, as numbers and as texts.
struct CasMode {
  const char* nom;
  Valeur mode;
};
const CasMode kModesSansConnexion[] = {{"number 0", Valeur(int16_t{0})},
                                       {"text 0", Valeur("0")},
                                       {"number 1", Valeur(int16_t{1})},
                                       {"text 1", Valeur("1")},
                                       {"text 1 between blanks", Valeur(" 1 ")}};

void PrintTo(const CasMode& k, std::ostream* os) { *os << k.nom; }

class OutilsSansConnexion : public Outils, public ::testing::WithParamInterface<CasMode> {};

TEST_P(OutilsSansConnexion, WithoutAPermanentConnectionTheInstalledCleanerStartsWithoutACheck) {
  const Valeur& mode = GetParam().mode;
  Publie("clean.ini", Fiche("CLEAN", "9"));
  Publie("clean.exe", "nouveau clean");
  Local("tavelo/import/clean.ini", Fiche("CLEAN", "1"));
  Local("tavelo/clean.exe", "clean installé");
  RegistreEcrit(platform::RegRoot::LocalMachine, "Software\\Quelvo\\Quelvo\\", "Clean", Valeur("41"));
  EXPECT_TRUE(Execute("1", mode));
  EXPECT_EQ(Suite(), Strings{"c:\\tavelo\\clean.exe"});
  EXPECT_EQ(Lu("tavelo/import/temp.ini"), kAbsent);
  EXPECT_EQ(Lu("tavelo/import/clean.exe"), kAbsent);
  EXPECT_EQ(CompteurClean(), "42");
  EXPECT_EQ(tavelo::EtatLit("LastExec"), "OK");
}

INSTANTIATE_TEST_SUITE_P(Cas, OutilsSansConnexion, ::testing::ValuesIn(kModesSansConnexion),
                         cas::Nommes(kModesSansConnexion));

struct CasCleanAbsent {
  const char* nom;
  Valeur mode;
  bool programmeSigne;  // the server's clean.exe (its record says 9)
};
const CasCleanAbsent kCleanAbsent[] = {
    {"no Internet", Valeur(int16_t{0}), true},
    {"dial-up", Valeur("1"), true},
    // A newer cleaner that does not come whole and genuine installs nothing.
    {"permanent, the newer cleaner refused", Valeur("2"), false},
};

void PrintTo(const CasCleanAbsent& k, std::ostream* os) { *os << k.nom; }

class OutilsCleanAbsent : public Outils, public ::testing::WithParamInterface<CasCleanAbsent> {};

TEST_P(OutilsCleanAbsent, ACleanerThatIsNotThereIsOfferedForDownload) {
  const CasCleanAbsent& k = GetParam();
  const std::string texte =
      "Etant donné le fait que ce programme n'est pas installé sur votre pc, nous ne pouvons pas l'utiliser...\r\n"
      "nous vous proposons dès lors de le télécharger depuis notre site.\r\n"
      "144 Ko - de 30 secondes avec isdn 64k\r\n\r\n"
      "Cliquez sur Exécuter pour commencer le téléchargement.";
  Publie("clean.ini", Fiche("CLEAN", "9"));
  Publie("clean.exe", "nouveau clean", k.programmeSigne);
  Local("tavelo/import/clean.ini", Fiche("CLEAN", "1"));
  Page("1");
  f()["Internet"].set_tooltip("Doit se connecter à Internet");
  EXPECT_FALSE(Execute("1", k.mode));
  EXPECT_EQ(f()["NomProg"].caption(), "Télécharger le programme Clean");
  EXPECT_EQ(f()["Propositiontext"].caption(), texte);
  EXPECT_EQ(f().CodeModule, "101");
  EXPECT_EQ(f()["Faire"].tooltip(), "Attention, pour mettre à jour ce programme vous devez vous connecter à Internet...");
  EXPECT_EQ(f()["Internet"].tooltip(), "");
  EXPECT_EQ(tavelo::EtatLit("LastExec"), "OK");
  EXPECT_TRUE(Suite().empty());
  EXPECT_EQ(CompteurClean(), kAbsent);
  EXPECT_EQ(Lu("tavelo/import/clean.ini"), Fiche("CLEAN", "1"));
  EXPECT_EQ(Lu("tavelo/import/clean.exe"), kAbsent);
  EXPECT_EQ(journal().messages, k.programmeSigne ? Strings{} : Strings{"Le fichier téléchargé « clean.exe" + kAuthentique});
}

INSTANTIATE_TEST_SUITE_P(Cas, OutilsCleanAbsent, ::testing::ValuesIn(kCleanAbsent), cas::Nommes(kCleanAbsent));

// ---- 101: the cleaner fetched and handed to the update installer ----

struct CasInstallation {
  const char* nom;
  bool revampoLocal;    // c:\tavelo\Revampo.exe there before
  bool revampoServeur;  // on the server
  bool demarre;
};
const CasInstallation kInstallationsClean[] = {
    {"installer there: not fetched", true, true, true},
    {"installer missing: fetched and installed", false, true, true},
    {"installer missing everywhere: said, not counted", false, false, false},
};

void PrintTo(const CasInstallation& k, std::ostream* os) { *os << k.nom; }

class OutilsInstallationClean : public Outils, public ::testing::WithParamInterface<CasInstallation> {};

TEST_P(OutilsInstallationClean, TheCleanersInstallationGoesThroughTheUpdateInstaller) {
  const CasInstallation& k = GetParam();
  Publie("clean.exe", "nouveau clean");
  Publie("clean.ini", Fiche("CLEAN", "7"));
  if (k.revampoServeur) {
    Publie("revampo.exe", "nouveau revampo");
    Publie("revampo.ini", Fiche("REVAMPO", "3"));
  }
  if (k.revampoLocal) Local("tavelo/Revampo.exe", "ancien revampo");
  tavelo::EtatEcrit("Cexec", "2");
  journal().reponses = {forms::vbOK, forms::vbNo};  // the refused address's two boxes

  EXPECT_EQ(Execute("101"), k.demarre);

  EXPECT_EQ(Lu("tavelo/import/clean.exe"), "nouveau clean");
  EXPECT_EQ(Lu("tavelo/import/clean.ini"), read(depot_->path() / "clean.ini"));
  EXPECT_EQ(Lu("tavelo/Revampo.exe"),
            k.revampoLocal ? "ancien revampo" : k.revampoServeur ? "nouveau revampo" : kAbsent);
  EXPECT_EQ(Lu("tavelo/import/revampo.exe"), !k.revampoLocal && k.revampoServeur ? "nouveau revampo" : kAbsent);
  EXPECT_EQ(f()["message"].caption(), "Installation du programme");
  EXPECT_EQ(tavelo::EtatLit("LastExec"), "unknown");
  EXPECT_EQ(CompteurClean(), kAbsent);
  if (k.demarre) {
    EXPECT_EQ(Suite(), Strings{kRevampoClean});
    EXPECT_EQ(tavelo::EtatLit("Cexec"), "3");
    EXPECT_TRUE(journal().messages.empty());
  } else {
    EXPECT_TRUE(Suite().empty());
    EXPECT_EQ(tavelo::EtatLit("Cexec"), "2");
    ASSERT_EQ(journal().messages.size(), 3u);  // the refused download's two, then the start's
    EXPECT_NE(journal().messages[2].find("c:\\tavelo\\Revampo.exe"), std::string::npos) << journal().messages[2];
    EXPECT_EQ(f().CodeModule, "101");
  }
}

INSTANTIATE_TEST_SUITE_P(Cas, OutilsInstallationClean, ::testing::ValuesIn(kInstallationsClean),
                         cas::Nommes(kInstallationsClean));

// ---- a program that does not come whole and genuine leaves the old program and its record ----

struct CasProgramme {
  const char* code;
  const char* serveur;  // name of the program and its record on the server
  const char* local;    // and in the update folder
  const char* section;
};
const CasProgramme kProgrammes[] = {
    {"1", "clean", "clean", "CLEAN"},
    {"101", "clean", "clean", "CLEAN"},
    {"11", "cwshredder", "cwshredder", "CWSHREDDER"},
    {"102", "aawsepersonal", "aawsepersonal", "AAWSEPERSONAL"},
    {"1003", "aawsepersonalse", "aawsepersonal", "AAWSEPERSONAL"},
    {"105", "spybots", "spybots", "SPYBOTS"},
};
// Each program, by each way of not coming whole and genuine.
const auto kProgrammesAbimes = cas::Produit({"cut", "unsigned", "signed for another file"}, kProgrammes);

void PrintTo(const std::tuple<const char*, CasProgramme>& c, std::ostream* os) {
  *os << std::get<1>(c).code << ", " << std::get<0>(c);
}

class OutilsProgrammeAbime : public Outils,
                             public ::testing::WithParamInterface<std::tuple<const char*, CasProgramme>> {};

TEST_P(OutilsProgrammeAbime, ABrokenOrForgedProgramLeavesTheOldProgramAndItsRecord) {
  const char* defaut = std::get<0>(GetParam());
  const CasProgramme& k = std::get<1>(GetParam());
  std::unique_ptr<ServeurLocal> http;
  const std::string serveur = std::string("/") + k.serveur;
  Publie(k.serveur + std::string(".ini"), Fiche(k.section, "7"));
  Publie(k.serveur + std::string(".exe"), "nouveau programme", std::string(defaut) != "unsigned");
  if (std::string(defaut) == "signed for another file")
    fs::copy_file(depot_->path() / (k.serveur + std::string(".ini.minisig")),
                  depot_->path() / (k.serveur + std::string(".exe.minisig")), fs::copy_options::overwrite_existing);
  if (std::string(defaut) == "cut") {
    // Every transfer breaks off half-way: the check keeps the record the previous one left.
    http = std::make_unique<ServeurLocal>("serveur_http.py", depot_->path());
    Systeme(kXP, true, false, http->base("http") + "/coupe");
    Local("tavelo/import/temp.ini", Fiche(k.section, "7"));
  }
  const std::string programme = std::string("tavelo/import/") + k.local + ".exe";
  const std::string fiche = std::string("tavelo/import/") + k.local + ".ini";
  Local(programme, "ancien programme");
  Local(fiche, Fiche(k.section, "1"));
  Local("tavelo/clean.exe", "clean installé");
  Local("tavelo/Revampo.exe", "ancien revampo");

  Execute(k.code);

  EXPECT_EQ(Lu(programme), "ancien programme");
  EXPECT_EQ(Lu(fiche), Fiche(k.section, "1"));
  for (const std::string& d : Suite()) EXPECT_EQ(d.find("Revampo.exe"), std::string::npos) << d;
  const Strings boites =
      std::string(defaut) == "cut" ? Strings{} : Strings{"Le fichier téléchargé « " + std::string(k.local) + ".exe" + kAuthentique};
  EXPECT_EQ(journal().messages, boites);
}

INSTANTIATE_TEST_SUITE_P(Cas, OutilsProgrammeAbime, ::testing::ValuesIn(kProgrammesAbimes),
                         cas::Nommes(kProgrammesAbimes));

// The update installer comes with the cleaner's update. One that does not come genuine, or
// cannot take the place of the one there is, leaves that one whole (and, when it did not
// come, its record), and the hand-over goes to it.
struct CasRevampo {
  const char* nom;
  bool signe;         // the server's revampo.exe
  bool lectureSeule;  // c:\tavelo\Revampo.exe read-only
};
const CasRevampo kRevampoGarde[] = {{"forged on the server", false, false}, {"the installed one read-only", true, true}};

void PrintTo(const CasRevampo& k, std::ostream* os) { *os << k.nom; }

class OutilsRevampoGarde : public Outils, public ::testing::WithParamInterface<CasRevampo> {};

TEST_P(OutilsRevampoGarde, TheUpdateInstallerThereIsStaysWhenTheNewOneCannotReplaceIt) {
  const CasRevampo& k = GetParam();
  Publie("clean.ini", Fiche("CLEAN", "6"));
  Publie("clean.exe", "nouveau clean");
  Publie("tavelo.exe", "nouveau tavelo");
  Publie("tavelo.ini", Fiche("TAVELO", "4013"));
  Publie("revampo.exe", "nouveau revampo", k.signe);
  Publie("revampo.ini", Fiche("REVAMPO", "3"));
  Local("tavelo/import/clean.ini", Fiche("CLEAN", "5"));
  Local("tavelo/Revampo.exe", "ancien revampo");
  if (k.lectureSeule) {
    ASSERT_TRUE(platform::set_attributes("c:\\tavelo\\Revampo.exe", platform::kAttrReadOnly));
  }
  Local("tavelo/import/revampo.exe", "revampo vérifié");
  Local("tavelo/import/revampo.ini", Fiche("REVAMPO", "2"));

  EXPECT_TRUE(Execute("1"));

  EXPECT_EQ(Lu("tavelo/Revampo.exe"), "ancien revampo");
  EXPECT_EQ(Lu("tavelo/import/revampo.exe"), k.signe ? "nouveau revampo" : "revampo vérifié");
  EXPECT_EQ(Lu("tavelo/import/revampo.ini"), k.signe ? read(depot_->path() / "revampo.ini") : Fiche("REVAMPO", "2"));
  EXPECT_EQ(Lu("tavelo/import/clean.exe"), "nouveau clean");
  EXPECT_EQ(Lu("tavelo/import/clean.ini"), read(depot_->path() / "clean.ini"));
  EXPECT_EQ(journal().messages, k.signe ? Strings{} : Strings{"Le fichier téléchargé « revampo.exe" + kAuthentique});
  EXPECT_EQ(Suite(), Strings{kRevampoClean});
  // No copy is left beside it: the installer, the settings file and the update folder.
  EXPECT_EQ(std::distance(fs::directory_iterator(C("tavelo")), fs::directory_iterator()), 3);
}

INSTANTIATE_TEST_SUITE_P(Cas, OutilsRevampoGarde, ::testing::ValuesIn(kRevampoGarde), cas::Nommes(kRevampoGarde));

// ---- 11: CWShredder ----

struct CasVersionCWShredder {
  const char* nom;
  std::string locale;
  std::string serveur;
  bool programme;  // cwshredder.exe in the update folder before
  bool telecharge;
};
const CasVersionCWShredder kVersionsCWShredder[] = {
    {"2 then 3", Fiche("CWSHREDDER", "2"), Fiche("CWSHREDDER", "3"), true, true},
    {"3 and 3", Fiche("CWSHREDDER", "3"), Fiche("CWSHREDDER", "3"), true, false},
    {"no local record counts as 1, the server has 1", kAbsent, Fiche("CWSHREDDER", "1"), true, false},
    {"no local record, no program, the server has 2", kAbsent, Fiche("CWSHREDDER", "2"), false, true},
    {"server record of binary junk", Fiche("CWSHREDDER", "2"), kCharabia, true, false},
    {"server version beyond 16 bits", Fiche("CWSHREDDER", "2"), Fiche("CWSHREDDER", "32768"), true, false},
};

void PrintTo(const CasVersionCWShredder& k, std::ostream* os) { *os << k.nom; }

class OutilsVersionCWShredder : public Outils, public ::testing::WithParamInterface<CasVersionCWShredder> {};

TEST_P(OutilsVersionCWShredder, CWShredderIsFetchedAgainOnlyWhenTheServerHasANewerOne) {
  const CasVersionCWShredder& k = GetParam();
  Publie("cwshredder.ini", k.serveur);
  Publie("cwshredder.exe", "nouveau cwshredder");
  if (k.locale != kAbsent) Local("tavelo/import/cwshredder.ini", k.locale);
  if (k.programme) Local("tavelo/import/cwshredder.exe", "ancien cwshredder");
  // No connection gate: the dial-up mode checks all the same.
  EXPECT_TRUE(Execute("11", Valeur("1")));
  EXPECT_EQ(Suite(), Strings{"c:\\tavelo\\import\\cwshredder.exe"});
  EXPECT_EQ(Lu("tavelo/import/cwshredder.exe"), k.telecharge ? "nouveau cwshredder" : "ancien cwshredder");
  EXPECT_EQ(Lu("tavelo/import/cwshredder.ini"), k.telecharge ? read(depot_->path() / "cwshredder.ini") : k.locale);
  EXPECT_EQ(tavelo::EtatLit("LastExec"), "OK");
  if (k.telecharge) {
    EXPECT_EQ(f()["message"].caption(), "Installation du programme");
  }
}

INSTANTIATE_TEST_SUITE_P(Cas, OutilsVersionCWShredder, ::testing::ValuesIn(kVersionsCWShredder),
                         cas::Nommes(kVersionsCWShredder));

// ---- the installer downloads ----

const Windows k98{"9x", "4.10"}, kMe{"9x", "4.90"}, kNT4{"nt", "4.0"}, k2000{"nt", "5.0"}, kXP2{"nt", "5.2"},
    kVista{"nt", "6.0"};
const char* const kRefusAdAware =
    "Votre version de Windows n'accepte pas cette nouvelle version d'Ad Aware. Cliquez sur exécuter pour utiliser la "
    "version déjà installée.";
const char* const kRefusSpybot =
    "Votre version de Windows n'accepte pas cette nouvelle version de Spybot. Cliquez sur exécuter pour utiliser la "
    "version déjà installée.";
struct CasInstallateur {
  const char* code;
  Windows windows;
  const char* marqueur;  // a marker left in the update folder, or nullptr
  const char* refus;     // the refusal's text, or nullptr
  const char* local;     // the installer's name in the update folder
  const char* attendu;   // what the installer and its record are afterwards: server's name, or "" as they were
  const char* compteur;
};
const CasInstallateur kInstallateurs[] = {
    {"102", kXP, nullptr, nullptr, "aawsepersonal", "aawsepersonal", "Aexec"},
    {"103", kVista, nullptr, nullptr, "aawsepersonal", "aawsepersonal", "Aexec"},
    {"102", k2000, nullptr, nullptr, "aawsepersonal", "aawsepersonal", "Aexec"},
    {"103", kXP2, nullptr, nullptr, "aawsepersonal", "aawsepersonal", "Aexec"},
    {"102", kXP, "aawsepersonal.set", nullptr, "aawsepersonal", "", "Aexec"},
    {"102", k98, nullptr, kRefusAdAware, "aawsepersonal", "", "Aexec"},
    {"103", kNT4, "aawsepersonal.set", kRefusAdAware, "aawsepersonal", "", "Aexec"},
    {"1002", k98, nullptr, nullptr, "aawsepersonal", "aawsepersonalse", "Aexec"},
    {"1003", kMe, nullptr, nullptr, "aawsepersonal", "aawsepersonalse", "Aexec"},
    {"1002", kXP, "aawsepersonal.set", nullptr, "aawsepersonal", "aawsepersonalse", "Aexec"},  // no marker here
    {"105", kXP, nullptr, nullptr, "spybots", "spybots", "Sexec"},
    {"105", kXP, "spybots.set", nullptr, "spybots", "", "Sexec"},
    {"105", kMe, nullptr, kRefusSpybot, "spybots", "", "Sexec"},
    {"105", k98, "spybots.set", kRefusSpybot, "spybots", "", "Sexec"},
};
// "102 with aawsepersonal.set on nt 5.1".
void PrintTo(const CasInstallateur& k, std::ostream* os) {
  *os << k.code << (k.marqueur ? std::string(" with ") + k.marqueur : "") << " on " << k.windows.plateforme << " "
      << k.windows.version;
}

class OutilsInstallateur : public Outils, public ::testing::WithParamInterface<CasInstallateur> {};

TEST_P(OutilsInstallateur, InstallersAreFetchedOrTakenFromTheUpdateFolderOrRefusedOnOldWindows) {
  const CasInstallateur& k = GetParam();
  Systeme(k.windows);
  for (const char* nom : {"aawsepersonal", "aawsepersonalse", "spybots"}) {
    Publie(std::string(nom) + ".exe", std::string("installateur ") + nom);
    // Each server record in its tool's section, with a version of its own to tell them apart.
    const std::string nomServeur = nom;
    Publie(nomServeur + ".ini", nomServeur == "spybots" ? Fiche("SPYBOTS", "7")
                                : Fiche("AAWSEPERSONAL", nomServeur == "aawsepersonal" ? "9" : "8"));
  }
  const std::string programme = std::string("tavelo/import/") + k.local + ".exe";
  const std::string fiche = std::string("tavelo/import/") + k.local + ".ini";
  Local(programme, "installateur déposé");
  Local(fiche, Fiche("DEPOSE", "1"));
  if (k.marqueur) Local(std::string("tavelo/import/") + k.marqueur, "");
  tavelo::EtatEcrit(k.compteur, "5");
  Page(k.code);
  const std::string page = f()["Propositiontext"].caption();

  EXPECT_EQ(Execute(k.code), k.refus == nullptr);

  const bool telecharge = *k.attendu != '\0';
  // A staged installer is used as it is, but the server's record still replaces the local one.
  const bool ficheDuServeur = telecharge || (k.marqueur && !k.refus);
  const std::string servie = read(depot_->path() / (std::string(telecharge ? k.attendu : k.local) + ".ini"));
  EXPECT_EQ(Lu(programme), telecharge ? std::string("installateur ") + k.attendu : "installateur déposé");
  EXPECT_EQ(Lu(fiche), ficheDuServeur ? servie : Fiche("DEPOSE", "1"));
  EXPECT_EQ(tavelo::EtatLit("LastExec"), "unknown");
  if (k.refus) {
    EXPECT_EQ(journal().messages, Strings{k.refus});
    EXPECT_EQ(journal().boutons, std::vector<int>{forms::vbOKOnly});
    EXPECT_TRUE(Suite().empty());
    EXPECT_EQ(tavelo::EtatLit(k.compteur), "5");
    EXPECT_EQ(f().CodeModule, k.code);
    EXPECT_EQ(f()["Propositiontext"].caption(), page);
    if (k.marqueur) {
      EXPECT_TRUE(fs::exists(C(std::string("tavelo/import/") + k.marqueur)));
    }
  } else {
    EXPECT_TRUE(journal().messages.empty());
    // The current Ad-Aware installer says its size; records and the others say the defaults.
    const std::string annonce = std::string(k.attendu) == "aawsepersonal" ? "Téléchargement en cours: ~ 17 Mb"
                                                                            : "Téléchargement en cours";
    // The record first, then the installer checked against it.
    const Strings etapes = {"Téléchargement en cours", "Téléchargement terminé", annonce, "Téléchargement terminé"};
    const Strings ficheSeule = {"Téléchargement en cours", "Téléchargement terminé"};
    EXPECT_EQ(Messages(), telecharge ? etapes : ficheSeule);
    EXPECT_EQ(Suite(), Strings{"c:\\tavelo\\import\\" + std::string(k.local) + ".exe"});
    EXPECT_EQ(tavelo::EtatLit(k.compteur), "6");
    // A marker serves once, and only where the branch knows one.
    if (k.marqueur) {
      EXPECT_EQ(fs::exists(C(std::string("tavelo/import/") + k.marqueur)), telecharge);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Cas, OutilsInstallateur, ::testing::ValuesIn(kInstallateurs), cas::Nommes(kInstallateurs));

// ---- starts that fail: said, not counted, and the assistant stays open ----

struct CasOutilEnPanne {
  const char* code;
  const char* outil;  // under drive C
  bool casse;         // there but not startable; otherwise missing
  const char* compteur;  // nullptr: the registry's Clean
};
const CasOutilEnPanne kOutilsEnPanne[] = {
    {"102", "tavelo/import/aawsepersonal.exe", false, "Aexec"},
    {"103", "tavelo/import/aawsepersonal.exe", true, "Aexec"},
    {"1002", "tavelo/import/aawsepersonal.exe", false, "Aexec"},
    {"105", "tavelo/import/spybots.exe", false, "Sexec"},
    {"105", "tavelo/import/spybots.exe", true, "Sexec"},
    {"11", "tavelo/import/cwshredder.exe", false, nullptr},
    {"1", "tavelo/clean.exe", true, nullptr},
};
// Each tool, with no counter and with one.
const auto kPannesParCompteur = cas::Produit({"", "4"}, kOutilsEnPanne);

void PrintTo(const std::tuple<const char*, CasOutilEnPanne>& c, std::ostream* os) {
  const auto& [avant, k] = c;
  *os << k.code << " " << fs::path(k.outil).filename().string() << (k.casse ? " broken" : " missing")
      << (*avant ? std::string(", counter ") + avant : ", no counter");
}

class OutilsEnPanne : public Outils, public ::testing::WithParamInterface<std::tuple<const char*, CasOutilEnPanne>> {};

TEST_P(OutilsEnPanne, AToolThatDoesNotStartIsSaidAndNotCounted) {
  const char* avant = std::get<0>(GetParam());
  const CasOutilEnPanne& k = std::get<1>(GetParam());
  Systeme(kXP, false);  // nothing comes: what is in the update folder starts
  if (k.casse) Casse(C(k.outil));
  if (*avant) {
    if (k.compteur)
      tavelo::EtatEcrit(k.compteur, avant);
    else
      RegistreEcrit(platform::RegRoot::LocalMachine, "Software\\Quelvo\\Quelvo\\", "Clean", Valeur(avant));
  }
  tavelo::EtatEcrit("Proposition", "3");
  EXPECT_FALSE(Execute(k.code, Valeur("2")));
  EXPECT_FALSE(journal().fin);
  EXPECT_TRUE(Suite().empty());
  ASSERT_EQ(journal().messages.size(), 1u);
  std::string chemin = std::string("c:\\") + k.outil;
  for (char& c : chemin)
    if (c == '/') c = '\\';
  EXPECT_NE(journal().messages[0].find(chemin), std::string::npos) << journal().messages[0];
  if (k.compteur) {
    EXPECT_EQ(tavelo::EtatLit(k.compteur, true), *avant ? avant : "0");
  } else {
    EXPECT_EQ(CompteurClean(), *avant ? avant : kAbsent);
  }
  EXPECT_EQ(tavelo::EtatLit("LastExec"), "unknown");
  EXPECT_EQ(tavelo::EtatLit("Proposition"), "3");
  EXPECT_EQ(f().CodeModule, k.code);
}

INSTANTIATE_TEST_SUITE_P(Cas, OutilsEnPanne, ::testing::ValuesIn(kPannesParCompteur),
                         cas::Nommes(kPannesParCompteur));

// ---- the cleaning marathon ----

const std::string kSpybotC = "c:\\Program Files\\Spybot - Search & Destroy\\SpybotSD.exe";
const std::string kSpybotD = "d:\\Program Files\\Spybot - Search & Destroy\\SpybotSD.exe";
const std::string kMiseAJour = " /autoupdate /autoimmunize /autoclose";
const std::string kAdAwareC = "C:\\Program Files\\Lavasoft\\Ad-Aware 2007\\Ad-Aware2007.exe";
const std::string kAdAwareSEC = "c:\\Program Files\\Lavasoft\\Ad-Aware SE Personal\\Ad-Aware.exe";
const std::string kAdAwareD = "d:\\Program Files\\Lavasoft\\Ad-Aware 2007\\Ad-Aware2007.exe";
const std::string kAdAwareSED = "d:\\Program Files\\Lavasoft\\Ad-Aware SE Personal\\Ad-Aware.exe";
const std::string kClean = "c:\\tavelo\\clean.exe", kCWS = "c:\\tavelo\\import\\cwshredder.exe";
const std::string kTousC[] = {"c/Program Files/Spybot - Search & Destroy/SpybotSD.exe",
                              "c/Program Files/Lavasoft/Ad-Aware 2007/Ad-Aware2007.exe",
                              "c/Program Files/Lavasoft/Ad-Aware SE Personal/Ad-Aware.exe"};
const std::string kTousD[] = {"d/Program Files/Spybot - Search & Destroy/SpybotSD.exe",
                              "d/Program Files/Lavasoft/Ad-Aware 2007/Ad-Aware2007.exe",
                              "d/Program Files/Lavasoft/Ad-Aware SE Personal/Ad-Aware.exe"};
struct CasMarathon {
  const char* nom;
  bool lecteurD;
  Strings outils;      // "c/..." or "d/..." under the drives
  Strings casses;      // there but not startable
  std::string locale;  // cwshredder.ini in the update folder
  std::string serveur;
  Strings suite;
  const char* aexec;
  int boites;
  bool telecharge;
};
const CasMarathon kMarathons[] = {
    {"only the cleaner, CWShredder current",
     true,
     {"c/tavelo/clean.exe", "c/tavelo/import/cwshredder.exe"},
     {},
     Fiche("CWSHREDDER", "3"),
     Fiche("CWSHREDDER", "3"),
     {kClean, "pause 10000", kCWS, "pause 5000", "pause 5000"},
     "unknown",
     0,
     false},
    {"Spybot on C only: twice",
     false,
     {kTousC[0], "c/tavelo/import/cwshredder.exe"},
     {},
     Fiche("CWSHREDDER", "3"),
     Fiche("CWSHREDDER", "2"),
     {kSpybotC + kMiseAJour, "pause 10000", kCWS, "pause 5000", kSpybotC},
     "2",
     0,
     false},
    {"no local record counts as 0: fetched again",
     false,
     {"c/tavelo/clean.exe"},
     {},
     kAbsent,
     Fiche("CWSHREDDER", "1"),
     {kClean, kCWS, "pause 5000"},
     "unknown",
     0,
     true},
    {"no local record, the server's unusable: no fetch",
     false,
     {"c/tavelo/import/cwshredder.exe"},
     {},
     kAbsent,
     kCharabia,
     {"pause 10000", kCWS, "pause 5000"},
     "unknown",
     0,
     false},
    {"everything on C and D",
     true,
     {kTousC[0], kTousC[1], kTousC[2], kTousD[0], kTousD[1], kTousD[2], "c/tavelo/clean.exe",
      "c/tavelo/import/cwshredder.exe"},
     {},
     Fiche("CWSHREDDER", "4"),
     Fiche("CWSHREDDER", "4"),
     {kSpybotD + kMiseAJour, kSpybotC + kMiseAJour, kClean, "pause 10000", kCWS, kAdAwareD, kAdAwareSED,
      "pause 5000", kSpybotD, kAdAwareC, kAdAwareSEC, "pause 5000", kSpybotC},
     "8",
     0,
     false},
    {"tools on D without drive D",
     false,
     {kTousD[0], kTousD[1], kTousC[1], "c/tavelo/import/cwshredder.exe"},
     {},
     Fiche("CWSHREDDER", "4"),
     Fiche("CWSHREDDER", "4"),
     {"pause 10000", kCWS, kAdAwareC, "pause 5000"},
     "1",
     0,
     false},
    {"CWShredder missing and Ad-Aware broken: said, the others go on",
     false,
     {kTousC[0], kTousC[2]},
     {kTousC[1]},
     Fiche("CWSHREDDER", "4"),
     Fiche("CWSHREDDER", "4"),
     {kSpybotC + kMiseAJour, "pause 10000", kAdAwareSEC, "pause 5000", kSpybotC},
     "3",
     2,
     false},
};

void PrintTo(const CasMarathon& k, std::ostream* os) { *os << k.nom; }

class OutilsMarathon : public Outils, public ::testing::WithParamInterface<CasMarathon> {};

TEST_P(OutilsMarathon, TheMarathonStartsEveryToolInTurnWithItsPauses) {
  const CasMarathon& k = GetParam();
  Systeme(kXP, true, k.lecteurD);
  Publie("cwshredder.ini", k.serveur);
  Publie("cwshredder.exe", "nouveau cwshredder");
  for (const auto& o : k.outils) write(root_ / "drives" / o, o.ends_with("cwshredder.exe") ? "ancien cwshredder" : "outil");
  for (const auto& o : k.casses) Casse(root_ / "drives" / o);
  if (k.locale != kAbsent) Local("tavelo/import/cwshredder.ini", k.locale);
  tavelo::EtatEcrit("Proposition", "4");
  const bool fin = Lance([&] { f()["superclean"].press(); }, "/AUTO");
  EXPECT_FALSE(fin);
  EXPECT_EQ(Suite(), k.suite);
  EXPECT_EQ(tavelo::EtatLit("Aexec"), k.aexec);
  EXPECT_EQ(CompteurClean(), std::find(k.suite.begin(), k.suite.end(), kClean) != k.suite.end() ? "1" : kAbsent);
  EXPECT_EQ(journal().messages.size(), static_cast<size_t>(k.boites)) << testing::PrintToString(journal().messages);
  const bool avait = std::find(k.outils.begin(), k.outils.end(), "c/tavelo/import/cwshredder.exe") != k.outils.end();
  EXPECT_EQ(Lu("tavelo/import/cwshredder.exe"),
            k.telecharge ? "nouveau cwshredder" : avait ? "ancien cwshredder" : kAbsent);
  if (k.telecharge) {
    EXPECT_EQ(Lu("tavelo/import/cwshredder.ini"), read(depot_->path() / "cwshredder.ini"));
    EXPECT_EQ(f()["message"].caption(), "Installation du programme");
  }
  // No question, no LastExec, the proposal stays.
  EXPECT_EQ(tavelo::EtatLit("LastExec"), "unknown");
  EXPECT_EQ(tavelo::EtatLit("Proposition"), "4");
}

INSTANTIATE_TEST_SUITE_P(Cas, OutilsMarathon, ::testing::ValuesIn(kMarathons), cas::Nommes(kMarathons));

}  // namespace
