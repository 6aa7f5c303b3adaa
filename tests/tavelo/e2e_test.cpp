// The built assistant, installed on a temporary machine, run headless with a script.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "../support/machine_fixture.h"
#include "ketrolib.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

class Programme : public MachineTest {
 protected:
  void SetUp() override {
    MachineTest::SetUp();
    use_machine_ini(
        "[system]\nplatform=nt\nversion=5.1\nwindows=C:\\WINDOWS\nsystem=C:\\WINDOWS\\system32\nsystemdrive=C:\n"
        "connected=0\n[drives]\nC=3\n");
    // An installed copy that has run before: it runs from c:\tavelo and knows its version.
    fs::create_directories(drive('C') / "tavelo");
    fs::copy_file(fs::path(QUELVO_BIN_DIR) / "tavelo", drive('C') / "tavelo" / "tavelo.exe");
    for (const auto& [cle, valeur] : {std::pair{"setup", "complete"}, {"Version", "4012"}, {"Connet", "0"},
                                      {"Compteur", "3"}, {"Proposition", "5"}})
      IniEcrit("TAVELO", cle, valeur, "c:\\tavelo\\tavelo.ini");
  }

  int Lance(const std::string& script) {
    write(root_ / "script.txt", script);
    const std::string ligne = "QUELVO_MACHINE='" + root_.string() + "' QUELVO_UI=headless QUELVO_DATE=2024-03-06 " +
                              "QUELVO_SCRIPT='" + (root_ / "script.txt").string() + "' QUELVO_TRANSCRIPT='" +
                              (root_ / "transcript.jsonl").string() + "' timeout 60 '" +
                              (drive('C') / "tavelo" / "tavelo.exe").string() + "' >/dev/null 2>&1";
    const int status = std::system(ligne.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  std::vector<json> Evenements(const std::string& sorte) {
    std::vector<json> v;
    std::ifstream in(root_ / "transcript.jsonl");
    for (std::string l; std::getline(in, l);) {
      const json e = json::parse(l);
      if (e.value("event", "") == sorte) v.push_back(e);
    }
    return v;
  }
  std::string Ini(const char* cle) { return IniLit("TAVELO", cle, "c:\\tavelo\\tavelo.ini"); }
};

TEST_F(Programme, ManualRunFromTheMenuToAPageAndOutWithEscape) {
  ASSERT_EQ(Lance("dump\nclick Command4\nclick Command1\ndump\nclick Suivant\ndump\nclick menu\nclick Command18\n"
                  "dump\nkey Escape\n"),
            0);
  const std::vector<json> dumps = Evenements("dump");
  ASSERT_EQ(dumps.size(), 4u);

  const json& menu = dumps[0]["controls"];
  EXPECT_TRUE(menu["Pmenu"]["visible"].get<bool>());
  EXPECT_EQ(menu["Pmenu"]["top"], 360);
  EXPECT_FALSE(menu["menu"]["visible"].get<bool>());
  EXPECT_EQ(dumps[0]["caption"], "Tavelo - Utilitaire d'aide à l'entretien du pc");
  EXPECT_EQ(dumps[0]["vars"]["CodeModule"], "");

  const json& clean = dumps[1];
  EXPECT_EQ(clean["vars"]["CodeModule"], "1");
  EXPECT_EQ(clean["controls"]["NomProg"]["caption"], "Clean by Quelvo");
  EXPECT_EQ(clean["controls"]["Faire"]["caption"], "Exécuter Clean");
  EXPECT_TRUE(clean["controls"]["Faire"]["visible"].get<bool>());
  EXPECT_TRUE(clean["controls"]["Suivant"]["visible"].get<bool>());
  EXPECT_EQ(clean["controls"]["Pmenu"]["top"], 5360);

  EXPECT_EQ(dumps[2]["vars"]["CodeModule"], "2");
  EXPECT_EQ(dumps[2]["controls"]["NomProg"]["caption"], "Adaware by Lavasoft");

  const json& stats = dumps[3]["controls"];
  EXPECT_EQ(dumps[3]["vars"]["CodeModule"], "9");
  EXPECT_TRUE(stats["auto"]["visible"].get<bool>());
  EXPECT_EQ(stats["Label3"]["caption"].get<std::string>().rfind("Statistiques...\r\nTavelo a été employé ", 0), 0u);
  EXPECT_NE(stats["Label3"]["caption"].get<std::string>().find("\r\n1 Clean demandé, "), std::string::npos);
  EXPECT_FALSE(stats["Faire"]["visible"].get<bool>());

  // Escape is Quitter: the window unloads and the program ends; a manual run keeps the proposal.
  EXPECT_EQ(Evenements("unload").size(), 1u);
  EXPECT_EQ(Evenements("end").size(), 1u);
  EXPECT_EQ(Ini("Proposition"), "5");
  EXPECT_EQ(Ini("Cask"), "1");
  EXPECT_EQ(Ini("Aask"), "1");
}

}  // namespace
