// Exécuter of the Ad-Aware module: the drive and edition found, the connection mode and its
// question, the installer's version on the download server, and the start or the offer.
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "cas.h"
#include "espions_banc.h"

namespace {

namespace fs = std::filesystem;
using banc::journal;
using espions::fil;
using Strings = std::vector<std::string>;

// The editions' places under the drives' folders.
const char* const kActuelleC = "c/Program Files/Lavasoft/Ad-Aware 2007/Ad-Aware2007.exe";
const char* const kSEC = "c/Program Files/Lavasoft/Ad-Aware SE Personal/Ad-Aware.exe";
const char* const kSixC = "c/Program Files/Lavasoft/Ad-aware 6/Ad-aware.exe";
const char* const kActuelleD = "d/Program Files/Lavasoft/Ad-Aware 2007/Ad-Aware2007.exe";
const char* const kSED = "d/Program Files/Lavasoft/Ad-Aware SE Personal/Ad-Aware.exe";
const char* const kSixD = "d/Program Files/Lavasoft/Ad-aware 6/Ad-aware.exe";

const char* const kDemarreC = "C:\\Program Files\\Lavasoft\\Ad-Aware 2007\\Ad-Aware2007.exe";
const char* const kDemarreD = "D:\\Program Files\\Lavasoft\\Ad-Aware 2007\\Ad-Aware2007.exe";

const std::string kFin =
    "\r\n\r\nCliquez sur Exécuter pour employer la version actuelle.\r\n\r\n"
    "Cliquez sur mode d'emploi pour recevoir de l'aide pour l'installation, imprimez le mode d'emploi puis cliquez "
    "sur télécharger pour commencer le téléchargement.\r\n"
    "17563 Ko  ~ 25 minutes avec isdn 64k";
const std::string kTexteNouvelle =
    "Une nouvelle version de ce programme a été détectée...\r\n"
    "nous vous proposons dès lors de la télécharger depuis notre site ou depuis celui de l'auteur, puis de "
    "l'installer sur votre pc." +
    kFin;
const std::string kTexteAncienne =
    "Une ancienne version de ce programme a été détectée...\r\n"
    "nous vous proposons dès lors de télécharger depuis notre site la dernière version, puis de l'installer sur "
    "votre pc." +
    kFin;
const std::string kTexteTresAncienne =
    "Une très ancienne version de ce programme a été détectée...\r\n"
    "nous vous proposons dès lors de télécharger depuis notre site la dernière version, puis de l'installer sur "
    "votre pc." +
    kFin;
const std::string kTexteAbsent =
    "Etant donné le fait que ce programme n'est pas installé sur votre pc, nous ne pouvons pas l'utiliser...\r\n"
    "nous vous proposons dès lors de le télécharger depuis notre site ou depuis celui de l'auteur, puis de "
    "l'installer sur votre pc.\r\n\r\n"
    "Cliquez sur mode d'emploi, imprimez-le, puis suivez les instructions affichées.";

enum class Offre { Aucune, Nouvelle, Ancienne, TresAncienne, Absent };

class AdAware : public espions::Espions {
 protected:
  // The page left open: everything the offer sets, and what it leaves as the page had it.
  void OffreVerifie(Offre offre, const std::string& code) {
    EXPECT_EQ(f().CodeModule, code);
    EXPECT_EQ(f()["Faire"].caption(), "Télécharger");
    EXPECT_TRUE(f()["QuelvoInternet"].visible());
    EXPECT_TRUE(f()["QuelvoInternet"].enabled());
    EXPECT_EQ(f()["QuelvoInternet"].caption(), "Mode d'emploi pour installer");
    EXPECT_EQ(f()["NomProg"].caption(), "Adaware by Lavasoft");
    const std::string& texte = f()["Propositiontext"].caption();
    const std::string& message = f()["message"].caption();
    if (offre == Offre::Absent) {
      EXPECT_EQ(texte, kTexteAbsent);
      EXPECT_EQ(message, "Programme non installé (pas trouvé)");
      EXPECT_EQ(f()["Faire"].tooltip(), "");
      EXPECT_EQ(f()["Internet"].caption(), "Site Auteur");
      return;
    }
    EXPECT_EQ(texte, offre == Offre::Nouvelle   ? kTexteNouvelle
                     : offre == Offre::Ancienne ? kTexteAncienne
                                                : kTexteTresAncienne);
    EXPECT_EQ(message, offre == Offre::Nouvelle
                           ? "Nouvelle version détectée. Lisez le mode d'emploi pour installer avant de télécharger"
                           : "Nouvelle version détectée");
    EXPECT_EQ(f()["Faire"].tooltip(), espions::kAstuce);
    EXPECT_EQ(f()["Internet"].tooltip(), "");
    EXPECT_EQ(f()["Internet"].caption(), "Exécuter");
  }
  bool Verifie() { return std::count(fil().begin(), fil().end(), "~Vérification de la version") > 0; }
};

const int kOui = forms::vbYes, kNon = forms::vbNo;
struct CasLecteur {
  const char* nom;
  Strings outils;
  int mode;
  int reponse = 0;                // to the question: no question when 0
  const char* serveur = nullptr;  // the server record's version ("": none); no connection when null
  const char* locale = nullptr;   // the local record's version; no record when null
  bool verifie = true;            // the version check ran
  const char* demarre = nullptr;  // the scanner started, or the offer below
  Offre offre = Offre::Aucune;
  const char* code = "2";
  bool lecteurD = true;
};
const CasLecteur kLecteurs[] = {
    // Permanent connection: the check always runs.
    {"current on C:, same version", {kActuelleC}, 2, 0, "5", "5", true, kDemarreC},
    {"current on C:, no local record and server 1", {kActuelleC}, 2, 0, "1", nullptr, true, kDemarreC},
    {"current on C:, older server", {kActuelleC}, 2, 0, "4", "5", true, kDemarreC},
    {"current on C:, newer server: the offer even so", {kActuelleC}, 2, 0, "6", "5", true, nullptr,
     Offre::Nouvelle, "102"},
    {"current on C:, no local record counts as 1", {kActuelleC}, 2, 0, "2", nullptr, true, nullptr, Offre::Nouvelle,
     "102"},
    {"current on C:, server record without a version", {kActuelleC}, 2, 0, "", nullptr, true, kDemarreC},
    {"current on C:, no connection", {kActuelleC}, 2, 0, nullptr, nullptr, true, kDemarreC},
    {"current on D:", {kActuelleD, kActuelleC}, 2, 0, "3", "3", true, kDemarreD},
    {"current on D:, newer server: D:'s code", {kActuelleD}, 2, 0, "9", "3", true, nullptr, Offre::Nouvelle, "103"},
    {"very old on D: beats current on C:", {kSixD, kActuelleC}, 2, 0, "3", "3", true, nullptr, Offre::TresAncienne,
     "1003"},
    {"very old on D:, newer server: the new-version offer with D:'s code", {kSixD}, 2, 0, "4", "3", true, nullptr,
     Offre::Nouvelle, "103"},
    {"SE on D:", {kSED, kActuelleC}, 2, 0, nullptr, nullptr, true, nullptr, Offre::Ancienne, "103"},
    {"SE and very old on C:", {kSixC, kSEC}, 2, 0, nullptr, nullptr, true, nullptr, Offre::Ancienne, "102"},
    {"very old on C:", {kSixC}, 2, 0, nullptr, nullptr, true, nullptr, Offre::TresAncienne, "1002"},
    {"nothing", {}, 2, 0, nullptr, nullptr, true, nullptr, Offre::Absent, "102"},
    {"D: not a drive of the machine: its folder is not looked at", {kActuelleD, kSED}, 2, 0, nullptr, nullptr, true,
     nullptr, Offre::Absent, "102", false},
    {"no drive D, current on C:", {kActuelleC}, 2, 0, nullptr, nullptr, true, kDemarreC, Offre::Aucune, "2", false},
    {"names match whatever their case", {"c/PROGRAM FILES/lavasoft/AD-AWARE 2007/ad-aware2007.EXE"}, 2, 0, nullptr,
     nullptr, true, kDemarreC},
    {"a mode that is neither 0 nor 1 checks", {kActuelleC}, 3, 0, "7", "5", true, nullptr, Offre::Nouvelle, "102"},
    // No Internet: the check runs only when the current edition is missing.
    {"mode 0, current on C:: no question, no download", {kActuelleC}, 0, 0, "9", "1", false, kDemarreC},
    {"mode 0, current on D:", {kActuelleD}, 0, 0, "9", "1", false, kDemarreD},
    {"mode 0, nothing: the check runs first", {}, 0, 0, "1", "1", true, nullptr, Offre::Absent, "102"},
    {"mode 0, SE on C:, newer server", {kSEC}, 0, 0, "2", "1", true, nullptr, Offre::Nouvelle, "102"},
    {"mode 0, very old on D:", {kSixD}, 0, 0, "1", "1", true, nullptr, Offre::TresAncienne, "1003"},
    // Dial-up: the question on every click, whatever is installed.
    {"mode 1, Yes, current on C:, newer server", {kActuelleC}, 1, kOui, "6", "5", true, nullptr, Offre::Nouvelle,
     "102"},
    {"mode 1, Yes, current on C:, same version", {kActuelleC}, 1, kOui, "5", "5", true, kDemarreC},
    {"mode 1, No, current on C:, newer server", {kActuelleC}, 1, kNon, "6", "5", false, kDemarreC},
    {"mode 1, No, nothing", {}, 1, kNon, "6", "5", false, nullptr, Offre::Absent, "102"},
    {"mode 1, No, SE on D:", {kSED}, 1, kNon, "6", "5", false, nullptr, Offre::Ancienne, "103"},
    {"mode 1, Yes, very old on C:", {kSixC}, 1, kOui, "5", "5", true, nullptr, Offre::TresAncienne, "1002"},
};

void PrintTo(const CasLecteur& k, std::ostream* os) { *os << k.nom; }

class AdAwareLecteur : public AdAware, public ::testing::WithParamInterface<CasLecteur> {};

TEST_P(AdAwareLecteur, TheDriveTheEditionTheConnectionModeAndTheServerDecide) {
  const CasLecteur& k = GetParam();
  const bool enLigne = k.serveur != nullptr;
  Prepare(k.lecteurD, enLigne);
  if (enLigne) Publie("aawsepersonal.ini", Fiche("AAWSEPERSONAL", *k.serveur ? k.serveur : nullptr));
  if (k.locale) write(C("tavelo/import/aawsepersonal.ini"), Fiche("AAWSEPERSONAL", k.locale));
  for (const auto& o : k.outils) Place(o);
  tavelo::EtatEcrit("Proposition", "2");
  tavelo::EtatEcrit("Aexec", "4");

  const bool fin = Execute("2", Valeur(static_cast<int16_t>(k.mode)), k.reponse ? std::vector<int>{k.reponse}
                                                                                : std::vector<int>{});
  if (k.reponse) {
    EXPECT_EQ(journal().messages, Strings{espions::kQuestion});
    EXPECT_EQ(journal().titres, Strings{"Se connecter à Internet"});
    EXPECT_EQ(journal().boutons, std::vector<int>{forms::vbYesNo});
  } else {
    EXPECT_TRUE(journal().messages.empty());
  }
  EXPECT_EQ(Verifie(), k.verifie);
  EXPECT_EQ(fs::exists(C("tavelo/import/temp.ini")), k.verifie && enLigne);
  EXPECT_TRUE(journal().pages.empty());
  if (k.demarre) {
    EXPECT_TRUE(fin);
    EXPECT_EQ(journal().demarres, Strings{k.demarre});
    EXPECT_EQ(tavelo::EtatLit("Aexec"), "5");
    EXPECT_EQ(tavelo::EtatLit("LastExec"), "OK");
    EXPECT_EQ(tavelo::EtatLit("Proposition"), "3");
  } else {
    EXPECT_FALSE(fin);
    EXPECT_TRUE(journal().demarres.empty());
    OffreVerifie(k.offre, k.code);
    EXPECT_EQ(tavelo::EtatLit("Aexec"), "4");
    EXPECT_EQ(tavelo::EtatLit("LastExec"), "unknown");
    EXPECT_EQ(tavelo::EtatLit("Proposition"), "2");
  }
  // The check never touches the local record.
  if (k.locale) {
    EXPECT_EQ(read(C("tavelo/import/aawsepersonal.ini")), Fiche("AAWSEPERSONAL", k.locale));
  }
}

INSTANTIATE_TEST_SUITE_P(Cas, AdAwareLecteur, ::testing::ValuesIn(kLecteurs), cas::Nommes(kLecteurs));

// Without a connection the server's record is whatever the last check left in temp.ini.
struct CasFicheRestee {
  const char* nom;
  std::string temp;  // temp.ini before; nothing when empty
  const char* demarre;
};
const CasFicheRestee kFichesRestees[] = {
    {"no temp.ini", "", kDemarreC},
    {"Ad-Aware's newer record", "[AAWSEPERSONAL]\r\nversion=8\r\n", nullptr},
    {"Spybot's newer record is not Ad-Aware's", "[SPYBOTS]\r\nversion=8\r\n", kDemarreC},
    {"a record whose version is not a number", "[AAWSEPERSONAL]\r\nversion=8b\r\n", kDemarreC},
};

void PrintTo(const CasFicheRestee& k, std::ostream* os) { *os << k.nom; }

class AdAwareFicheRestee : public AdAware, public ::testing::WithParamInterface<CasFicheRestee> {};

TEST_P(AdAwareFicheRestee, AFailedFetchComparesWithTheRecordTheLastCheckLeft) {
  const CasFicheRestee& k = GetParam();
  Prepare(true, false);
  if (!k.temp.empty()) write(C("tavelo/import/temp.ini"), k.temp);
  Place(kActuelleC);
  const bool fin = Execute("2", Valeur("2"));
  EXPECT_EQ(fin, k.demarre != nullptr);
  if (k.demarre) {
    EXPECT_EQ(journal().demarres, Strings{k.demarre});
  } else {
    OffreVerifie(Offre::Nouvelle, "102");
  }
  if (!k.temp.empty()) {
    EXPECT_EQ(read(C("tavelo/import/temp.ini")), k.temp);
  }
  EXPECT_EQ(f()["message"].caption(), k.demarre ? "Vérification terminée"
                                                : "Nouvelle version détectée. Lisez le mode d'emploi pour installer "
                                                  "avant de télécharger");
}

INSTANTIATE_TEST_SUITE_P(Cas, AdAwareFicheRestee, ::testing::ValuesIn(kFichesRestees), cas::Nommes(kFichesRestees));

// A server address that refuses: the download says so, and the installed scanner counts as current.
TEST_F(AdAware, AServerThatRefusesLeavesTheInstalledScannerCurrent) {
  Machine(MachineIni().connected(true).drive('C', 3).server("download", "ftp://127.0.0.1:9"));
  fs::create_directories(C("tavelo/import"));
  Place(kActuelleC);
  EXPECT_TRUE(Execute("2", Valeur("2"), {forms::vbOK, forms::vbNo}));
  ASSERT_EQ(journal().messages.size(), 2u);  // the firewall notice and its question
  EXPECT_NE(journal().messages[0].find("Firewall"), std::string::npos);
  EXPECT_EQ(journal().demarres, Strings{kDemarreC});
  EXPECT_FALSE(fs::exists(C("tavelo/import/temp.ini")));
}

TEST_F(AdAware, DialUpAsksOnEveryClick) {
  Prepare(true, false);
  EXPECT_FALSE(Lance([&] {
    journal().reponses = {forms::vbNo, forms::vbNo, forms::vbYes};
    f().ModeConnexion = Valeur("1");
    for (int i = 0; i < 3; ++i) {
      Page("2");
      f()["Faire"].user_click();
      EXPECT_EQ(f().CodeModule, "102");
    }
  }));
  EXPECT_EQ(journal().messages, Strings(3, espions::kQuestion));
  EXPECT_EQ(std::count(fil().begin(), fil().end(), "~Vérification de la version"), 1);
}

// The module itself asks nothing of Windows' version: the installers' branches do.
class AdAwareWindows : public AdAware, public ::testing::WithParamInterface<espions::Windows> {};

TEST_P(AdAwareWindows, EveryWindowsStartsTheCurrentScanner) {
  const espions::Windows& w = GetParam();
  Prepare(false, false, w);
  Place(kActuelleC);
  EXPECT_TRUE(Execute("2", Valeur("2")));
  EXPECT_EQ(journal().demarres, Strings{kDemarreC});
  EXPECT_TRUE(journal().messages.empty());
}

INSTANTIATE_TEST_SUITE_P(Cas, AdAwareWindows, ::testing::ValuesIn(espions::kWindows), cas::Nommes(espions::kWindows));

// The counter before: none, or one.
const std::string kCompteurs[] = {"", "7"};

class AdAwareEnPanne : public AdAware, public ::testing::WithParamInterface<std::string> {};

TEST_P(AdAwareEnPanne, AScannerThatDoesNotStartIsNeitherCountedNorReportedDone) {
  const char* avant = GetParam().c_str();
  Prepare(true, false);
  LienCasse(kActuelleD);
  Place(kActuelleC);  // drive D: is chosen: C:'s copy is not tried in its place
  DemarrageRateVerifie("2", Valeur("0"), "Aexec", avant, "2", kDemarreD);
}

INSTANTIATE_TEST_SUITE_P(Cas, AdAwareEnPanne, ::testing::ValuesIn(kCompteurs),
                         cas::Nommes(kCompteurs, [](const std::string& avant) {
                           return avant.empty() ? "no counter" : "counter " + avant;
                         }));

// Folders named like the scanner are not the scanner, and a Program Files that leads
// elsewhere is read through but nothing there or on the drives changes.
class AdAwareDossiers;
struct CasDossier {
  const char* nom;
  std::function<void(AdAwareDossiers& essai, const fs::path& ailleurs)> prepare;
  const char* demarre;
  Offre offre;
  const char* code;
};

void PrintTo(const CasDossier& k, std::ostream* os) { *os << k.nom; }

class AdAwareDossiers : public AdAware, public ::testing::WithParamInterface<CasDossier> {
 public:
  static const std::vector<CasDossier>& Cas();

 protected:
  void Dossier(const char* relatif) { fs::create_directories(Lecteurs() / relatif); }
};

// The preparations arrange the drives with the fixture's own helpers.
const std::vector<CasDossier>& AdAwareDossiers::Cas() {
  static const std::vector<CasDossier> cas = {
      {"the three editions on D: are folders", [](AdAwareDossiers& essai, const fs::path&) {
         for (const char* d : {kActuelleD, kSED, kSixD}) essai.Dossier(d);
         essai.Place(kSixC);
       }, nullptr, Offre::TresAncienne, "1002"},
      {"the current edition on C: is a folder", [](AdAwareDossiers& essai, const fs::path&) {
         essai.Dossier(kActuelleC);
         essai.Place(kSEC);
       }, nullptr, Offre::Ancienne, "102"},
      {"D:'s Program Files leads elsewhere", [](AdAwareDossiers& essai, const fs::path& ailleurs) {
         write(ailleurs / "Lavasoft/Ad-Aware 2007/Ad-Aware2007.exe", "placeholder");
         fs::create_directories(essai.Lecteurs() / "d");
         fs::create_symlink(ailleurs, essai.Lecteurs() / "d/Program Files");
       }, kDemarreD, Offre::Aucune, "2"},
      {"D:'s Program Files leads nowhere", [](AdAwareDossiers& essai, const fs::path& ailleurs) {
         fs::create_directories(essai.Lecteurs() / "d");
         fs::create_symlink(ailleurs / "absent", essai.Lecteurs() / "d/Program Files");
         essai.Place(kSEC);
       }, nullptr, Offre::Ancienne, "102"},
      {"the current edition on C: is a link to a folder", [](AdAwareDossiers& essai, const fs::path& ailleurs) {
         fs::create_directories(ailleurs / "Ad-Aware2007.exe");
         fs::create_directories((essai.Lecteurs() / kActuelleC).parent_path());
         fs::create_symlink(ailleurs / "Ad-Aware2007.exe", essai.Lecteurs() / kActuelleC);
       }, nullptr, Offre::Absent, "102"},
      {"drive D: itself leads elsewhere", [](AdAwareDossiers& essai, const fs::path& ailleurs) {
         write(ailleurs / "Program Files/Lavasoft/Ad-Aware SE Personal/Ad-Aware.exe", "placeholder");
         fs::remove_all(essai.Lecteurs() / "d");
         fs::create_symlink(ailleurs, essai.Lecteurs() / "d");
       }, nullptr, Offre::Ancienne, "103"},
  };
  return cas;
}

TEST_P(AdAwareDossiers, FoldersAndLinksWhereTheScannerShouldBe) {
  const CasDossier& k = GetParam();
  Prepare(true, false);
  SeulTaveloChange([&](const fs::path& ailleurs) { k.prepare(*this, ailleurs); }, [&] {
    const bool fin = Execute("2", Valeur("2"));
    EXPECT_EQ(fin, k.demarre != nullptr);
    if (k.demarre) {
      EXPECT_EQ(journal().demarres, Strings{k.demarre});
    } else {
      EXPECT_TRUE(journal().demarres.empty());
      OffreVerifie(k.offre, k.code);
    }
  });
}

INSTANTIATE_TEST_SUITE_P(Cas, AdAwareDossiers, ::testing::ValuesIn(AdAwareDossiers::Cas()),
                         cas::Nommes(AdAwareDossiers::Cas()));

}  // namespace
