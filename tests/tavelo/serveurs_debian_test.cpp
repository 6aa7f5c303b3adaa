// A release made by scripts/publish.sh, served as a maker serves it with Debian's own servers
// (vsftpd for FTP, lighttpd for HTTP) on loopback: a first installation and the assistant's
// own update go through end to end, each against each server.
#include "depot.h"
#include "ketrolib.h"
#include "serveurs_debian.h"

namespace {

namespace fs = std::filesystem;
using programme::json;
using Sorte = ServeurDebian::Sorte;

class ServeursDebian : public depot::ReleasePubliee, public ::testing::WithParamInterface<Sorte> {
 protected:
  void SetUp() override {
    ReleasePubliee::SetUp();
    if (HasFatalFailure()) return;
    const std::string absent = ServeurDebian::Absent(GetParam());
    if (!absent.empty()) GTEST_SKIP() << absent;
    serveur_ = std::make_unique<ServeurDebian>(GetParam(), depot_);
    Machine("connected=1\n", serveur_->base() + "/download");
  }

  bool BoiteMontree(const std::string& texte) const {
    for (const json& e : Evenements("msgbox"))
      if (e["text"] == texte) return true;
    return false;
  }

  std::unique_ptr<ServeurDebian> serveur_;
};

TEST_P(ServeursDebian, AFirstInstallationGetsTheWholeSuite) {
  ASSERT_EQ(Lance("2024-03-06", "", "click Faire\ndump\n", Installeur()), 0);
  const std::vector<json> dumps = Evenements("dump");
  ASSERT_EQ(dumps.size(), 1u) << read(Transcript());
  EXPECT_EQ(dumps[0]["controls"]["message"]["caption"],
            "Installation terminée, cliquez sur Démarrer pour voir le programme.");
  for (const char* p : {"clean.exe", "revampo.exe", "tavelo.exe"}) {
    EXPECT_TRUE(read(Tavelo(p)) == read(depot_ / "download" / p)) << p;
    EXPECT_TRUE(read(Tavelo(std::string("import/") + p)) == read(depot_ / "download" / p)) << p;
  }
  // A file whose name is not plain ASCII comes through too.
  EXPECT_EQ(read(Tavelo("import/Débloquez TAVELO.url")), read(depot_ / "download" / "Débloquez TAVELO.url"));
  EXPECT_EQ(Ini("setup"), "complete");
}

// Module 6: the next release is fetched, handed to the real update installer, and the new copy
// takes the place of the running one and says it is up to date.
TEST_P(ServeursDebian, TheAssistantsOwnUpdateReplacesTheRunningCopy) {
  Installe({{"Semaine", "9"}, {"Connet", "2"}});
  fs::create_directories(Tavelo("import"));
  IniEcrit("REVAMPO", "version", "203", "c:\\tavelo\\import\\revampo.ini");
  fs::copy_file(fs::path(QUELVO_BIN_DIR) / "revampo", Tavelo("Revampo.exe"), fs::copy_options::overwrite_existing);
  const fs::path suivant = fs::path(QUELVO_BIN_DIR) / "tavelo_suivant";
  ServeurPublie(suivant, "4013");

  ASSERT_EQ(Lance("2024-03-06", "", "click Command2\nclick Command9\nclick Faire\ndump\n"), 0);
  ASSERT_TRUE(Attend([&] { return BoiteMontree("Votre programme est maintenant à jour !"); })) << read(Transcript());
  ASSERT_TRUE(Attend([&] { return !Tourne("tavelo"); })) << read(Transcript());
  EXPECT_TRUE(read(Executable()) == read(suivant));
  EXPECT_EQ(Ini("Version"), "4013");
  EXPECT_EQ(Ini("LastExec"), "OK");
}

INSTANTIATE_TEST_SUITE_P(, ServeursDebian, ::testing::Values(Sorte::Vsftpd, Sorte::Lighttpd),
                         [](const ::testing::TestParamInfo<Sorte>& info) {
                           return std::string(ServeurDebian::Nom(info.param));
                         });

}  // namespace
