// An office's PCs share one update folder on a server. The developer's PC (its project file
// beside the cleaner) publishes its build there when the cleaner starts; the next start of the
// cleaner on another PC hands over to the real update installer, which puts the new copy in
// place and starts it.
#include <algorithm>
#include <set>
#include <sstream>

#include <platform/process.h>

#include "programme.h"

namespace {

using programme::json;
namespace fs = std::filesystem;

const char* const kPartage = "\\\\Serveur\\ClientsApps\\Tavelo\\import\\";

class Flotte : public programme::Programme {
 protected:
  void SetUp() override {
    Programme::SetUp();
    partage_ = folder() / "serveur" / "ClientsApps";
    fs::create_directories(partage_ / "Tavelo" / "import");
  }
  // Both PCs map the server's share to the same host folder.
  MachineIni Pc() const {
    return MachineIni().windows("nt", "5.1").system("windows", "C:\\WINDOWS").connected(false).drive('C', 3).share(
        "\\\\Serveur\\ClientsApps", partage_);
  }
  // A program of the build installed in a machine's c:\tavelo.
  static void Installe(const fs::path& racine, const char* construit, const char* nom) {
    fs::create_directories(racine / "drives" / "c" / "tavelo");
    fs::copy_file(fs::path(QUELVO_BIN_DIR) / construit, racine / "drives" / "c" / "tavelo" / nom,
                  fs::copy_options::overwrite_existing);
  }
  fs::path partage_;
};

TEST_F(Flotte, TheDevelopersBuildReachesTheOtherPcThroughTheSharedFolder) {
  // The developer's PC: its own machine, the cleaner with its project file, the shared folder
  // as its update folder. Starting the cleaner publishes it.
  const fs::path dev = folder() / "developpeur";
  fs::create_directories(dev);
  Pc().write(dev / "machine.ini");
  Installe(dev, "clean", "clean.exe");
  Installe(dev, "revampo", "Revampo.exe");
  write(dev / "drives" / "c" / "tavelo" / "clean.vbp", "projet");
  write(folder() / "ferme.txt", "close\n");
  test_host::ProgramRun sur_dev;
  sur_dev.env = {{"QUELVO_MACHINE", dev.string()},
                 {"QUELVO_UI", "headless"},
                 {"QUELVO_SCRIPT", (folder() / "ferme.txt").string()}};
  sur_dev.program = fs::path(QUELVO_BIN_DIR) / "reg";
  sur_dev.args = {"add", "HKLM\\Software\\Quelvo\\Quelvo", "/v", "RépertoireMiseAJour", "/t", "REG_SZ", "/d", kPartage, "/f"};
  ASSERT_EQ(test_host::run_program(sur_dev), 0);
  sur_dev.program = dev / "drives" / "c" / "tavelo" / "clean.exe";
  sur_dev.args = {};
  test_host::run_program(sur_dev);
  const fs::path publie = partage_ / "Tavelo" / "import" / "clean.exe";
  ASSERT_TRUE(fs::exists(publie)) << "the developer's cleaner did not publish";
  EXPECT_TRUE(read(publie) == read(fs::path(QUELVO_BIN_DIR) / "clean"));

  // The other PC: the same cleaner, but from an older build (its date says so), the real
  // update installer, the same share.
  use_machine_ini(Pc().text());
  Installe(root_, "clean", "clean.exe");
  Installe(root_, "revampo", "Revampo.exe");
  const fs::path installe = drive_c() / "tavelo" / "clean.exe";
  fs::last_write_time(installe, fs::file_time_type::clock::now() - std::chrono::hours(24 * 400));
  ASSERT_EQ(RegistreEcrit(platform::RegRoot::LocalMachine, "Software\\Quelvo\\Quelvo", "RépertoireMiseAJour",
                          Valeur(kPartage)),
            0);
  env().set("QUELVO_UI", "headless");
  env().set("QUELVO_SCRIPT", (folder() / "ferme.txt").string());
  env().set("QUELVO_TRANSCRIPT", Transcript().string());
  ASSERT_TRUE(platform::start_process("c:\\tavelo\\clean.exe"));

  // The old cleaner, the installer and the new cleaner each end; then the flag is free.
  ASSERT_TRUE(Attend([&] { return Evenements("end").size() >= 3 && !Tourne("clean"); })) << read(Transcript());
  // Each process writes a start once its child runs, so the child may write first: the
  // journal's lines are compared, not their order.
  std::multiset<std::string> journal;
  std::istringstream in(read(root_ / "journal.log"));
  for (std::string ligne; std::getline(in, ligne);)
    if (const json e = json::parse(ligne); e["event"] == "start") journal.insert(e["command"]);
  const std::string remplacement =
      "C:\\tavelo\\Revampo.exe \"\\\\Serveur\\ClientsApps\\Tavelo\\import\\clean.exe\" \"C:\\tavelo\\clean.exe\"";
  EXPECT_EQ(journal, (std::multiset<std::string>{"c:\\tavelo\\clean.exe", remplacement, "\"C:\\tavelo\\clean.exe\" "}));
  // The journal says who handed over to whom and what became of the replacement.
  std::vector<json> remise;
  for (const json& e : transcript_events(root_ / "journal.log"))
    if (e["event"] == "handover" || e["event"] == "replace") remise.push_back(e);
  // Two processes write these: the installer may be done before the old program has said it handed over.
  std::sort(remise.begin(), remise.end(), [](const json& a, const json& b) { return a["event"] < b["event"]; });
  EXPECT_EQ(remise, (std::vector<json>{{{"event", "handover"}, {"command", remplacement}, {"started", true}},
                                       {{"event", "replace"},
                                        {"source", "\\\\Serveur\\ClientsApps\\Tavelo\\import\\clean.exe"},
                                        {"target", "C:\\tavelo\\clean.exe"},
                                        {"result", "replaced"}}}));
  EXPECT_EQ(fs::last_write_time(installe), fs::last_write_time(publie));  // the published copy took its place
  EXPECT_TRUE(fs::exists(publie));  // the shared copy stays for the other PCs
}

}  // namespace
