// Each kind of download killed at random moments, in a child process against a real server on
// loopback: every target is then byte for byte the old file or the new one, a program's record
// is never newer than the program beside it, and the only other names are the platform's
// temporaries, which the next run's stage in that folder sweeps once their process is gone.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include <platform/net.h>

#include "machine_fixture.h"
#include "machine_ini.h"
#include "octets.h"
#include "serveurs.h"
#include "signature.h"

namespace {

namespace fs = std::filesystem;

// The platform's temporaries: ".~qv" then the owner's process number.
bool Temporaire(const std::string& nom) { return nom.rfind(".~qv", 0) == 0; }

// One kind of download: the files of the import folder it may replace, each with its old
// and its new content (the new one published and signed on the server).
struct Genre {
  const char* nom;
  std::map<std::string, std::pair<std::string, std::string>> cibles;
};

const std::string kImageAncienne = Octets(3 << 20, 1), kImageNouvelle = Octets(3 << 20, 2);
const std::string kProgAncien = Octets(3 << 20, 3), kProgNouveau = Octets(3 << 20, 4);
// A record fills most of what a record may weigh, so that it takes its time too.
const std::string kRembourrage = "; " + std::string(60000, 'x') + "\r\n";

void PrintTo(const Genre& genre, std::ostream* os) { *os << genre.nom; }

std::vector<Genre> Genres() {
  return {
      {"image", {{"image.jpg", {kImageAncienne, kImageNouvelle}}}},
      {"fiche", {{"clean.ini", {"[CLEAN]\r\nversion=5\r\n", "[CLEAN]\r\nversion=7\r\n" + kRembourrage}}}},
      {"programme",
       {{"clean.exe", {kProgAncien, kProgNouveau}},
        {"clean.ini",
         {"[CLEAN]\r\nversion=5\r\nsha256=" + Sha256(kProgAncien) + "\r\n",
          "[CLEAN]\r\nversion=7\r\nsha256=" + Sha256(kProgNouveau) + "\r\n" + kRembourrage}}}},
  };
}

class DownloadKilled : public MachineTest, public ::testing::WithParamInterface<Genre> {
 protected:
  void SetUp() override {
    MachineTest::SetUp();
    depot_ = root_ / "depot";
    fs::create_directories(depot_);
    import_ = drive('C') / "tavelo" / "import";
    fs::create_directories(import_);
    for (const auto& [nom, contenus] : GetParam().cibles) {
      write(depot_ / nom, contenus.second);
      ASSERT_TRUE(SigneFichier(depot_ / nom)) << nom;
    }
    serveur_ = std::make_unique<ServeurLocal>("serveur_http.py", depot_);
    // The chunked path: the body comes without a length, a chunk at a time.
    use_machine_ini(MachineIni().connected(true).drive('C', 3).server("download", serveur_->base("http") + "/morceaux/").text());
    env().set("QUELVO_UI", "headless");
    env().unset("QUELVO_TRANSCRIPT");
    env().unset("QUELVO_SCRIPT");
  }

  void Anciens() {
    for (const auto& [nom, contenus] : GetParam().cibles) write(import_ / nom, contenus.first);
  }

  // A child of our own rather than run_program: the tests kill it at a moment they choose.
  pid_t Lance() {
    const std::string programme = std::string(QUELVO_BIN_DIR) + "/tavelo_telecharge_tue";
    const std::string genre = GetParam().nom;
    const pid_t enfant = fork();
    if (enfant == 0) {
      execl(programme.c_str(), programme.c_str(), genre.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
    return enfant;
  }
  // The exit code of a whole run.
  int Complet() {
    const pid_t enfant = Lance();
    int statut = 0;
    if (enfant <= 0 || waitpid(enfant, &statut, 0) != enfant || !WIFEXITED(statut)) return -1;
    return WEXITSTATUS(statut);
  }

  std::vector<std::string> Noms() {
    std::vector<std::string> noms;
    for (const auto& e : fs::directory_iterator(import_)) noms.push_back(e.path().filename());
    return noms;
  }

  fs::path depot_, import_;
  std::unique_ptr<ServeurLocal> serveur_;
};

TEST_P(DownloadKilled, EveryFileIsOldOrNewAndNoTemporaryOutlivesTheNextRun) {
  const Genre& genre = GetParam();
  // A whole run first: the new files land, and its length here sets the range of the kills.
  Anciens();
  const auto debut = std::chrono::steady_clock::now();
  ASSERT_EQ(Complet(), 0) << "an uninterrupted download replaces its files";
  const int duree = static_cast<int>(
      std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - debut).count());
  for (const auto& [nom, contenus] : genre.cibles) ASSERT_TRUE(read(import_ / nom) == contenus.second) << nom;

  std::mt19937 hasard(20261217);
  std::uniform_int_distribution<int> delai(0, duree);
  constexpr int kEssais = 30;
  int neufs = 0, temporairesVus = 0;
  for (int essai = 0; essai < kEssais; ++essai) {
    Anciens();
    const pid_t enfant = Lance();
    ASSERT_GT(enfant, 0);
    usleep(static_cast<useconds_t>(delai(hasard)));
    kill(enfant, SIGKILL);
    waitpid(enfant, nullptr, 0);

    std::map<std::string, bool> nouveau;
    for (const auto& [nom, contenus] : genre.cibles) {
      const std::string lu = fs::exists(import_ / nom) ? read(import_ / nom) : "(absent)";
      EXPECT_TRUE(lu == contenus.first || lu == contenus.second)
          << "trial " << essai << ": " << nom << " holds " << lu.size() << " bytes, neither old nor new";
      nouveau[nom] = lu == contenus.second;
    }
    if (genre.cibles.count("clean.exe")) {
      EXPECT_FALSE(nouveau["clean.ini"] && !nouveau["clean.exe"]) << "trial " << essai << ": a new record beside the old program";
    }
    neufs += nouveau.begin()->second;

    // Anything else is a temporary of a killed run, left for the next stage in this folder
    // to sweep (it removes the names whose owner process is gone).
    std::set<std::string> temporaires;
    for (const std::string& nom : Noms()) {
      if (genre.cibles.count(nom)) continue;
      EXPECT_TRUE(Temporaire(nom)) << "trial " << essai << ": " << nom << " stays behind";
      temporaires.insert(nom);
    }
    temporairesVus += static_cast<int>(temporaires.size());
  }
  std::printf("%s killed %d times over %d us: %d replaced, %d temporaries left by kills\n", genre.nom, kEssais, duree,
              neufs, temporairesVus);

  // A later whole run sweeps what the kills left, and leaves the targets and nothing else.
  Anciens();
  ASSERT_EQ(Complet(), 0);
  std::set<std::string> attendus, noms;
  for (const auto& [nom, contenus] : genre.cibles) {
    attendus.insert(nom);
    EXPECT_TRUE(read(import_ / nom) == contenus.second) << nom;
  }
  for (const std::string& nom : Noms()) noms.insert(nom);
  EXPECT_EQ(noms, attendus);
}

INSTANTIATE_TEST_SUITE_P(Genres, DownloadKilled, ::testing::ValuesIn(Genres()),
                         [](const auto& info) { return std::string(info.param.nom); });

}  // namespace
