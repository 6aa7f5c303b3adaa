// Exécuter of the anti-virus module: the update tools on C: and D:, the products it
// recognises without a tool, and the purchase offer.
#include <filesystem>
#include <iterator>
#include <string>
#include <vector>

#include "banc.h"
#include "model/antivirus.h"
#include "cas.h"

namespace {

namespace fs = std::filesystem;
using banc::journal;
using Strings = std::vector<std::string>;

const char* const kTexteA =
    "Il nous ne nous est pas possible de mettre à jour votre anti-virus.\r\n"
    "Nous vous proposons dès lors:\r\n"
    "- Mettre à jour votre anti-virus en cliquant sur la fonction de mise à jour. En effet, \r\n"
    "  les anti-virus ne se mettent pas à jour totalement de manière automatique.\r\n"
    "  Seul le plus urgent est fait... ";
const char* const kTexteB =
    "Soit vous n'avez pas d'anti-virus, soit il nous ne nous est pas possible d'employer son outil de mise à jour.\r\n"
    "nous vous proposons dès lors:\r\n"
    "- acheter un anti-virus\r\n"
    "- Mettre à jour votre anti-virus en cliquant sur la fonction de mise à jour. En effet, \r\n"
    "   les anti-virus ne se mettent pas à jour totalement de manière automatique.\r\n"
    "   Seul le plus urgent est fait... nous vous proposons de faire maintenant la grosse \r\n"
    "   mise à jour.";
const char* const kAvast = "Nous avons trouvé votre anti-virus: AVAST";
const char* const kMcAfee = "Nous avons trouvé votre anti-virus: Mc Afee";
const char* const kAucun = "Nous n'avons pas trouvé votre anti-virus";
const char* const kQuestion = "Voulez-vous acheter un antivirus maintenant ?";

// The tools' places on the drives' folders, in the order they are tried.
const char* const kOutils[] = {
    "c/Program Files/Symantec AntiVirus/VPDN_LU.exe",
    "c/Program Files/Symantec_Client_Security/Symantec AntiVirus/VPDN_LU.exe",
    "c/Program Files/SAV/Symantec AntiVirus/VPDN_LU.exe",
    "c/Program Files/Symantec Client Security/Symantec AntiVirus/VPDN_LU.exe",
    "c/Program Files/Symantec/LiveUpdate/LUALL.EXE",
    "d/Program Files/Symantec AntiVirus/VPDN_LU.exe",
    "d/Program Files/Symantec_Client_Security/Symantec AntiVirus/VPDN_LU.exe",
    "d/Program Files/SAV/Symantec AntiVirus/VPDN_LU.exe",
    "d/Program Files/Symantec Client Security/Symantec AntiVirus/VPDN_LU.exe",
    "d/Program Files/Symantec/LiveUpdate/LUALL.EXE",
};
const char* const kAvastC = "c/Program Files/Alwil Software/Avast4/ashAvast.exe";
const char* const kAvastD = "d/Program Files/Alwil Software/Avast4/ashAvast.exe";
const char* const kMcAfeeD = "d/Program Files/McAfee/MSC/mcshell.exe";

class Antivirus : public banc::Fenetre {
 protected:
  // A machine with or without drive D, the module's page on screen.
  void Prepare(bool lecteurD) {
    MachineIni ini = banc::Ini().server("help", "http://aide.essai/");
    if (lecteurD) ini.drive('D', 3);
    Machine(ini);
    tavelo::EtatEcrit("Proposition", "3");
  }
  // A file under the machine's drives ("d/Program Files/...").
  void Place(const std::string& relatif) { write(root_ / "drives" / relatif, "placeholder"); }
  bool Execute() {
    return Lance(
        [&] {
          Page("3");
          f().ModeConnexion = Valeur("2");
          f()["Faire"].user_click();
        },
        "/AUTO");
  }
};

struct CasOutil {
  const char* nom;
  bool lecteurD;
  std::vector<const char*> fichiers;
  const char* demarre;
};
// A few mixes, then each tool alone.
std::vector<CasOutil> OutilsDeMiseAJour() {
  std::vector<CasOutil> cas = {
      {"tools 1 and 6: only 1", true, {kOutils[5], kOutils[0]}, "c:\\Program Files\\Symantec AntiVirus\\VPDN_LU.exe"},
      {"a tool beats Avast and McAfee", true, {kAvastC, kMcAfeeD, kOutils[7]},
       "d:\\Program Files\\SAV\\Symantec AntiVirus\\VPDN_LU.exe"},
      {"tools 4 and 5: 4", false, {kOutils[4], kOutils[3]},
       "c:\\Program Files\\Symantec Client Security\\Symantec AntiVirus\\VPDN_LU.exe"},
  };
  for (int i = 0; i < static_cast<int>(std::size(kOutils)); ++i)
    cas.push_back({kOutils[i], true, {kOutils[i]}, tavelo::kOutilsAntivirus[i]});
  return cas;
}

void PrintTo(const CasOutil& k, std::ostream* os) { *os << k.nom; }

class AntivirusOutil : public Antivirus, public ::testing::WithParamInterface<CasOutil> {};

TEST_P(AntivirusOutil, TheFirstUpdateToolFoundIsStartedAndEndsTheAssistant) {
  const CasOutil& k = GetParam();
  Prepare(k.lecteurD);
  for (const char* fichier : k.fichiers) Place(fichier);
  tavelo::EtatEcrit("Nexec", "2");
  EXPECT_TRUE(Execute());
  EXPECT_EQ(journal().demarres, Strings{k.demarre});
  EXPECT_EQ(tavelo::EtatLit("Nexec"), "3");
  EXPECT_EQ(tavelo::EtatLit("LastExec"), "OK");
  EXPECT_EQ(tavelo::EtatLit("Proposition"), "4");
  EXPECT_TRUE(journal().messages.empty());
}

INSTANTIATE_TEST_SUITE_P(Cas, AntivirusOutil, ::testing::ValuesIn(OutilsDeMiseAJour()),
                         cas::Nommes(OutilsDeMiseAJour()));

const std::string kAchat = "http://aide.essai/v4/support/software/tavelo_antivirus.htm";
struct CasSansOutil {
  const char* nom;
  bool lecteurD;
  std::vector<const char*> fichiers;
  const char* titre;
  const char* texte;
  int reponse;  // to the purchase question, when there is one
  Strings pages;
};
const CasSansOutil kSansOutil[] = {
    {"Avast on C:", true, {kAvastC}, kAvast, kTexteA, 0, {}},
    {"Avast on C:, no drive D", false, {kAvastC}, kAvast, kTexteA, 0, {}},
    {"Avast on D:", true, {kAvastD}, kAvast, kTexteA, 0, {}},
    {"McAfee", true, {kMcAfeeD}, kMcAfee, kTexteA, 0, {}},
    {"Avast on C: and McAfee: McAfee wins", true, {kAvastC, kMcAfeeD}, kMcAfee, kTexteA, 0, {}},
    {"Avast on D: and McAfee: McAfee wins", true, {kAvastD, kMcAfeeD}, kMcAfee, kTexteA, 0, {}},
    {"nothing, No", true, {}, kAucun, kTexteB, forms::vbNo, {}},
    {"nothing, Yes", true, {}, kAucun, kTexteB, forms::vbYes, {kAchat}},
    {"nothing on C:, no drive D", false, {}, kAucun, kTexteB, forms::vbYes, {kAchat}},
    {"other programs of the same vendors are no update tools", true,
     {"c/Program Files/Symantec AntiVirus/Rtvscan.exe", "d/Program Files/Alwil Software/Avast4/ashDisp.exe",
      "c/Program Files/McAfee/MSC/mcshell.exe"},
     kAucun, kTexteB, forms::vbNo, {}},
};

void PrintTo(const CasSansOutil& k, std::ostream* os) { *os << k.nom; }

class AntivirusSansOutil : public Antivirus, public ::testing::WithParamInterface<CasSansOutil> {};

TEST_P(AntivirusSansOutil, WithoutAToolThePageNamesTheAntivirusOrOffersToBuyOne) {
  const CasSansOutil& k = GetParam();
  Prepare(k.lecteurD);
  for (const char* fichier : k.fichiers) Place(fichier);
  if (k.reponse) journal().reponses = {k.reponse};
  EXPECT_FALSE(Execute());
  EXPECT_FALSE(journal().fin);
  EXPECT_EQ(f()["NomProg"].caption(), k.titre);
  EXPECT_EQ(f()["Propositiontext"].caption(), k.texte);
  EXPECT_EQ(f().CodeModule, "3");
  EXPECT_EQ(tavelo::EtatLit("LastExec"), "OK");
  EXPECT_EQ(tavelo::EtatLit("Nexec"), "unknown");
  EXPECT_EQ(tavelo::EtatLit("Proposition"), "3");
  EXPECT_TRUE(journal().demarres.empty());
  EXPECT_EQ(journal().pages, k.pages);
  if (k.reponse) {
    EXPECT_EQ(journal().messages, Strings{kQuestion});
    EXPECT_EQ(journal().titres, Strings{"Pas d'anti-virus"});
    EXPECT_EQ(journal().boutons, std::vector<int>{forms::vbYesNo});
  } else {
    EXPECT_TRUE(journal().messages.empty());
  }
}

INSTANTIATE_TEST_SUITE_P(Cas, AntivirusSansOutil, ::testing::ValuesIn(kSansOutil), cas::Nommes(kSansOutil));

TEST_F(Antivirus, ASecondClickSearchesAgain) {
  Prepare(true);
  journal().reponses = {forms::vbNo, forms::vbNo};
  EXPECT_TRUE(Lance([&] {
    Page("3");
    f().ModeConnexion = Valeur("1");
    f()["Faire"].user_click();
    EXPECT_EQ(f()["Propositiontext"].caption(), kTexteB);
    f()["Faire"].user_click();
    EXPECT_EQ(journal().messages.size(), 2u);
    // The tool installed meanwhile is found by the next click.
    Place(kOutils[9]);
    f()["Faire"].user_click();
  }, "/AUTO"));
  EXPECT_EQ(journal().demarres, Strings{"d:\\Program Files\\Symantec\\LiveUpdate\\LUALL.EXE"});
  EXPECT_EQ(tavelo::EtatLit("Nexec"), "1");
}

TEST_F(Antivirus, AToolThatDoesNotStartLeavesThePageAndTheCountersAsTheyWere) {
  Prepare(true);
  fs::create_directories(root_ / "drives/c/Program Files/Symantec AntiVirus");
  fs::create_symlink(root_ / "nulle/part.exe", root_ / "drives/c/Program Files/Symantec AntiVirus/VPDN_LU.exe");
  Place(kOutils[5]);  // a later tool is not tried in its place
  Place(kMcAfeeD);
  EXPECT_FALSE(Execute());
  EXPECT_FALSE(journal().fin);
  EXPECT_TRUE(journal().demarres.empty());
  ASSERT_EQ(journal().messages.size(), 1u);
  EXPECT_NE(journal().messages[0].find("c:\\Program Files\\Symantec AntiVirus\\VPDN_LU.exe"), std::string::npos);
  EXPECT_EQ(f()["NomProg"].caption(), "Mise à jour de votre anti-virus");
  EXPECT_EQ(tavelo::EtatLit("Nexec"), "unknown");
  EXPECT_EQ(tavelo::EtatLit("LastExec"), "unknown");
  EXPECT_EQ(tavelo::EtatLit("Proposition"), "3");
}

}  // namespace
