// Module 6, end to end: the installed assistant against a release tree on a loopback FTP
// server, with a record equal to its own version, newer, or newer with a forged program.
#include <fstream>

#include "depot.h"
#include "ketrolib.h"
#include "signature.h"

namespace {

namespace fs = std::filesystem;
using programme::json;

class Assistant : public depot::ReleaseServie {
 protected:
  void SetUp() override {
    ReleaseServie::SetUp();
    Installe({{"Semaine", "9"}, {"Connet", "2"}});
    // The installer there is a placeholder: its start is recorded, not run.
    write(Tavelo("Revampo.exe"), "installer placeholder");
    fs::create_directories(Tavelo("import"));
    IniEcrit("REVAMPO", "version", "203", "c:\\tavelo\\import\\revampo.ini");
  }
  void TearDown() override {
    // The served record back as published.
    if (!fiche_.empty()) {
      write(depot_ / "download" / "tavelo.ini", fiche_);
      EXPECT_TRUE(SigneFichier(depot_ / "download" / "tavelo.ini"));
    }
    ReleaseServie::TearDown();
  }
  // The served record says `version` for the published tavelo.exe.
  void ServeurAnnonce(const std::string& version) {
    const fs::path fiche = depot_ / "download" / "tavelo.ini";
    fiche_ = read(fiche);
    std::string texte = fiche_;
    texte.replace(texte.find("version=") + 8, texte.find('\r', texte.find("version=")) - texte.find("version=") - 8,
                  version);
    write(fiche, texte);
    ASSERT_TRUE(SigneFichier(fiche));
  }
  std::string Message() const { return Evenements("dump").at(0)["controls"]["message"]["caption"]; }

  std::string fiche_;
};

const char* const kScript = "click Command2\nclick Command9\nclick Faire\ndump\n";

TEST_F(Assistant, TheSameVersionOnTheServerSaysSoAndFetchesNothingElse) {
  ASSERT_EQ(Lance("2024-03-06", "", kScript), 0);
  EXPECT_EQ(Message(), "Vous avez déjà le dernière version de tavelo.exe (4.0.12)");
  EXPECT_EQ(Ini("LastExec"), "OKmaj");
  EXPECT_EQ(Ini("Dexec"), "1");
  EXPECT_FALSE(fs::exists(Tavelo("import/tavelo.exe")));
  EXPECT_TRUE(Evenements("start").empty());
}

TEST_F(Assistant, ANewerVersionIsFetchedAndHandedToTheUpdateInstaller) {
  ServeurAnnonce("4013");
  ASSERT_EQ(Lance("2024-03-06", "", kScript), 0);
  const std::vector<json> starts = Evenements("start");
  ASSERT_EQ(starts.size(), 1u);
  EXPECT_EQ(starts[0]["command"], "c:\\tavelo\\Revampo.exe \"c:\\tavelo\\import\\tavelo.exe\" \"c:\\tavelo\\tavelo.exe\"");
  EXPECT_TRUE(read(Tavelo("import/tavelo.exe")) == read(depot_ / "download" / "tavelo.exe"));
  EXPECT_EQ(IniLit("TAVELO", "version", "c:\\tavelo\\import\\tavelo.ini"), "4013");
  EXPECT_TRUE(read(Tavelo("import/clean.exe")) == read(depot_ / "download" / "clean.exe"));
  EXPECT_TRUE(read(Tavelo("Revampo.exe")) == "installer placeholder");  // its record is current: kept
  const fs::path groupe = drive_c() / "WINDOWS" / "menu démarrer" / "programmes" / "Quelvo";
  EXPECT_EQ(read(groupe / "tavelo.lnk"), read(depot_ / "download" / "tavelo.url"));
  EXPECT_EQ(read(groupe / "Mettre à jour Tavelo.lnk"), read(depot_ / "download" / "maj.url"));
  EXPECT_EQ(Ini("LastExec"), "OKmaj");
  EXPECT_EQ(Ini("Dexec"), "1");
  EXPECT_EQ(Evenements("end").size(), 1u);
}

TEST_F(Assistant, ANewerRecordWithAForgedProgramHandsNothingOver) {
  ServeurAnnonce("4013");
  const fs::path programme = depot_ / "download" / "tavelo.exe";
  const std::string vrai = read(programme);
  std::ofstream(programme, std::ios::binary | std::ios::app) << 'x';
  ASSERT_EQ(Lance("2024-03-06", "", kScript), 0);
  write(programme, vrai);
  EXPECT_TRUE(Evenements("start").empty());
  EXPECT_FALSE(fs::exists(Tavelo("import/tavelo.exe")));
  EXPECT_FALSE(fs::exists(Tavelo("import/tavelo.ini")));  // no record for a program not there
  EXPECT_EQ(Message(), "La nouvelle version de Tavelo n'a pas pu être téléchargée. Réessayez plus tard.");
  EXPECT_EQ(Ini("LastExec"), "OK");
  EXPECT_EQ(Ini("Dexec"), "unknown");
}

}  // namespace
