// The rescue toolkit: the sequence of Command12 over every value of TOOL, the utilities that
// are missing or do not start, and Command11's downloads from loopback FTP servers.
#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <forms/forms.h>

#include "banc.h"
#include "cas.h"
#include "ketrolib.h"
#include "programme.h"
#include "serveurs.h"
#include "signature.h"

namespace {

namespace fs = std::filesystem;
using banc::journal;
using Strings = std::vector<std::string>;

const std::string kDabord = "Vous devez dabord télécharger les outils de secours";
const std::string kInitialisation =
    "Initialisation, cliquez encore une fois sur le bouton utiliser les outils de secours.";
const std::string kAvertissement =
    "les outils de secours sont livrés \"tel que trouvé sur le net et sans mode d'emploi\" à vous de vous débrouiller. "
    "De plus il est impératif de faire les 4 nettoyages avant pendant et après ses 5 outils et en mode sans échec...";
const std::string kPremier = "Exécution du premier utilitaire de nettoyage";
const std::string kSuite =
    "Exécution du deuxième utilitaire de nettoyage, Si Tavelo se ferme, revenez dans tavelo et cliquez à nouveaux "
    "sur le bouton exécuter les outils de secours pour faire la suite";
const std::string kDernier =
    "N'oubliez pas de faire EN MODE SANS ECHEC un nettoyage clean et Spybot à l'aide de Tavelo !";
const std::string kQuestion = "TAVELO va télécharger ~ 5 Mb, cliquez sur OUI pour le faire maintenant";

std::string Outil(int n) { return "C:\\tavelo\\ToolKit\\tool" + std::to_string(n) + ".exe"; }

class Secours : public banc::Fenetre {
 protected:
  // The placeholders of the utilities `numeros` in the toolkit folder.
  void Outils(const std::vector<int>& numeros) {
    for (int n : numeros) write(C("tavelo/ToolKit/tool" + std::to_string(n) + ".exe"), "placeholder");
  }
  void TousLesOutils() { Outils({1, 2, 3, 4, 5}); }
  // A utility listed in its folder that cannot be started: a link to nowhere.
  void OutilCasse(int n) {
    fs::create_directories(C("tavelo/ToolKit"));
    fs::create_symlink(C("nulle/part.exe"), C("tavelo/ToolKit/tool" + std::to_string(n) + ".exe"));
  }
  void Etat(const std::string& valeur) {
    if (!valeur.empty()) tavelo::EtatEcrit("TOOL", valeur);
  }
  std::string Etat() { return tavelo::EtatLit("TOOL"); }
  // One click of Command12 inside the runtime; true when the program ended.
  bool Clique() {
    return Lance([&] { f()["Command12"].user_click(); });
  }
};

// Every value of TOOL with the five utilities there: what one click shows, writes and starts.
struct CasEtape {
  const char* avant;  // "" : the key is absent
  Strings messages;
  const char* apres;
  Strings demarres;
};
const CasEtape kEtapes[] = {
    {"", {kAvertissement}, "1", {}},
    {"unknown", {kAvertissement}, "1", {}},
    {"0", {kInitialisation}, "1", {}},
    {"1", {kPremier}, "2", {Outil(1)}},
    {"2", {kSuite}, "3", {Outil(2)}},
    {"3", {kSuite}, "4", {Outil(3)}},
    {"4", {kSuite}, "5", {Outil(4)}},
    {"5", {kDernier}, "unknown", {Outil(5)}},
    // Anything else does nothing at all.
    {"6", {}, "6", {}},
    {"9", {}, "9", {}},
    {"-1", {}, "-1", {}},
    {"01", {}, "01", {}},
    {"1.0", {}, "1.0", {}},
    {"deux", {}, "deux", {}},
    {"UNKNOWN", {}, "UNKNOWN", {}},
};

void PrintTo(const CasEtape& k, std::ostream* os) { *os << "TOOL " << cas::Texte(k.avant); }

class SecoursEtape : public Secours, public ::testing::WithParamInterface<CasEtape> {};

TEST_P(SecoursEtape, EachStepShowsItsMessageWritesTheNextStepAndStartsItsUtility) {
  const CasEtape& k = GetParam();
  TousLesOutils();
  Etat(k.avant);
  EXPECT_FALSE(Clique());
  EXPECT_EQ(journal().messages, k.messages);
  for (size_t i = 0; i < journal().boutons.size(); ++i) EXPECT_EQ(journal().boutons[i], forms::vbOKOnly);
  EXPECT_EQ(Etat(), k.apres);
  EXPECT_EQ(journal().demarres, k.demarres);
  EXPECT_TRUE(journal().pages.empty());
}

INSTANTIATE_TEST_SUITE_P(Cas, SecoursEtape, ::testing::ValuesIn(kEtapes),
                         cas::Nommes(kEtapes));

// Before any download the sequence does not begin, whatever the step says: TOOL absent,
// unknown, or the initialisation.
const std::string kEtapesAvantOutil1[] = {"", "unknown", "0"};

class SecoursSansOutil1 : public Secours, public ::testing::WithParamInterface<std::string> {};

TEST_P(SecoursSansOutil1, WithoutTool1TheSequenceDoesNotBegin) {
  const char* avant = GetParam().c_str();
  Outils({2, 3, 4, 5});
  Etat(avant);
  EXPECT_FALSE(Clique());
  EXPECT_EQ(journal().messages, Strings{kDabord});
  EXPECT_EQ(journal().titres, Strings{forms::App().Title});
  EXPECT_EQ(Etat(), *avant ? avant : "unknown");
  if (!*avant) {
    const std::string ini = fs::exists(C("tavelo/tavelo.ini")) ? read(C("tavelo/tavelo.ini")) : std::string();
    EXPECT_EQ(ini.find("TOOL"), std::string::npos) << "TOOL stays absent";
  }
  EXPECT_TRUE(journal().demarres.empty());
}

INSTANTIATE_TEST_SUITE_P(Cas, SecoursSansOutil1, ::testing::ValuesIn(kEtapesAvantOutil1),
                         cas::Nommes(kEtapesAvantOutil1,
                                     [](const std::string& avant) { return "TOOL " + cas::Texte(avant); }));

// A utility of the sequence that is missing is named, nothing starts, and the step stays, so
// the click after a new download runs it instead of skipping it.
const int kNumerosOutils[] = {1, 2, 3, 4, 5};

class SecoursOutilManquant : public Secours, public ::testing::WithParamInterface<int> {};

TEST_P(SecoursOutilManquant, AMissingUtilityIsNamedAndItsStepIsKept) {
  const int manquant = GetParam();
  TousLesOutils();
  fs::remove(C("tavelo/ToolKit/tool" + std::to_string(manquant) + ".exe"));
  Etat(std::to_string(manquant));
  EXPECT_FALSE(Clique());
  ASSERT_EQ(journal().messages.size(), 1u);
  EXPECT_NE(journal().messages[0].find(Outil(manquant)), std::string::npos) << journal().messages[0];
  EXPECT_EQ(journal().messages[0].find("Exécution"), std::string::npos) << "the step's message is not shown";
  EXPECT_TRUE(journal().demarres.empty());
  EXPECT_EQ(Etat(), std::to_string(manquant));

  // Fetched again: the same step runs.
  Outils({manquant});
  journal() = banc::Journal();
  EXPECT_FALSE(Clique());
  EXPECT_EQ(journal().demarres, Strings{Outil(manquant)});
  EXPECT_EQ(Etat(), manquant == 5 ? "unknown" : std::to_string(manquant + 1));
}

INSTANTIATE_TEST_SUITE_P(Cas, SecoursOutilManquant, ::testing::ValuesIn(kNumerosOutils),
                         cas::Nommes(kNumerosOutils, [](int n) { return "tool" + std::to_string(n) + " missing"; }));

// A utility that is there but does not start is said by the start itself, and its step stays.
class SecoursOutilCasse : public Secours, public ::testing::WithParamInterface<int> {};

TEST_P(SecoursOutilCasse, AUtilityThatDoesNotStartKeepsItsStep) {
  const int casse = GetParam();
  const std::string messages[] = {kPremier, kSuite, kSuite, kSuite, kDernier};
  TousLesOutils();
  fs::remove(C("tavelo/ToolKit/tool" + std::to_string(casse) + ".exe"));
  OutilCasse(casse);
  Etat(std::to_string(casse));
  EXPECT_FALSE(Clique());
  ASSERT_EQ(journal().messages.size(), 2u);
  EXPECT_EQ(journal().messages[0], messages[casse - 1]);
  EXPECT_NE(journal().messages[1].find("n'a pas pu être démarré"), std::string::npos) << journal().messages[1];
  EXPECT_NE(journal().messages[1].find(Outil(casse)), std::string::npos) << journal().messages[1];
  EXPECT_TRUE(journal().demarres.empty());
  EXPECT_EQ(Etat(), std::to_string(casse));
}

INSTANTIATE_TEST_SUITE_P(Cas, SecoursOutilCasse, ::testing::ValuesIn(kNumerosOutils),
                         cas::Nommes(kNumerosOutils, [](int n) { return "tool" + std::to_string(n) + " does not start"; }));

// The whole round: the warning, the five utilities in order, then the warning again; the
// Spybot packs beside them are never started.
TEST_F(Secours, SixClicksRunTheFiveUtilitiesAndTheSeventhStartsAgain) {
  TousLesOutils();
  for (const char* pack : {"spybotsd_advcheck.exe", "spybotsd_includes.exe", "spybotsd_tools.exe"})
    write(C(std::string("tavelo/ToolKit/") + pack), "pack");
  for (int i = 0; i < 7; ++i) EXPECT_FALSE(Clique());
  EXPECT_EQ(journal().messages, (Strings{kAvertissement, kPremier, kSuite, kSuite, kSuite, kDernier, kAvertissement}));
  EXPECT_EQ(journal().demarres, (Strings{Outil(1), Outil(2), Outil(3), Outil(4), Outil(5)}));
  EXPECT_EQ(Etat(), "1");
  EXPECT_EQ(IniLit("TAVELO", "TOOL", "c:\\tavelo\\tavelo.ini"), "1");
}

// ---- Command11 against two loopback FTP servers ----

// The rescue-tool server and the product file server, each with its own folder of signed files.
class SecoursTelechargement : public banc::Fenetre {
 protected:
  void SetUp() override {
    banc::Fenetre::SetUp();
    journal().fenetre = f_.get();
    outils_ = root_ / "outils";
    produits_ = root_ / "produits";
    fs::create_directories(outils_);
    fs::create_directories(produits_);
  }
  void TearDown() override {
    rescue_.reset();
    product_.reset();
    banc::Fenetre::TearDown();
  }

  // The status line at every yield, once per change.
  static Strings Statuts() { return banc::EtatsACession(true); }

  // A program with its version record beside it (section: its name in capitals), as a release has it.
  static void Publie(const fs::path& dossier, const std::string& nom, const std::string& contenu) {
    write(dossier / nom, contenu);
    ASSERT_TRUE(SigneFichier(dossier / nom)) << nom;
    const fs::path fiche = dossier / (fs::path(nom).stem().string() + ".ini");
    std::string section = fs::path(nom).stem().string();
    for (auto& c : section) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    write(fiche, "[" + section + "]\r\nversion=1\r\n");
    ASSERT_TRUE(SigneFichier(fiche)) << fiche;
    ASSERT_TRUE(LiePaire(dossier, nom)) << nom;
  }
  void Serveurs() {
    rescue_ = std::make_unique<ServeurLocal>("serveur_ftp.py", outils_);
    product_ = std::make_unique<ServeurLocal>("serveur_ftp.py", produits_);
    // Unlike the other tests' machines, this one is connected.
    Machine(banc::Ini()
                .connected(true)
                .server("rescue", rescue_->base("ftp"))
                .server("product", product_->base("ftp"))
                .server("help", "http://127.0.0.1:9"));
  }
  bool Telecharge() {
    return Lance([&] { f()["Command11"].user_click(); });
  }
  fs::path ToolKit(const std::string& nom) { return C("tavelo/ToolKit/" + nom); }

  fs::path outils_, produits_;
  std::unique_ptr<ServeurLocal> rescue_, product_;
};

const char* const kOutils[] = {"tool1.exe", "tool2.exe", "tool3.exe", "tool4.exe", "tool5.exe"};
const char* const kPacks[] = {"spybotsd_advcheck.exe", "spybotsd_includes.exe", "spybotsd_tools.exe"};

const Strings kTextes = {"Téléchargement tool 1 (131'072 octets)", "Téléchargement tool 2 (381'440 octets)",
                         "Téléchargement tool 3 (1'266'688 octets)", "Téléchargement tool 4 (477'184 octets)",
                         "Téléchargement tool 5 (446'464 octets)", "Téléchargement Spybot update (139'032 octets)",
                         "Téléchargement Spybot update (1'633'344 octets)",
                         "Téléchargement Spybot update (293'336 octets)"};

// The status line through a run of Command11 from the first file's text on: each text (its
// record's download and then its own show the same), emptied between files.
Strings Pendant(const Strings& textes) {
  Strings s;
  for (const auto& t : textes) {
    if (!s.empty()) s.push_back("");
    s.push_back(t);
  }
  return s;
}

std::string Contenu(const std::string& nom) { return "contenu de " + nom + std::string(5000, '\xe9'); }

TEST_F(SecoursTelechargement, EveryFileComesFromItsServerIntoTheToolKit) {
  for (const char* nom : kOutils) Publie(outils_, nom, Contenu(nom));
  for (const char* nom : kPacks) Publie(produits_, nom, Contenu(nom));
  // Each server holds a decoy of the other's files: the wrong server would be seen.
  for (const char* nom : kPacks) Publie(outils_, nom, "mauvais serveur");
  for (const char* nom : kOutils) Publie(produits_, nom, "mauvais serveur");
  Serveurs();
  ASSERT_FALSE(fs::exists(C("tavelo/ToolKit")));

  journal().reponses = {forms::vbYes};
  EXPECT_FALSE(Telecharge());

  EXPECT_EQ(journal().messages, Strings{kQuestion});
  EXPECT_EQ(journal().titres, Strings{"TAVELO"});
  EXPECT_EQ(journal().boutons, std::vector<int>{forms::vbYesNo});
  for (const char* nom : kOutils) EXPECT_TRUE(read(ToolKit(nom)) == Contenu(nom)) << nom;
  for (const char* nom : kPacks) EXPECT_TRUE(read(ToolKit(nom)) == Contenu(nom)) << nom;
  // Each file's text while it comes, nothing once it is there, and the end text at last.
  const Strings statuts = Statuts();
  const auto premier = std::find(statuts.begin(), statuts.end(), kTextes[0]);
  EXPECT_EQ(Strings(premier, statuts.end()), Pendant(kTextes)) << ::testing::PrintToString(statuts);
  EXPECT_EQ(f()["message"].caption(), "Téléchargement terminé");
  EXPECT_TRUE(journal().demarres.empty());
}


// Refused: nothing is fetched and the folder is not even made.
TEST_F(SecoursTelechargement, AnythingButYesFetchesNothing) {
  for (const char* nom : kOutils) Publie(outils_, nom, Contenu(nom));
  Serveurs();
  for (int reponse : {forms::vbNo, forms::vbCancel, forms::vbOK}) {
    SCOPED_TRACE(reponse);
    journal() = banc::Journal();
    journal().fenetre = &f();
    journal().reponses = {reponse};
    EXPECT_FALSE(Telecharge());
    EXPECT_EQ(journal().messages, Strings{kQuestion});
    EXPECT_FALSE(fs::exists(C("tavelo/ToolKit")));
    const Strings statuts = Statuts();
    EXPECT_EQ(std::count(statuts.begin(), statuts.end(), kTextes[0]), 0);
  }
}

// A forged utility is set aside: the copy there before stays, the others still come, and a
// utility that never arrived genuine is not run.
TEST_F(SecoursTelechargement, AForgedUtilityIsSetAsideAndNeverRun) {
  for (const char* nom : kOutils) Publie(outils_, nom, Contenu(nom));
  for (const char* nom : kPacks) Publie(produits_, nom, Contenu(nom));
  std::ofstream(outils_ / "tool3.exe", std::ios::binary | std::ios::app) << "cheval de Troie";
  std::ofstream(produits_ / "spybotsd_tools.exe", std::ios::binary | std::ios::app) << "x";
  write(ToolKit("spybotsd_tools.exe"), "ancien pack");
  Serveurs();

  journal().reponses = {forms::vbYes};
  EXPECT_FALSE(Telecharge());

  const auto authentique = [](const std::string& nom) {
    return "Le fichier téléchargé « " + nom + " » n'est pas authentique. Il a été écarté et l'ancien fichier est "
                                              "conservé.";
  };
  EXPECT_EQ(journal().messages, (Strings{kQuestion, authentique("tool3.exe"), authentique("spybotsd_tools.exe")}));
  EXPECT_FALSE(fs::exists(ToolKit("tool3.exe")));
  EXPECT_EQ(read(ToolKit("spybotsd_tools.exe")), "ancien pack");
  for (const char* nom : {"tool1.exe", "tool2.exe", "tool4.exe", "tool5.exe", "spybotsd_advcheck.exe",
                          "spybotsd_includes.exe"})
    EXPECT_TRUE(read(ToolKit(nom)) == Contenu(nom)) << nom;
  // Nothing but the fetched files and their records stays in the folder: no temporary, no
  // forged copy, and no record of the utility that did not come.
  size_t fichiers = 0;
  for (const auto& e : fs::directory_iterator(C("tavelo/ToolKit"))) {
    ++fichiers;
    EXPECT_FALSE(e.path().filename().string().find("tool3") != std::string::npos) << e.path();
  }
  EXPECT_EQ(fichiers, 13u);
  EXPECT_EQ(f()["message"].caption(), "Téléchargement terminé");

  // The sequence reaches the utility that did not come: it is named, not run, and waits.
  journal() = banc::Journal();
  tavelo::EtatEcrit("TOOL", "3");
  EXPECT_FALSE(Lance([&] { f()["Command12"].user_click(); }));
  ASSERT_EQ(journal().messages.size(), 1u);
  EXPECT_NE(journal().messages[0].find(Outil(3)), std::string::npos) << journal().messages[0];
  EXPECT_TRUE(journal().demarres.empty());
  EXPECT_EQ(tavelo::EtatLit("TOOL"), "3");
}

// ---- the built program: the step survives from one run to the next ----

using programme::Programme;

TEST_F(Programme, TheRescueSequenceGoesOnAcrossRestarts) {
  Installe({{"Semaine", "9"}});
  const std::string script = "click Command19\nclick Command12\n";

  // Before any download: the sequence does not begin, and TOOL stays absent.
  ASSERT_EQ(Lance("2024-03-06", "", script), 0);
  auto boites = Evenements("msgbox");
  ASSERT_EQ(boites.size(), 1u);
  EXPECT_EQ(boites[0]["text"], kDabord);
  EXPECT_EQ(boites[0]["buttons"], "OK");
  EXPECT_TRUE(Evenements("start").empty());
  EXPECT_EQ(Ini("TOOL"), "unknown");

  for (int n = 1; n <= 5; ++n) write(drive_c() / "tavelo" / "ToolKit" / ("tool" + std::to_string(n) + ".exe"), "x");
  struct Etape {
    const std::string message;
    const char* apres;
    std::string demarre;  // empty: nothing started
  };
  const Etape etapes[] = {
      {kAvertissement, "1", ""}, {kPremier, "2", Outil(1)}, {kSuite, "3", Outil(2)},     {kSuite, "4", Outil(3)},
      {kSuite, "5", Outil(4)},   {kDernier, "unknown", Outil(5)}, {kAvertissement, "1", ""},
  };
  for (const Etape& e : etapes) {
    SCOPED_TRACE(e.message.substr(0, 30) + " -> " + e.apres);
    ASSERT_EQ(Lance("2024-03-06", "", script), 0);
    boites = Evenements("msgbox");
    ASSERT_EQ(boites.size(), 1u);
    EXPECT_EQ(boites[0]["text"], e.message);
    EXPECT_EQ(Ini("TOOL"), e.apres);
    const auto demarres = Evenements("start");
    if (e.demarre.empty()) {
      EXPECT_TRUE(demarres.empty());
    } else {
      ASSERT_EQ(demarres.size(), 1u);
      EXPECT_EQ(demarres[0]["command"], e.demarre);
      EXPECT_FALSE(demarres[0]["run"].get<bool>());
    }
  }
}

}  // namespace
