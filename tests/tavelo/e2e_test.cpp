// The built assistant, installed on a temporary machine, run headless with a script.
#include "programme.h"

namespace {

using programme::json;
using programme::Programme;

TEST_F(Programme, ManualRunFromTheMenuToAPageAndOutWithEscape) {
  Installe({{"Semaine", "9"}});
  ASSERT_EQ(Lance("2024-03-06", "",
                  "dump\nclick Command4\nclick Command1\ndump\nclick Suivant\ndump\nclick menu\nclick Command18\n"
                  "dump\nkey Escape\n"),
            0);
  const std::vector<json> dumps = Evenements("dump");
  ASSERT_EQ(dumps.size(), 4u);

  const json& menu = dumps[0]["controls"];
  EXPECT_TRUE(menu["Pmenu"]["visible"].get<bool>());
  EXPECT_EQ(menu["Pmenu"]["top"], 360);
  EXPECT_FALSE(menu["menu"]["visible"].get<bool>());
  EXPECT_EQ(dumps[0]["caption"], "Tavelo - Utilitaire d'aide à l'entretien du pc");
  EXPECT_EQ(dumps[0]["vars"]["CodeModule"], "5");  // the stored proposal, without its page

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

TEST_F(Programme, AWeeklyWindowsUpdateGoesFromTheProposalToTheStartedPrograms) {
  Installe({{"Semaine", "9"}, {"Proposition", "4"}, {"Connet", "1"}});
  write(drive_c() / "WINDOWS" / "system32" / "wupdmgr.exe", "placeholder");
  write(drive_c() / "WINDOWS" / "system32" / "wuapp.exe", "placeholder");
  ASSERT_EQ(Lance("2024-03-06", "/AUTO", "dump\nclick Faire\ndump\n"), 0);

  // The proposal of the week, then one click: the program ended before the second dump.
  const std::vector<json> dumps = Evenements("dump");
  ASSERT_EQ(dumps.size(), 1u);
  EXPECT_EQ(dumps[0]["vars"]["CodeModule"], "4");
  EXPECT_EQ(dumps[0]["controls"]["Faire"]["caption"], "Mettre à jour Windows");
  EXPECT_EQ(Ini("LastExec"), "OK");

  const std::vector<json> starts = Evenements("start");
  ASSERT_EQ(starts.size(), 2u);
  EXPECT_EQ(starts[0]["command"], "C:\\WINDOWS\\system32\\wupdmgr.exe");
  EXPECT_EQ(starts[1]["command"], "C:\\WINDOWS\\system32\\wuapp.exe");
  EXPECT_FALSE(starts[0]["run"].get<bool>());  // placeholders are recorded, not run
  const std::string journal = read(root_ / "journal.log");
  EXPECT_NE(journal.find("wupdmgr.exe"), std::string::npos);
  EXPECT_NE(journal.find("wuapp.exe"), std::string::npos);

  EXPECT_EQ(Ini("Proposition"), "5");
  EXPECT_EQ(Ini("Wexec"), "1");
  EXPECT_EQ(Ini("Wask"), "1");
  EXPECT_EQ(Ini("Semaine"), "10");
  EXPECT_EQ(Evenements("unload").size(), 1u);
  EXPECT_EQ(Evenements("end").size(), 1u);
}

}  // namespace

namespace {

// One weekly automatic start per module that starts a tool: the proposal of the week, one
// click on Exécuter, the tool started with its exact command, the proposal moved on, the
// run marked done and the module's counter raised.
struct Semaine {
  const char* proposition;
  const char* connexion;
  std::vector<const char*> outils;  // placeholder files on drive C
  const char* commande;
  const char* compteur;  // section TAVELO, or "" for none
};

void PrintTo(const Semaine& s, std::ostream* os) { *os << "module " << s.proposition; }

class SemaineParModule : public Programme, public ::testing::WithParamInterface<Semaine> {};

TEST_P(SemaineParModule, LaPropositionDeLaSemaineDemarreSonOutil) {
  const Semaine& s = GetParam();
  Installe({{"Semaine", "9"}, {"Proposition", s.proposition}, {"Connet", s.connexion}});
  for (const char* outil : s.outils) write(drive_c() / outil, "placeholder");
  ASSERT_EQ(Lance("2024-03-06", "/AUTO", "dump\nclick Faire\ndump\n"), 0);

  const std::vector<json> dumps = Evenements("dump");
  ASSERT_EQ(dumps.size(), 1u);  // the click ended the assistant
  EXPECT_EQ(dumps[0]["vars"]["CodeModule"], s.proposition);
  const std::vector<json> starts = Evenements("start");
  ASSERT_EQ(starts.size(), 1u);
  EXPECT_EQ(starts[0]["command"], s.commande);
  EXPECT_EQ(Ini("Proposition"), std::to_string(std::stoi(s.proposition) % 12 + 1));
  EXPECT_EQ(Ini("LastExec"), "OK");
  EXPECT_EQ(Ini("Semaine"), "10");
  if (*s.compteur) {
    EXPECT_EQ(Ini(s.compteur), "1");
  }
  EXPECT_EQ(Evenements("end").size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Modules, SemaineParModule,
    ::testing::Values(
        Semaine{"2", "0", {"Program Files/Lavasoft/Ad-Aware 2007/Ad-Aware2007.exe"},
                "C:\\Program Files\\Lavasoft\\Ad-Aware 2007\\Ad-Aware2007.exe", "Aexec"},
        Semaine{"3", "1", {"Program Files/Symantec AntiVirus/VPDN_LU.exe"},
                "c:\\Program Files\\Symantec AntiVirus\\VPDN_LU.exe", "Nexec"},
        Semaine{"7", "2", {"WINDOWS/system32/wuapp.exe"}, "C:\\WINDOWS\\system32\\wuapp.exe", "Oexec"},
        Semaine{"11", "0", {"tavelo/import/cwshredder.exe"}, "c:\\tavelo\\import\\cwshredder.exe", ""},
        Semaine{"12", "0", {"WINDOWS/cleanmgr.exe"}, "C:\\WINDOWS\\cleanmgr.exe /sagerun:1", "CWexec"}),
    [](const auto& info) { return std::string("module_") + info.param.proposition; });

}  // namespace
