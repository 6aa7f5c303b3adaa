// The built cleaner run headless on a temporary machine, driven by a script.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include <platform/fs.h>
#include <platform/startup.h>

#include "depart.h"
#include "scripted_run.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

class Programme : public MachineTest {
 protected:
  ScopedEnvironment temp_;  // before the machine, which makes its folder under TMP

  void SetUp() override {
    if (!test_host::kSimulatedMachine) {
      // The cleaner cleans the machine it runs on: only the throw-away Wine prefix of the
      // Windows test run may take it, and the drive of the Unix root is never cleaned there.
      if (test_host::get_env("QUELVO_TEST_THROWAWAY") != "1" || !platform::host_root_drive())
        GTEST_SKIP() << "the cleaner would clean this very machine: only in a throw-away Wine prefix";
      // The test's own files (machine, script, transcript) away from C:, whose folders named
      // TEMP the cleaner empties.
      const std::string outside = std::string(1, platform::host_root_drive()) + ":\\tmp";
      temp_.set("TMP", outside);
      temp_.set("TEMP", outside);
    }
    MachineTest::SetUp();
    depart::MachineCree(*machine_);
    platform::set_program_identity(folder() / "clean", 3, 1, 5);
    RegistreEcrit(platform::RegRoot::LocalMachine, "Software\\Quelvo\\Quelvo", "RépertoireMiseAJour", "-");
  }

  int Lance(const std::string& commande, const std::string& script) {
    test_host::ProgramRun run;
    run.program = Programme_();
    run.env = Environnement();
    if (!commande.empty()) run.command = "c:\\tavelo\\clean.exe " + commande;
    return run_headless(*machine_, run, script);
  }
  // Without a script or a transcript: what the program tells on its standard output, and its
  // exit code checked.
  std::string Recit(const std::vector<std::string>& arguments = {}, int sortie = 0) {
    test_host::ProgramRun run;
    run.program = Programme_();
    run.env = Environnement();
    run.args = arguments;
    run.output = folder() / "sortie.txt";
    const int code = test_host::run_program(run);
    EXPECT_EQ(code, sortie);
    std::string texte = read_file(run.output);
    // Windows' text mode ends lines in CR LF.
    if (!test_host::kSimulatedMachine)
      for (size_t cr; (cr = texte.find("\r\n")) != std::string::npos;) texte.erase(cr, 1);
    return texte;
  }
  static fs::path Programme_() { return fs::path(QUELVO_BIN_DIR) / "clean"; }
  std::vector<std::pair<std::string, std::string>> Environnement() const {
    return {{"QUELVO_MACHINE", root_.string()}, {"QUELVO_UI", "headless"}, {"QUELVO_DATE", "2024-03-04"}};
  }

  fs::path transcript() const { return transcript_path(*machine_); }
  std::vector<json> Evts(const std::string& sorte) const { return transcript_events(transcript(), sorte); }
  fs::path C(const std::string& chemin) { return drive('C') / fs::path(chemin).make_preferred(); }
  std::string Compteur(const std::string& cle, const std::string& nom) const {
    return RegistreLit(platform::RegRoot::LocalMachine, cle, nom).texte();
  }
  // Whether a file of this name is anywhere on the machine (a permanent deletion leaves none):
  // on Windows the drive, with the user's folders (under Wine, the host's Recycle Bin among them).
  bool Quelquepart(const std::string& nom) {
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(test_host::kSimulatedMachine ? root_ : drive('C'),
                                                    fs::directory_options::skip_permission_denied, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec))
      if (it->path().filename() == nom) return true;
    return false;
  }
  void Arbre(int dossiers) {
    for (int i = 0; i < dossiers; ++i)
      for (const char* f : {"a.tmp", "b.tmp", "c.tmp"}) write_file(C("arbre/d" + std::to_string(i) + "/" + f), "xxxx");
  }
  int FichiersArbre() {
    int n = 0;
    for (auto& e : fs::recursive_directory_iterator(C("arbre")))
      if (e.is_regular_file()) ++n;
    return n;
  }
};

// Without a script or a transcript, a headless run tells what the window shows before the
// user (nobody) closes it: the simple panel in front, not what lies hidden behind it.
TEST_F(Programme, AccountWithoutScriptShowsTheSimplePanel) {
  const std::string texte = Recit();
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
    fs::remove(C("WINDOWS/TEMP/x.dat"));  // on Windows, a folder of the machine itself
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
  if (!test_host::kSimulatedMachine) GTEST_SKIP() << "a Windows command line is UTF-16: no parameter fails to be text";
  // Started from a shell with a Windows-1252 "é", no script and no transcript: the
  // readable account shows what it cannot spell as U+FFFD.
  const std::string texte = Recit({"/caf\xE9"}, platform::kExitCommandLine);
  EXPECT_NE(texte.find("\"Je ne comprend pas le paramètre \\\"/caf\uFFFD\\\" !"), std::string::npos) << texte;
}

}  // namespace
