// The built assistant's weekly Spybot proposal, run headless: the version check against a
// loopback server, Spybot's definitions update, the start page, then Spybot itself.
#include "programme.h"
#include "serveurs.h"
#include "signature.h"

namespace {

namespace fs = std::filesystem;
using programme::json;
using programme::Programme;

TEST_F(Programme, AWeeklySpybotGoesFromTheProposalThroughItsUpdateToItsStart) {
  const fs::path depot = machine_->folder() / "depot";
  write(depot / "spybots.ini", "[SPYBOTS]\r\n; server\r\nversion=5\r\n");
  ASSERT_TRUE(SigneFichier(depot / "spybots.ini"));
  ServeurLocal ftp("serveur_ftp.py", depot);
  Machine("connected=1\n", ftp.base("ftp"));
  Installe({{"Semaine", "9"}, {"Proposition", "5"}, {"Connet", "2"}});
  write(drive_c() / "tavelo" / "import" / "spybots.ini", "[SPYBOTS]\r\nversion=5\r\n");
  write(drive_c() / "Program Files" / "Spybot - Search & Destroy" / "SpybotSD.exe", "placeholder");

  ASSERT_EQ(Lance("2024-03-06", "/AUTO", "dump\nclick Faire\ndump\nclick Faire\ndump\n"), 0);

  // The proposal, the start page after the first click; the second click ended the program.
  const std::vector<json> dumps = Evenements("dump");
  ASSERT_EQ(dumps.size(), 2u);
  EXPECT_EQ(dumps[0]["vars"]["CodeModule"], "5");
  EXPECT_EQ(dumps[0]["controls"]["Faire"]["caption"], "Mettre à jour Spybot");
  EXPECT_EQ(dumps[1]["vars"]["CodeModule"], "501");
  EXPECT_EQ(dumps[1]["controls"]["Faire"]["caption"], "Exécuter");
  EXPECT_EQ(dumps[1]["controls"]["message"]["caption"], "Cliquez sur Exécuter pour démarrer le programme.");
  EXPECT_EQ(dumps[1]["controls"]["Propositiontext"]["caption"],
            "Spybot est un logiciel d'éradication de spyware.\r\n\r\nAprès la mise à jour, vous pourrez exécuter le "
            "programme");

  const std::vector<json> starts = Evenements("start");
  ASSERT_EQ(starts.size(), 2u);
  EXPECT_EQ(starts[0]["command"],
            "C:\\Program Files\\Spybot - Search & Destroy\\SpybotSD.exe /autoupdate /autoimmunize /autoclose");
  EXPECT_EQ(starts[1]["command"], "C:\\Program Files\\Spybot - Search & Destroy\\SpybotSD.exe");
  EXPECT_FALSE(starts[1]["run"].get<bool>());
  const std::vector<json> pauses = Evenements("sleep");
  ASSERT_EQ(pauses.size(), 1u);
  EXPECT_EQ(pauses[0]["ms"], 4000);
  const std::string journal = read(root_ / "journal.log");
  EXPECT_NE(journal.find("/autoupdate /autoimmunize /autoclose"), std::string::npos);

  // The server's record was fetched for the comparison; the local one stays.
  EXPECT_EQ(read(drive_c() / "tavelo" / "import" / "temp.ini"), "[SPYBOTS]\r\n; server\r\nversion=5\r\n");
  EXPECT_EQ(read(drive_c() / "tavelo" / "import" / "spybots.ini"), "[SPYBOTS]\r\nversion=5\r\n");
  EXPECT_EQ(Ini("Proposition"), "6");
  EXPECT_EQ(Ini("LastExec"), "OK");
  EXPECT_EQ(Ini("Sexec"), "2");
  EXPECT_EQ(Ini("Sask"), "1");
  EXPECT_EQ(Ini("Semaine"), "10");
  EXPECT_EQ(Evenements("end").size(), 1u);
}

}  // namespace
