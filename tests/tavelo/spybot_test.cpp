// Exécuter of the Spybot module: the drive, the connection mode and its question, the
// installer's version on the download server, Spybot's own definitions update, the start
// page and its codes 501 and 502, and the offers.
#include <algorithm>
#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include "cas.h"
#include "espions_banc.h"

namespace {

namespace fs = std::filesystem;
using banc::journal;
using espions::fil;
using Strings = std::vector<std::string>;

const char* const kSpybotC = "c/Program Files/Spybot - Search & Destroy/SpybotSD.exe";
const char* const kSpybotD = "d/Program Files/Spybot - Search & Destroy/SpybotSD.exe";
const char* const kProgrammeC = "C:\\Program Files\\Spybot - Search & Destroy\\SpybotSD.exe";
const char* const kProgrammeD = "d:\\Program Files\\Spybot - Search & Destroy\\SpybotSD.exe";
const std::string kOptions = " /autoupdate /autoimmunize /autoclose";

const char* const kTexteDemarrage =
    "Spybot est un logiciel d'éradication de spyware.\r\n\r\nAprès la mise à jour, vous pourrez exécuter le programme";
const char* const kTexteNouvelle =
    "Une nouvelle version de ce programme a été détectée...\r\n"
    "nous vous proposons dès lors de le télécharger depuis notre site ou depuis celui de l'auteur, puis de "
    "l'installer sur votre pc.\r\n\r\n"
    "Cliquez sur Exécuter pour employer la version actuelle.\r\n\r\n"
    "Cliquez sur Télécharger pour commencer le téléchargement.\r\n"
    "4919 Ko  ~ 20 minutes avec isdn 64k";
const char* const kTexteAbsent =
    "Etant donné le fait que ce programme n'est pas installé sur votre pc, nous ne pouvons pas l'utiliser...\r\n"
    "nous vous proposons dès lors de le télécharger depuis notre site ou depuis celui de l'auteur, puis de "
    "l'installer sur votre pc.\r\n\r\n"
    "Cliquez sur Exécuter pour commencer le téléchargement.";
const char* const kTitre = "Spybot by Patrick M. Kolla";
const char* const kMiseAJour = "Mise à jour des définitions de Spybot.";

enum class Fin { Demarrage, Nouvelle, Absent };

class Spybot : public espions::Espions {
 protected:
  void PageVerifie(Fin fin, const std::string& code) {
    EXPECT_EQ(f().CodeModule, code);
    EXPECT_TRUE(f()["QuelvoInternet"].visible());
    EXPECT_TRUE(f()["QuelvoInternet"].enabled());
    const std::string& texte = f()["Propositiontext"].caption();
    const std::string& message = f()["message"].caption();
    switch (fin) {
      case Fin::Demarrage:
        EXPECT_EQ(texte, kTexteDemarrage);
        EXPECT_EQ(message, "Cliquez sur Exécuter pour démarrer le programme.");
        EXPECT_EQ(f()["Faire"].caption(), "Exécuter");
        EXPECT_EQ(f()["Faire"].tooltip(), "");
        EXPECT_EQ(f()["QuelvoInternet"].caption(), "Mode d'emploi by Quelvo");
        EXPECT_EQ(f()["Internet"].caption(), "Site Auteur");
        EXPECT_EQ(f()["NomProg"].caption(), kTitre);
        break;
      case Fin::Nouvelle:
        EXPECT_EQ(texte, kTexteNouvelle);
        EXPECT_EQ(message, "Nouvelle version détectée, cliquez sur le bouton mode d'emploi ou sur le bouton télécharger");
        EXPECT_EQ(f()["Faire"].caption(), "Télécharger");
        EXPECT_EQ(f()["Faire"].tooltip(), espions::kAstuce);
        EXPECT_EQ(f()["QuelvoInternet"].caption(), "Mode d'emploi pour installer");
        EXPECT_EQ(f()["Internet"].caption(), "Exécuter");
        EXPECT_EQ(f()["Internet"].tooltip(), "");
        EXPECT_EQ(f()["NomProg"].caption(), kTitre);
        break;
      case Fin::Absent:
        EXPECT_EQ(texte, kTexteAbsent);
        EXPECT_EQ(message, "Programme non installé (pas trouvé)");
        EXPECT_EQ(f()["Faire"].caption(), "Télécharger");
        EXPECT_EQ(f()["Faire"].tooltip(), "");
        EXPECT_EQ(f()["QuelvoInternet"].caption(), "Mode d'emploi pour installer");
        EXPECT_EQ(f()["Internet"].caption(), "Site Auteur");
        EXPECT_EQ(f()["NomProg"].caption(), kTitre);
        break;
    }
  }
  bool Verifie() { return std::count(fil().begin(), fil().end(), "~Vérification de la version") > 0; }
  // What followed the version check, from its last yield on.
  Strings Suite() {
    const auto debut = std::find(fil().rbegin(), fil().rend(), "~Vérification de la version");
    return debut == fil().rend() ? fil() : Strings(debut.base(), fil().end());
  }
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
  const char* misAJour = nullptr;  // the program whose definitions update started
  Fin fin = Fin::Demarrage;
  const char* code = "501";
  bool lecteurD = true;
};
const CasLecteur kLecteurs[] = {
    {"mode 0, Spybot on C:: no server, no update", {kSpybotC}, 0, 0, "9", "1", false, nullptr, Fin::Demarrage,
     "501"},
    {"mode 0, Spybot on D:", {kSpybotD}, 0, 0, "9", "1", false, nullptr, Fin::Demarrage, "502"},
    {"mode 0, no Spybot: the check, then the offer", {}, 0, 0, "1", "1", true, nullptr, Fin::Absent, "105"},
    {"mode 0, no Spybot, newer server", {}, 0, 0, "2", "1", true, nullptr, Fin::Nouvelle, "105"},
    {"mode 2, newer server: Spybot is not run", {kSpybotC}, 2, 0, "6", "5", true, nullptr, Fin::Nouvelle, "105"},
    {"mode 2, no local record counts as 1", {kSpybotC}, 2, 0, "2", nullptr, true, nullptr, Fin::Nouvelle, "105"},
    {"mode 2, same version", {kSpybotC}, 2, 0, "5", "5", true, kProgrammeC, Fin::Demarrage, "501"},
    {"mode 2, older server", {kSpybotC}, 2, 0, "5", "8", true, kProgrammeC, Fin::Demarrage, "501"},
    {"mode 2, server record without a version", {kSpybotC}, 2, 0, "", "1", true, kProgrammeC, Fin::Demarrage,
     "501"},
    {"mode 2, no connection", {kSpybotC}, 2, 0, nullptr, nullptr, true, kProgrammeC, Fin::Demarrage, "501"},
    {"mode 2, D: without Spybot, C: with it", {kSpybotC, "d/Program Files/Spybot/SpybotSD.exe"}, 2, 0, nullptr,
     nullptr, true, kProgrammeC, Fin::Demarrage, "501"},
    {"mode 2, Spybot on D:", {kSpybotD}, 2, 0, nullptr, nullptr, true, kProgrammeD, Fin::Demarrage, "502"},
    {"mode 2, Spybot on both: D:", {kSpybotC, kSpybotD}, 2, 0, nullptr, nullptr, true, kProgrammeD,
     Fin::Demarrage, "502"},
    {"mode 2, D: not a drive of the machine", {kSpybotD}, 2, 0, nullptr, nullptr, true, nullptr, Fin::Absent, "105",
     false},
    {"mode 2, no drive D", {kSpybotC}, 2, 0, nullptr, nullptr, true, kProgrammeC, Fin::Demarrage, "501", false},
    {"mode 2, nothing", {}, 2, 0, "3", "3", true, nullptr, Fin::Absent, "105"},
    {"names match whatever their case", {"c/program files/SPYBOT - SEARCH & DESTROY/spybotsd.exe"}, 2, 0, nullptr,
     nullptr, true, kProgrammeC, Fin::Demarrage, "501"},
    {"a mode that is neither 0 nor 1 checks", {kSpybotC}, 7, 0, "6", "5", true, nullptr, Fin::Nouvelle, "105"},
    {"mode 1, Yes, same version", {kSpybotC}, 1, kOui, "5", "5", true, kProgrammeC, Fin::Demarrage, "501"},
    {"mode 1, Yes, newer server", {kSpybotD}, 1, kOui, "6", "5", true, nullptr, Fin::Nouvelle, "105"},
    {"mode 1, Yes, nothing", {}, 1, kOui, nullptr, nullptr, true, nullptr, Fin::Absent, "105"},
    {"mode 1, No, newer server: straight to the start page", {kSpybotC}, 1, kNon, "6", "5", false, nullptr,
     Fin::Demarrage, "501"},
    {"mode 1, No, Spybot on D:", {kSpybotD}, 1, kNon, "6", "5", false, nullptr, Fin::Demarrage, "502"},
    {"mode 1, No, nothing installed: the start page all the same", {}, 1, kNon, "6", "5", false, nullptr,
     Fin::Demarrage, "501"},
};

void PrintTo(const CasLecteur& k, std::ostream* os) { *os << k.nom; }

class SpybotLecteur : public Spybot, public ::testing::WithParamInterface<CasLecteur> {};

TEST_P(SpybotLecteur, TheDriveTheConnectionModeAndTheServerDecide) {
  const CasLecteur& k = GetParam();
  const bool enLigne = k.serveur != nullptr;
  Prepare(k.lecteurD, enLigne);
  if (enLigne) Publie("spybots.ini", Fiche("SPYBOTS", *k.serveur ? k.serveur : nullptr));
  if (k.locale) write(C("tavelo/import/spybots.ini"), Fiche("SPYBOTS", k.locale));
  for (const auto& o : k.outils) Place(o);
  tavelo::EtatEcrit("Proposition", "5");
  tavelo::EtatEcrit("Sexec", "2");

  EXPECT_FALSE(Execute("5", Valeur(static_cast<int16_t>(k.mode)),
                       k.reponse ? std::vector<int>{k.reponse} : std::vector<int>{}));
  if (k.reponse) {
    EXPECT_EQ(journal().messages, Strings{espions::kQuestion});
    EXPECT_EQ(journal().titres, Strings{"Se connecter à Internet"});
    EXPECT_EQ(journal().boutons, std::vector<int>{forms::vbYesNo});
  } else {
    EXPECT_TRUE(journal().messages.empty());
  }
  EXPECT_EQ(Verifie(), k.verifie);
  EXPECT_EQ(fs::exists(C("tavelo/import/temp.ini")), k.verifie && enLigne);
  PageVerifie(k.fin, k.code);
  EXPECT_EQ(std::count(fil().begin(), fil().end(), "bip"), k.fin == Fin::Nouvelle ? 1 : 0);
  if (k.misAJour) {
    // Yield, the red line, yield, the update, yield, then the pause that blocks the window.
    const Strings suite = {"~Vérification terminée", "~Vérification terminée", std::string("~") + kMiseAJour,
                           "start " + std::string(k.misAJour) + kOptions, std::string("~") + kMiseAJour,
                           "pause 4000"};
    EXPECT_EQ(Suite(), suite);
    EXPECT_EQ(journal().demarres, Strings{k.misAJour + kOptions});
    EXPECT_EQ(tavelo::EtatLit("Sexec"), "3");
  } else {
    EXPECT_TRUE(journal().demarres.empty());
    EXPECT_EQ(std::count_if(fil().begin(), fil().end(), [](const std::string& e) { return e.rfind("pause", 0) == 0; }),
              0);
    EXPECT_EQ(tavelo::EtatLit("Sexec"), "2");
  }
  if (k.fin == Fin::Nouvelle) {
    EXPECT_EQ(Suite(), (Strings{"~Vérification terminée", "bip"}));
  }
  EXPECT_EQ(tavelo::EtatLit("LastExec"), "unknown");
  EXPECT_EQ(tavelo::EtatLit("Proposition"), "5");
}

INSTANTIATE_TEST_SUITE_P(Cas, SpybotLecteur, ::testing::ValuesIn(kLecteurs), cas::Nommes(kLecteurs));

// Without a connection the server's record is whatever the last check left in temp.ini.
struct CasFicheRestee {
  const char* nom;
  std::string temp;
  bool nouvelle;
};
const CasFicheRestee kFichesRestees[] = {
    {"Spybot's newer record", "[SPYBOTS]\r\nversion=3\r\n", true},
    {"Ad-Aware's newer record is not Spybot's", "[AAWSEPERSONAL]\r\nversion=3\r\n", false},
    {"the same version", "[SPYBOTS]\r\nversion=1\r\n", false},
};

void PrintTo(const CasFicheRestee& k, std::ostream* os) { *os << k.nom; }

class SpybotFicheRestee : public Spybot, public ::testing::WithParamInterface<CasFicheRestee> {};

TEST_P(SpybotFicheRestee, AFailedFetchComparesWithTheRecordTheLastCheckLeft) {
  const CasFicheRestee& k = GetParam();
  Prepare(false, false);
  write(C("tavelo/import/temp.ini"), k.temp);
  Place(kSpybotC);
  EXPECT_FALSE(Execute("5", Valeur("2")));
  PageVerifie(k.nouvelle ? Fin::Nouvelle : Fin::Demarrage, k.nouvelle ? "105" : "501");
  EXPECT_EQ(journal().demarres.size(), k.nouvelle ? 0u : 1u);
  EXPECT_EQ(read(C("tavelo/import/temp.ini")), k.temp);
}

INSTANTIATE_TEST_SUITE_P(Cas, SpybotFicheRestee, ::testing::ValuesIn(kFichesRestees), cas::Nommes(kFichesRestees));

struct CasDemarrage {
  const char* code;
  const char* outil;
  const char* demarre;
  bool automatique;
  const char* proposition;  // after the end
};
const CasDemarrage kDemarrages[] = {
    {"501", kSpybotC, kProgrammeC, true, "6"},
    {"502", kSpybotD, kProgrammeD, true, "6"},
    {"502", kSpybotD, kProgrammeD, false, "5"},  // by hand: the proposal stays
};

void PrintTo(const CasDemarrage& k, std::ostream* os) { *os << k.code << (k.automatique ? " /AUTO" : " by hand"); }

class SpybotDemarrage : public Spybot, public ::testing::WithParamInterface<CasDemarrage> {};

TEST_P(SpybotDemarrage, TheStartPageStartsSpybotFromItsDrive) {
  const CasDemarrage& k = GetParam();
  Prepare(true, false);
  Place(kSpybotC);
  Place(kSpybotD);
  tavelo::EtatEcrit("Proposition", "5");
  tavelo::EtatEcrit("Sexec", "9");
  EXPECT_TRUE(Execute(k.code, Valeur("0"), {}, k.automatique));
  EXPECT_EQ(journal().demarres, Strings{k.demarre});
  EXPECT_EQ(tavelo::EtatLit("Sexec"), "10");
  EXPECT_EQ(tavelo::EtatLit("LastExec"), "OK");
  EXPECT_EQ(tavelo::EtatLit("Proposition"), k.proposition);
  EXPECT_TRUE(journal().messages.empty());
}

INSTANTIATE_TEST_SUITE_P(Cas, SpybotDemarrage, ::testing::ValuesIn(kDemarrages), cas::Nommes(kDemarrages));

TEST_F(Spybot, TwoClicksUpdateThenStartSpybot) {
  Prepare(true, false);
  Place(kSpybotD);
  tavelo::EtatEcrit("Proposition", "5");
  EXPECT_TRUE(Lance([&] {
    Page("5");
    f().ModeConnexion = Valeur("2");
    f()["Faire"].user_click();
    EXPECT_EQ(f().CodeModule, "502");
    f()["Faire"].user_click();
  }, "/AUTO"));
  EXPECT_EQ(journal().demarres, (Strings{kProgrammeD + kOptions, kProgrammeD}));
  EXPECT_EQ(tavelo::EtatLit("Sexec"), "2");
  EXPECT_EQ(tavelo::EtatLit("LastExec"), "OK");
  EXPECT_EQ(tavelo::EtatLit("Proposition"), "6");
}

// The module itself asks nothing of Windows' version: the installer's branch does.
class SpybotWindows : public Spybot, public ::testing::WithParamInterface<espions::Windows> {};

TEST_P(SpybotWindows, EveryWindowsUpdatesTheDefinitions) {
  const espions::Windows& w = GetParam();
  Prepare(false, false, w);
  Place(kSpybotC);
  EXPECT_FALSE(Execute("5", Valeur("2")));
  EXPECT_EQ(journal().demarres, Strings{kProgrammeC + kOptions});
  PageVerifie(Fin::Demarrage, "501");
  EXPECT_TRUE(journal().messages.empty());
}

INSTANTIATE_TEST_SUITE_P(Cas, SpybotWindows, ::testing::ValuesIn(espions::kWindows), cas::Nommes(espions::kWindows));

// A Spybot that is listed but does not start: the box names it, nothing is counted, and the
// page stays as it was for another try.
struct CasEnPanne {
  const char* nom;
  const char* code;
  const char* casse;  // a link to nowhere
  const char* fichier;
};
const CasEnPanne kEnPanne[] = {
    {"the definitions update", "5", kSpybotC, kProgrammeC},
    {"the definitions update on D:", "5", kSpybotD, kProgrammeD},
    {"the start from C:", "501", kSpybotC, kProgrammeC},
    {"the start from D:", "502", kSpybotD, kProgrammeD},
    {"the start from C: with nothing there", "501", nullptr, kProgrammeC},
};
// Each start, with no counter and with one.
const auto kPannesParCompteur = cas::Produit({"", "4"}, kEnPanne);

void PrintTo(const std::tuple<const char*, CasEnPanne>& c, std::ostream* os) {
  const auto& [avant, k] = c;
  *os << k.nom << (*avant ? std::string(", counter ") + avant : ", no counter");
}

class SpybotEnPanne : public Spybot, public ::testing::WithParamInterface<std::tuple<const char*, CasEnPanne>> {};

TEST_P(SpybotEnPanne, ASpybotThatDoesNotStartIsNeitherCountedNorReportedDone) {
  const char* avant = std::get<0>(GetParam());
  const CasEnPanne& k = std::get<1>(GetParam());
  Prepare(true, false);
  if (k.casse) LienCasse(k.casse);
  DemarrageRateVerifie(k.code, Valeur("2"), "Sexec", avant, "5", k.fichier);
  EXPECT_EQ(std::count(fil().begin(), fil().end(), "pause 4000"), 0);
}

INSTANTIATE_TEST_SUITE_P(Cas, SpybotEnPanne, ::testing::ValuesIn(kPannesParCompteur),
                         cas::Nommes(kPannesParCompteur));

// Folders named like Spybot are not Spybot, and a Program Files that leads elsewhere is read
// through but nothing there or on the drives changes.
class SpybotDossiers;
struct CasDossier {
  const char* nom;
  std::function<void(SpybotDossiers& essai, const fs::path& ailleurs)> prepare;
  const char* misAJour;
  Fin fin;
  const char* code;
};

void PrintTo(const CasDossier& k, std::ostream* os) { *os << k.nom; }

class SpybotDossiers : public Spybot, public ::testing::WithParamInterface<CasDossier> {
 public:
  static const std::vector<CasDossier>& Cas();
};

// The preparations arrange the drives with the fixture's own helpers.
const std::vector<CasDossier>& SpybotDossiers::Cas() {
  static const std::vector<CasDossier> cas = {
      {"SpybotSD.exe on D: is a folder", [](SpybotDossiers& essai, const fs::path&) {
         fs::create_directories(essai.Lecteurs() / kSpybotD);
         essai.Place(kSpybotC);
       }, kProgrammeC, Fin::Demarrage, "501"},
      {"SpybotSD.exe on C: is a folder", [](SpybotDossiers& essai, const fs::path&) {
         fs::create_directories(essai.Lecteurs() / kSpybotC);
       }, nullptr, Fin::Absent, "105"},
      {"D:'s Program Files leads elsewhere", [](SpybotDossiers& essai, const fs::path& ailleurs) {
         write(ailleurs / "Spybot - Search & Destroy/SpybotSD.exe", "placeholder");
         fs::create_directories(essai.Lecteurs() / "d");
         fs::create_symlink(ailleurs, essai.Lecteurs() / "d/Program Files");
       }, kProgrammeD, Fin::Demarrage, "502"},
      {"D:'s Program Files leads nowhere", [](SpybotDossiers& essai, const fs::path& ailleurs) {
         fs::create_directories(essai.Lecteurs() / "d");
         fs::create_symlink(ailleurs / "absent", essai.Lecteurs() / "d/Program Files");
         essai.Place(kSpybotC);
       }, kProgrammeC, Fin::Demarrage, "501"},
      {"C:'s Spybot folder leads elsewhere", [](SpybotDossiers& essai, const fs::path& ailleurs) {
         write(ailleurs / "Spybot/SpybotSD.exe", "placeholder");
         fs::create_directories(essai.Lecteurs() / "c/Program Files");
         fs::create_symlink(ailleurs / "Spybot", essai.Lecteurs() / "c/Program Files/Spybot - Search & Destroy");
       }, kProgrammeC, Fin::Demarrage, "501"},
  };
  return cas;
}

TEST_P(SpybotDossiers, FoldersAndLinksWhereSpybotShouldBe) {
  const CasDossier& k = GetParam();
  Prepare(true, false);
  SeulTaveloChange([&](const fs::path& ailleurs) { k.prepare(*this, ailleurs); }, [&] {
    EXPECT_FALSE(Execute("5", Valeur("2")));
    PageVerifie(k.fin, k.code);
    if (k.misAJour) {
      EXPECT_EQ(journal().demarres, Strings{k.misAJour + kOptions});
    } else {
      EXPECT_TRUE(journal().demarres.empty());
    }
  });
}

INSTANTIATE_TEST_SUITE_P(Cas, SpybotDossiers, ::testing::ValuesIn(SpybotDossiers::Cas()),
                         cas::Nommes(SpybotDossiers::Cas()));

}  // namespace
