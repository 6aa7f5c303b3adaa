// The built assistant against loopback servers that trickle or stall: its start-up still shows
// the window, and closing the window (or Quitter) during a download ends the program at once,
// the partial file gone and nothing started after it. The limits are shortened through the
// test seam QUELVO_NET_LIMITS.
#include <thread>

#include "programme.h"
#include "serveurs.h"

namespace {

using programme::json;
namespace fs = std::filesystem;

// Far above any limit a test sets: reached only by a program that does not end.
constexpr int kFinAuPlusTard = 120;
// A large file: trickled at a few bytes a second, it would take hours.
const std::string kGrand(100000, 'p');

class Delais : public programme::Programme {
 protected:
  void SetUp() override {
    Programme::SetUp();
    for (const char* nom : {"l096.tav", "l125.tav", "spybots.1st"}) write(depot_.path() / nom, kGrand);
  }

  // Runs `exe` headless with `script`; its exit status, or -1 when it had not ended after
  // kFinAuPlusTard seconds (it is then killed).
  int LanceBorne(const fs::path& exe, const std::string& script) {
    test_host::ProgramRun run;
    run.program = exe;
    run.env = {{"QUELVO_DATE", "2024-03-06"}};
    run.timeout_s = kFinAuPlusTard;
    return run_headless(*machine_, run, script);
  }

  // Temporary files of downloads left in c:\tavelo and below.
  std::vector<std::string> Temporaires() const {
    std::vector<std::string> noms;
    for (const auto& e : fs::recursive_directory_iterator(drive_c() / "tavelo"))
      if (e.path().filename().string().starts_with(".~qv")) noms.push_back(e.path().filename());
    return noms;
  }
  // The kinds of the transcript's events from the first of kind `depuis` on.
  std::vector<std::string> SortesDepuis(const std::string& depuis) const {
    std::vector<std::string> sortes;
    for (const json& e : transcript_events(Transcript()))
      if (!sortes.empty() || e["event"] == depuis) sortes.push_back(e["event"]);
    return sortes;
  }
  bool JournalVide() const { return !fs::exists(root_ / "journal.log") || read(root_ / "journal.log").empty(); }

  ScratchFolder depot_;
};

struct Lent {
  const char* nom;
  const char* schema;
  const char* option;  // of the FTP launcher
  const char* chemin;  // of the HTTP server, before the file's name
  const char* limites;
};

// Trickles within a lax low-speed rule, ended by the start-up's bound; transfers that stop,
// ended by the low-speed rule.
const Lent kLents[] = {
    {"http_goutte", "http", "", "/goutte", "slow=1/600,startup=3"},
    {"ftp_goutte", "ftp", "--debit=16", "", "slow=1/600,startup=3"},
    {"http_bloque", "http", "", "/bloque", "connect=1,slow=100/1"},
    {"ftp_bloque", "ftp", "--bloque", "", "connect=1,slow=100/1"},
};

void PrintTo(const Lent& l, std::ostream* os) { *os << l.nom; }

class DemarrageLent : public Delais, public ::testing::WithParamInterface<Lent> {};

// The background picture is missing, so the start-up fetches it before the window shows.
TEST_P(DemarrageLent, LaFenetreSAfficheQuandMeme) {
  const Lent& l = GetParam();
  ServeurLocal serveur(std::string("serveur_") + l.schema + ".py", depot_.path(), l.option);
  Machine("connected=1\n", serveur.base(l.schema) + l.chemin);
  Installe();
  fs::remove(drive_c() / "tavelo" / "l096.tav");
  env().set("QUELVO_NET_LIMITS", l.limites);

  ASSERT_EQ(LanceBorne(Executable(), "dump\nclose\n"), 0) << read(Transcript());

  EXPECT_TRUE(FenetreMontree());
  EXPECT_EQ(SortesDepuis("show"), (std::vector<std::string>{"show", "dump", "unload", "end"}));
  EXPECT_FALSE(fs::exists(drive_c() / "tavelo" / "l096.tav"));
  EXPECT_EQ(Temporaires(), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Serveurs, DemarrageLent, ::testing::ValuesIn(kLents),
                         [](const auto& info) { return std::string(info.param.nom); });

// The installation's first download trickles; the user closes the window (or presses
// Quitter) while it runs.
TEST_F(Delais, FermerPendantUnTelechargementArreteTout) {
  ServeurLocal serveur("serveur_http.py", depot_.path());
  for (const char* fermeture : {"close", "key Escape"}) {
    SCOPED_TRACE(fermeture);
    Machine("connected=1\n", serveur.base("http") + "/goutte");
    // The assistant as downloaded by hand, before the installation: the start-up has nothing
    // to fetch (its record done, the picture there).
    const fs::path exe = drive_c() / "Telechargements" / "tavelo.exe";
    fs::create_directories(exe.parent_path());
    fs::copy_file(fs::path(QUELVO_BIN_DIR) / "tavelo", exe, fs::copy_options::overwrite_existing);
    fs::create_directories(drive_c() / "tavelo");
    for (const auto& [cle, valeur] : {std::pair{"Compteur", "1"}, {"Version", "4012"}, {"Connet", "0"}})
      IniEcrit("TAVELO", cle, valeur, programme::kIni);
    write(drive_c() / "tavelo" / "l096.tav", "picture");
    env().set("QUELVO_NET_LIMITS", "slow=1/600");

    ASSERT_EQ(LanceBorne(exe, std::string("click Faire\n@yield 15 dump\n@yield 3 ") + fermeture + "\n"), 0)
        << read(Transcript());

    // The download was under way when the window closed...
    const auto dumps = Evenements("dump");
    ASSERT_EQ(dumps.size(), 1u) << read(Transcript());
    EXPECT_TRUE(dumps[0]["controls"]["message"]["caption"].get<std::string>().starts_with("Téléchargement 1 sur 13"))
        << dumps[0]["controls"]["message"];
    // ...and nothing came after: no dialog, no program, no page; the program ended.
    EXPECT_EQ(SortesDepuis("dump"), (std::vector<std::string>{"dump", "unload", "end"}));
    EXPECT_TRUE(JournalVide()) << read(root_ / "journal.log");
    // The partial file went; the picture that was there stays.
    EXPECT_EQ(Temporaires(), std::vector<std::string>{});
    EXPECT_EQ(read(drive_c() / "tavelo" / "l096.tav"), "picture");
    EXPECT_FALSE(fs::exists(drive_c() / "tavelo" / "import" / "spybots.ini"));
    EXPECT_FALSE(Tourne("tavelo"));
    SetUp();
  }
}

}  // namespace
