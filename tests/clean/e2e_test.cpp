// The built cleaner run headless on a temporary machine, driven by a script.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "depart.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

class Programme : public MachineTest {
 protected:
  void SetUp() override {
    MachineTest::SetUp();
    depart::MachineCree(*machine_);
    platform::set_program_identity(folder() / "clean", 3, 1, 5);
    RegistreEcrit(platform::RegRoot::LocalMachine, "Software\\Quelvo\\Quelvo", "RépertoireMiseAJour", "-");
  }

  int Lance(const std::string& commande, const std::string& script) {
    write_file(folder() / "script.txt", script);
    fs::remove(transcript());
    std::string ligne = "QUELVO_MACHINE='" + root_.string() + "' QUELVO_UI=headless QUELVO_DATE=2024-03-04 " +
                        "QUELVO_SCRIPT='" + (folder() / "script.txt").string() + "' QUELVO_TRANSCRIPT='" +
                        transcript().string() + "' ";
    if (!commande.empty()) ligne += "QUELVO_CMDLINE='c:\\tavelo\\clean.exe " + commande + "' ";
    ligne += "timeout 120 '" + (fs::path(QUELVO_BIN_DIR) / "clean").string() + "' >/dev/null 2>&1";
    const int status = std::system(ligne.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  fs::path transcript() const { return folder() / "transcript.jsonl"; }
  std::vector<json> Evts(const std::string& sorte) const { return transcript_events(transcript(), sorte); }
  fs::path C(const std::string& chemin) const { return root_ / "drives" / "c" / chemin; }
  std::string Compteur(const std::string& cle, const std::string& nom) const {
    return RegistreLit(platform::RegRoot::LocalMachine, cle, nom).texte();
  }
  // Whether a file of this name is anywhere on the machine (a permanent deletion leaves none).
  bool Quelquepart(const std::string& nom) const {
    for (auto& e : fs::recursive_directory_iterator(root_))
      if (e.path().filename() == nom) return true;
    return false;
  }
  void Arbre(int dossiers) {
    for (int i = 0; i < dossiers; ++i)
      for (const char* f : {"a.tmp", "b.tmp", "c.tmp"}) write_file(C("arbre/d" + std::to_string(i) + "/" + f), "xxxx");
  }
  int FichiersArbre() const {
    int n = 0;
    for (auto& e : fs::recursive_directory_iterator(C("arbre")))
      if (e.is_regular_file()) ++n;
    return n;
  }
};

// Without a script or a transcript, a headless run tells what the window shows before the
// user (nobody) closes it: the simple panel in front, not what lies hidden behind it.
TEST_F(Programme, AccountWithoutScriptShowsTheSimplePanel) {
  const fs::path sortie = folder() / "sortie.txt";
  const std::string ligne = "QUELVO_MACHINE='" + root_.string() + "' QUELVO_UI=headless timeout 120 '" +
                            (fs::path(QUELVO_BIN_DIR) / "clean").string() + "' >'" + sortie.string() + "' 2>&1";
  ASSERT_EQ(std::system(ligne.c_str()), 0);
  std::ifstream in(sortie, std::ios::binary);
  const std::string texte((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const size_t montre = texte.find("[shows] F_Main");
  ASSERT_NE(montre, std::string::npos) << texte;
  for (const char* vu : {"  Check4 [x] \"Vider le dossier Fichiers Internet temporaires\"\n", "  Command2 \"Avancés\"\n",
                         "  eTaille1 \"Cliquez sur effacer pour nettoyer le pc\"\n"})
    EXPECT_NE(texte.find(vu, montre), std::string::npos) << vu << texte;
  for (const char* cache : {"  fUnités", "  lExt", "  bGo", "  bEffacer", "  Check1", "  eTotal1"})
    EXPECT_EQ(texte.find(cache, montre), std::string::npos) << cache << texte;
}

TEST_F(Programme, InteractiveReviewKeepsOneFileAndDeletesTheOther) {
  for (const char* f : {"docs/a.tmp", "docs/b.tmp", "docs/c.log", "docs/keep.txt"}) write_file(C(f), "12345");
  EXPECT_EQ(Lance("", "click Command2\nclick bGo\ndump\nselect lDel 0\nclick bConserver\ndump\nclick bEffacer\n"), 0);
  auto dumps = Evts("dump");
  ASSERT_EQ(dumps.size(), 2u);
  const json& revue = dumps[0]["controls"];
  ASSERT_EQ(revue["lDel"]["items"].size(), 2u);
  EXPECT_EQ(revue["eExec"]["caption"], "Fichiers à supprimer :");
  EXPECT_TRUE(revue["bEffacer"]["visible"]);
  EXPECT_FALSE(revue["bConserver"]["enabled"]);
  EXPECT_EQ(revue["ETotal"]["caption"], "2 fichiers");
  const std::string garde = revue["lDel"]["items"][0], efface = revue["lDel"]["items"][1];
  EXPECT_EQ(dumps[1]["controls"]["lDel"]["items"], json::array({efface}));
  auto nom = [](const std::string& p) { return p.substr(p.rfind('\\') + 1); };
  EXPECT_TRUE(fs::exists(C("docs/" + nom(garde))));
  EXPECT_FALSE(fs::exists(C("docs/" + nom(efface))));
  EXPECT_TRUE(fs::exists(C("docs/c.log")));
  EXPECT_TRUE(fs::exists(C("docs/keep.txt")));
  EXPECT_EQ(Compteur("Software\\Quelvo\\Clean", "Nettoyés"), "2");
  EXPECT_EQ(Compteur("Software\\Quelvo\\Quelvo", "clean"), "1");
  EXPECT_EQ(ReglageLit("Unités sélectionnées").texte(), "C:\t");
  EXPECT_EQ(Evts("end").size(), 1u);
}

TEST_F(Programme, UnattendedRunsDeleteWhatTheirSettingsSelect) {
  struct Cas {
    std::string commande;
    std::vector<std::string> restent, partent;
    bool tempVide;
    std::string nettoyes;
  };
  const Cas cas[] = {
      {"/TAVELO", {"docs/a.bak", "docs/k.log"}, {"docs/a.tmp"}, true, "2"},
      {"/U:C /E:log", {"docs/a.bak", "docs/a.tmp", "WINDOWS/TEMP/x.dat"}, {"docs/k.log"}, false, "1"},
  };
  for (const Cas& k : cas) {
    SetUp();
    for (const char* f : {"docs/a.tmp", "docs/a.bak", "docs/k.log", "WINDOWS/TEMP/x.dat"}) write_file(C(f), "abc");
    EXPECT_EQ(Lance(k.commande, ""), 0) << k.commande;
    for (const auto& f : k.restent) EXPECT_TRUE(fs::exists(C(f))) << k.commande << " " << f;
    for (const auto& f : k.partent) EXPECT_FALSE(fs::exists(C(f))) << k.commande << " " << f;
    if (k.tempVide) {
      EXPECT_TRUE(fs::is_directory(C("WINDOWS/TEMP")));
      EXPECT_TRUE(fs::is_empty(C("WINDOWS/TEMP")));
      EXPECT_FALSE(Quelquepart("a.tmp")) << "the preset deletes for good";
    }
    EXPECT_TRUE(Evts("msgbox").empty()) << k.commande;
    EXPECT_EQ(Compteur("Software\\Quelvo\\Clean", "Nettoyés"), k.nettoyes) << k.commande;
    EXPECT_EQ(ReglageLit("Extensions").texte(), "") << "a command line stores no settings";
    TearDown();
  }
}

TEST_F(Programme, StoppedCensusOffersWhatWasFoundCancelledForgetsIt) {
  Arbre(60);
  EXPECT_EQ(Lance("", "click Command2\nclick bGo\n@yield 150 click bsto\ndump\n"), 0);
  auto dumps = Evts("dump");
  ASSERT_EQ(dumps.size(), 1u);
  const json& c = dumps[0]["controls"];
  const size_t listes = c["lDel"]["items"].size();
  EXPECT_GT(listes, 0u);
  EXPECT_LT(listes, 180u);
  EXPECT_EQ(c["eExec"]["caption"], "Fichiers à supprimer :");
  EXPECT_TRUE(c["bEffacer"]["visible"]);
  EXPECT_FALSE(c["bsto"]["visible"]);
  EXPECT_EQ(dumps[0]["vars"]["DemandeArret"], true);
  EXPECT_EQ(FichiersArbre(), 180) << "closing the review deletes nothing";

  EXPECT_EQ(Lance("", "click Command2\nclick bGo\n@yield 150 click bAnn\ndump\n"), 0);
  dumps = Evts("dump");
  ASSERT_EQ(dumps.size(), 1u);
  const json& d = dumps[0]["controls"];
  EXPECT_TRUE(d["lDel"]["items"].empty());
  EXPECT_FALSE(d["pExec"]["visible"]);
  EXPECT_TRUE(d["pSaisie"]["visible"]);
  EXPECT_EQ(dumps[0]["vars"]["DemandeAnnulation"], false);
  EXPECT_EQ(FichiersArbre(), 180);
}

TEST_F(Programme, ManuelDuringAnUnattendedCensusEndsInTheReview) {
  Arbre(20);
  EXPECT_EQ(Lance("/U:C /E:tmp", "@yield 5 click bAuto\ndump\n"), 0);
  auto dumps = Evts("dump");
  ASSERT_EQ(dumps.size(), 1u);
  const json& c = dumps[0]["controls"];
  EXPECT_EQ(c["bAuto"]["caption"], "Auto");
  EXPECT_EQ(dumps[0]["vars"]["Auto"], false);
  EXPECT_EQ(c["lDel"]["items"].size(), 60u);
  EXPECT_TRUE(c["bEffacer"]["visible"]);
  EXPECT_TRUE(c["bAnn"]["visible"]);
  EXPECT_EQ(FichiersArbre(), 60);
}

TEST_F(Programme, ParameterThatIsNotUtf8IsToldOnStandardOutput) {
  // Started from a shell with a Windows-1252 "é", no script and no transcript: the
  // readable account shows what it cannot spell as U+FFFD.
  const fs::path sortie = folder() / "sortie.txt";
  const std::string ligne = "QUELVO_MACHINE='" + root_.string() + "' QUELVO_UI=headless timeout 120 '" +
                            (fs::path(QUELVO_BIN_DIR) / "clean").string() + "' '/caf\xE9' >'" + sortie.string() +
                            "' 2>&1";
  const int status = std::system(ligne.c_str());
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  std::ifstream in(sortie, std::ios::binary);
  const std::string texte((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_NE(texte.find("\"Je ne comprend pas le paramètre \\\"/caf\uFFFD\\\" !"), std::string::npos) << texte;
}

}  // namespace
