// The built programs on a throw-away machine with a loopback download server: the weekly
// Clean proposal run to its end, and a newer cleaner on the server handed by the assistant to
// the real update installer, which replaces the installed cleaner and starts it again.
#include <set>
#include <sstream>

#include <platform/process.h>

#include "programme.h"
#include "serveurs.h"
#include "signature.h"

namespace {

using programme::json;
namespace fs = std::filesystem;

class OutilsProgramme : public programme::Programme {
 protected:
  void Publie(const std::string& nom, const std::string& contenu) {
    write(depot_.path() / nom, contenu);
    ASSERT_TRUE(SigneFichier(depot_.path() / nom)) << nom;
    ASSERT_TRUE(LiePaire(depot_.path(), nom)) << nom;
  }
  void PublieProgramme(const std::string& construit, const std::string& nom) {
    fs::copy_file(fs::path(QUELVO_BIN_DIR) / construit, depot_.path() / nom, fs::copy_options::overwrite_existing);
    ASSERT_TRUE(SigneFichier(depot_.path() / nom)) << nom;
    ASSERT_TRUE(LiePaire(depot_.path(), nom)) << nom;
  }
  std::string Clean() {
    const Valeur v = RegistreLit(platform::RegRoot::LocalMachine, "Software\\Quelvo\\Quelvo\\", "Clean");
    return v.estVide() ? "<absent>" : v.texte();
  }

  ScratchFolder depot_;
};

TEST_F(OutilsProgramme, AWeeklyCleanRunStartsTheInstalledCleanerAndMovesTheProposalOn) {
  struct Cas {
    const char* nom;
    const char* connet;
    const char* serveur;  // the server's clean record, nullptr: no server at all
  };
  const Cas cas[] = {
      {"dial-up: no version check", "1", nullptr},
      {"permanent, the server's record equal", "2", "5"},
      {"permanent, the server's record damaged", "2", "neuf"},
  };
  for (const Cas& k : cas) {
    SCOPED_TRACE(k.nom);
    SetUp();
    std::unique_ptr<ServeurLocal> ftp;
    if (k.serveur) {
      Publie("clean.ini", std::string("[CLEAN]\r\nversion=") + k.serveur + "\r\n");
      ftp = std::make_unique<ServeurLocal>("serveur_ftp.py", depot_.path());
      Machine("connected=1\n", ftp->base("ftp"));
    }
    Installe({{"Semaine", "9"}, {"Proposition", "1"}, {"Connet", k.connet}});
    write(drive_c() / "tavelo" / "clean.exe", "placeholder");
    write(drive_c() / "tavelo" / "import" / "clean.ini", "[CLEAN]\r\nversion=5\r\n");

    ASSERT_EQ(Lance("2024-03-06", "/AUTO", "dump\nclick Faire\ndump\n"), 0);

    const std::vector<json> dumps = Evenements("dump");
    ASSERT_EQ(dumps.size(), 1u);
    EXPECT_EQ(dumps[0]["vars"]["CodeModule"], "1");
    EXPECT_EQ(dumps[0]["controls"]["Faire"]["caption"], "Exécuter Clean");
    const std::vector<json> starts = Evenements("start");
    ASSERT_EQ(starts.size(), 1u);
    EXPECT_EQ(starts[0]["command"], "c:\\tavelo\\clean.exe");
    EXPECT_FALSE(starts[0]["run"].get<bool>());
    EXPECT_NE(read(root_ / "journal.log").find("clean.exe"), std::string::npos);
    EXPECT_EQ(fs::exists(drive_c() / "tavelo" / "import" / "temp.ini"), k.serveur != nullptr);
    EXPECT_FALSE(fs::exists(drive_c() / "tavelo" / "import" / "clean.exe"));

    EXPECT_EQ(Ini("Proposition"), "2");
    EXPECT_EQ(Ini("LastExec"), "OK");
    EXPECT_EQ(Ini("Cask"), "1");
    EXPECT_EQ(Ini("Cexec"), "unknown");
    EXPECT_EQ(Ini("Semaine"), "10");
    EXPECT_EQ(Clean(), "1");
    EXPECT_EQ(Evenements("end").size(), 1u);
  }
}

// Windows starts the assistant at log-on; a newer cleaner waits on the server.
TEST_F(OutilsProgramme, ANewerCleanerIsHandedToTheUpdateInstallerWhichReplacesAndRestartsIt) {
  PublieProgramme("clean", "clean.exe");
  Publie("clean.ini", "[CLEAN]\r\nversion=6\r\n");
  PublieProgramme("tavelo", "tavelo.exe");
  Publie("tavelo.ini", "[TAVELO]\r\nversion=4012\r\n");
  PublieProgramme("revampo", "revampo.exe");
  Publie("revampo.ini", "[REVAMPO]\r\nversion=203\r\n");
  ServeurLocal ftp("serveur_ftp.py", depot_.path());
  Machine("connected=1\n", ftp.base("ftp"));
  Installe({{"Semaine", "9"}, {"Proposition", "1"}, {"Connet", "2"}});
  const fs::path installe = drive_c() / "tavelo" / "clean.exe";
  write(installe, "old cleaner");
  fs::last_write_time(installe, fs::file_time_type::clock::now() - std::chrono::hours(24 * 400));
  write(drive_c() / "tavelo" / "Revampo.exe", "old installer");
  write(drive_c() / "tavelo" / "import" / "clean.ini", "[CLEAN]\r\nversion=5\r\n");
  // Where the installation points the suite's own update check, so that the cleaner asks nothing.
  RegistreEcrit(platform::RegRoot::LocalMachine, "Software\\Quelvo\\Quelvo", "RépertoireMiseAJour",
                Valeur("c:\\tavelo\\import\\"));

  write(machine_->folder() / "script.txt", "dump\nclick Faire\n");
  env().set("QUELVO_UI", "headless");
  env().set("QUELVO_DATE", "2024-03-06");
  env().set("QUELVO_SCRIPT", (machine_->folder() / "script.txt").string());
  env().set("QUELVO_TRANSCRIPT", Transcript().string());
  ASSERT_TRUE(platform::start_process("c:\\tavelo\\tavelo.exe /AUTO"));

  // The cleaner comes up again as its new self: its window, then its own end (the assistant's
  // script means nothing to it).
  const auto montre = [&] {
    for (const json& e : Evenements("show"))
      if (e["form"] == "F_Main") return true;
    return false;
  };
  ASSERT_TRUE(Attend(montre)) << read(Transcript());
  // The assistant's end and the installer's; then the cleaner lets go of its flag.
  ASSERT_TRUE(Attend([&] { return Evenements("end").size() >= 2 && !Tourne("clean"); })) << read(Transcript());

  // Each process writes a start once its child runs, so the child may write first: the
  // starts and the journal's lines are compared, not their order.
  std::multiset<std::pair<std::string, bool>> starts;
  for (const json& e : Evenements("start")) starts.emplace(e["command"], e["run"]);
  EXPECT_EQ(starts, (std::multiset<std::pair<std::string, bool>>{
                        {"c:\\tavelo\\Revampo.exe \"c:\\tavelo\\import\\clean.exe\" \"c:\\tavelo\\clean.exe\"", true},
                        {"\"c:\\tavelo\\clean.exe\" ", true}}));
  std::multiset<std::string> journal;
  std::istringstream in(read(root_ / "journal.log"));
  for (std::string ligne; std::getline(in, ligne);)
    if (const json e = json::parse(ligne); e["event"] == "start") journal.insert(e["command"]);
  EXPECT_EQ(journal, (std::multiset<std::string>{
                         "c:\\tavelo\\tavelo.exe /AUTO",
                         "c:\\tavelo\\Revampo.exe \"c:\\tavelo\\import\\clean.exe\" \"c:\\tavelo\\clean.exe\"",
                         "\"c:\\tavelo\\clean.exe\" "}));

  // The new cleaner took the old one's place; the update installer is the server's; the
  // records follow their programs.
  const std::string nouveau = read(fs::path(QUELVO_BIN_DIR) / "clean");
  EXPECT_TRUE(read(installe) == nouveau) << read(installe).size() << " bytes";
  EXPECT_TRUE(read(drive_c() / "tavelo" / "Revampo.exe") == read(fs::path(QUELVO_BIN_DIR) / "revampo"));
  for (const char* fiche : {"clean.ini", "revampo.ini", "tavelo.ini"})  // as served, each naming its program's sha256
    EXPECT_EQ(read(drive_c() / "tavelo" / "import" / fiche), read(depot_.path() / fiche)) << fiche;
  EXPECT_TRUE(fs::exists(drive_c() / "tavelo" / "import" / "tavelo.exe"));

  EXPECT_EQ(Ini("LastExec"), "OK");
  EXPECT_EQ(Ini("Proposition"), "2");
  // The assistant's count of the start, then the new cleaner's own count of its launch.
  EXPECT_EQ(Clean(), "2");
  EXPECT_EQ(Ini("Cexec"), "unknown");
}

}  // namespace
