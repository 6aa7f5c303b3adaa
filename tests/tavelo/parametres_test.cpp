// The configuration page, end to end: the connection type and the update folder, the
// automatic start switched on and off, and the way back to the menu.
#include "ketrolib.h"
#include "programme.h"

namespace {

namespace fs = std::filesystem;
using programme::json;
using programme::Programme;

const char* const kRun = "Software\\Microsoft\\Windows\\CurrentVersion\\Run";
const char* const kNom = "Quelvo - 127.0.0.1";  // the maker's host of the test machine
const char* const kQuelvo = "Software\\Quelvo\\Quelvo";

class Parametres : public Programme {
 protected:
  void SetUp() override {
    Programme::SetUp();
    Installe({{"Semaine", "9"}});
  }
  static std::string Registre(const std::string& cle, const std::string& nom) {
    return RegistreLit(platform::RegRoot::LocalMachine, cle, nom).texte();
  }
  static bool Visible(const json& c, const char* nom) { return c[nom]["visible"].get<bool>(); }
  std::vector<json> Dumps(const std::string& script) {
    EXPECT_EQ(Lance("2024-03-06", "", "click Command14\n" + script), 0);
    return Evenements("dump");
  }
};

TEST_F(Parametres, OpeningThePageSelectsTheStoredChoices) {
  // Mode not "0" and no update folder: the text box empties, and that empty text is stored.
  IniEcrit("TAVELO", "Connet", "1", programme::kIni);
  auto d = Dumps("dump\n");
  ASSERT_EQ(d.size(), 1u);
  json c = d[0]["controls"];
  EXPECT_TRUE(Visible(c, "Param"));
  EXPECT_EQ(c["Param"]["top"], 360);
  EXPECT_FALSE(Visible(c, "Pmenu"));
  for (const char* nom : {"menu", "Précédent", "Suivant", "Internet", "Faire", "QuelvoInternet", "Quitter", "info"})
    EXPECT_FALSE(Visible(c, nom)) << nom;
  EXPECT_EQ(c["message"]["caption"], "");
  EXPECT_TRUE(c["Option2(1)"]["value"].get<bool>());
  EXPECT_EQ(c["Text1"]["text"], "");
  EXPECT_EQ(Ini("Mode"), "0");  // choosing a connection sets the stand-alone mode
  EXPECT_TRUE(RegistreLit(platform::RegRoot::LocalMachine, kQuelvo, "RépertoireMiseAJour").estTexte());
  EXPECT_EQ(Registre(kQuelvo, "RépertoireMiseAJour"), "");

  // Mode "0": the stand-alone choice first writes the update folder, which then shows.
  d = Dumps("dump\n");
  c = d[0]["controls"];
  EXPECT_EQ(c["Text1"]["text"], "c:\\tavelo\\import\\");
  EXPECT_EQ(Registre(kQuelvo, "RépertoireMiseAJour"), "c:\\tavelo\\import\\");
}

TEST_F(Parametres, NoInternetOffersANetworkFolderThatIsStoredAsTyped) {
  IniEcrit("TAVELO", "Connet", "2", programme::kIni);
  const auto d = Dumps(
      "click Option2(0)\ndump\nclick rezo(1)\ntype Text1 \\\\Bureau\\Partage\\import\ndump\n"
      "click Option2(2)\ndump\nclick Option2(0)\nclick rezo(0)\ndump\n");
  ASSERT_EQ(d.size(), 4u);

  const json& sans = d[0]["controls"];
  EXPECT_TRUE(Visible(sans, "rezol"));
  EXPECT_TRUE(Visible(sans, "rezo(0)"));
  EXPECT_TRUE(Visible(sans, "rezo(1)"));
  EXPECT_FALSE(Visible(sans, "Label13"));  // the path only once "Réseau" is chosen
  EXPECT_FALSE(Visible(sans, "Text1"));
  EXPECT_EQ(d[0]["vars"]["ModeConnexion"], "0");

  const json& reseau = d[1]["controls"];
  EXPECT_TRUE(Visible(reseau, "Label13"));
  EXPECT_TRUE(Visible(reseau, "Text1"));

  const json& permanente = d[2]["controls"];
  for (const char* nom : {"rezol", "rezo(0)", "rezo(1)", "Label13", "Text1"}) EXPECT_FALSE(Visible(permanente, nom)) << nom;
  EXPECT_EQ(d[2]["vars"]["ModeConnexion"], "2");

  // Back to no Internet and stand-alone: the local folder replaces the network path.
  EXPECT_EQ(Ini("ConNet"), "0");
  EXPECT_EQ(Ini("Mode"), "0");
  EXPECT_EQ(Registre(kQuelvo, "RépertoireMiseAJour"), "c:\\tavelo\\import\\");
  EXPECT_EQ(d[3]["controls"]["Text1"]["text"], "\\\\Bureau\\Partage\\import");
}

TEST_F(Parametres, TheNetworkPathIsStoredAtEveryChange) {
  IniEcrit("TAVELO", "Connet", "0", programme::kIni);
  Dumps("click rezo(1)\ntype Text1 \\\\Serveur\\Apps\n");
  EXPECT_EQ(Ini("Mode"), "1");
  EXPECT_EQ(Registre(kQuelvo, "RépertoireMiseAJour"), "\\\\Serveur\\Apps");
}

TEST_F(Parametres, AutomaticStartOnTwiceAsksOnceAndLaysTheShortcutsEachTime) {
  fs::create_directories(drive_c() / "tavelo" / "import");
  for (const char* nom : {"tavelo.url", "Débloquez TAVELO.url", "Mettre à jour Tavelo.url"})
    write(drive_c() / "tavelo" / "import" / nom, std::string("raccourci ") + nom);
  fs::create_directories(drive_c() / "WINDOWS" / "bureau");
  const auto d = Dumps("click Command16\ndump\n");
  EXPECT_EQ(Registre(kRun, kNom), "c:\\tavelo\\tavelo.exe /AUTO");
  EXPECT_EQ(Registre(kQuelvo, "RépertoireMiseAJour"), "c:\\tavelo\\import\\");
  const fs::path groupe = drive_c() / "WINDOWS" / "menu démarrer" / "programmes" / "Quelvo";
  EXPECT_EQ(read(groupe / "tavelo.lnk"), "raccourci tavelo.url");
  EXPECT_EQ(read(groupe / "Mettre à jour Tavelo.lnk"), "raccourci Mettre à jour Tavelo.url");
  EXPECT_EQ(read(groupe / "Débloquez TAVELO.url"), "raccourci Débloquez TAVELO.url");
  EXPECT_EQ(read(drive_c() / "WINDOWS" / "bureau" / "tavelo.lnk"), "raccourci tavelo.url");
  EXPECT_EQ(d.at(0)["controls"]["message"]["caption"],
            "Traitement des icônes et du démarrage automatique terminé. Tavelo sera actif tous les débuts de semaine !");
  ASSERT_EQ(Evenements("msgbox").size(), 1u);
  EXPECT_EQ(Evenements("msgbox")[0]["title"], "Attention");
  EXPECT_EQ(Evenements("msgbox")[0]["icon"], "question");

  // Again: nothing asked; the shortcuts of the desktop and group copied over what is there,
  // but the program's own shortcut in the group is left as it is.
  write(groupe / "tavelo.lnk", "changé");
  write(groupe / "Débloquez TAVELO.url", "changé");
  write(drive_c() / "WINDOWS" / "bureau" / "tavelo.lnk", "changé");
  Dumps("click Command16\n");
  EXPECT_TRUE(Evenements("msgbox").empty());
  EXPECT_EQ(read(groupe / "tavelo.lnk"), "changé");
  EXPECT_EQ(read(groupe / "Débloquez TAVELO.url"), "raccourci Débloquez TAVELO.url");
  EXPECT_EQ(read(drive_c() / "WINDOWS" / "bureau" / "tavelo.lnk"), "raccourci tavelo.url");
}

TEST_F(Parametres, AutomaticStartOffRemovesOnlyItsOwnValue) {
  struct Cas {
    const char* valeur;
    bool demande;
  };
  for (const Cas& c : {Cas{"c:\\tavelo\\tavelo.exe /AUTO", true}, Cas{"C:\\TAVELO\\tavelo.exe /AUTO", false},
                       Cas{"d:\\autre.exe", false}}) {
    SCOPED_TRACE(c.valeur);
    ASSERT_EQ(RegistreEcrit(platform::RegRoot::LocalMachine, kRun, kNom, c.valeur), 0);
    const auto d = Dumps("click Command17\ndump\n");
    EXPECT_EQ(Evenements("msgbox").size(), c.demande ? 1u : 0u);
    EXPECT_EQ(RegistreLit(platform::RegRoot::LocalMachine, kRun, kNom).estVide(), c.demande);
    for (const char* cle : {"Software\\Quelvo\\Quelvo", "Software\\Quelvo\\Quelvo Soft", "Software\\Quelvo"})
      EXPECT_EQ(Registre(cle, "RépertoireMiseAJour"), "c:\\tavelo\\import\\") << cle;
    EXPECT_EQ(d.at(0)["controls"]["message"]["caption"].get<std::string>().rfind(
                  "Désactivation de Tavelo au démarrage automatique terminée !", 0),
              0u);
  }
}

TEST_F(Parametres, OkGoesBackToTheMenu) {
  const auto d = Dumps("click Command15\ndump\n");
  const json& c = d.at(0)["controls"];
  EXPECT_TRUE(Visible(c, "Pmenu"));
  EXPECT_EQ(c["Pmenu"]["top"], 360);
  EXPECT_FALSE(Visible(c, "Param"));
  EXPECT_EQ(c["Param"]["top"], 5360);
  EXPECT_TRUE(Visible(c, "Quitter"));
  EXPECT_FALSE(c["Autoquit"]["enabled"].get<bool>());
  EXPECT_EQ(c["message"]["caption"], "Apprenez à entretenir votre ordinateur !");
}

}  // namespace
