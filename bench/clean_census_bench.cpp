// The cleaner's census and deletion on a large simulated drive, against find over the same
// tree in the same run. Prints figures; never fails on time.
//   clean_census_bench [folders=20000] [files per folder=24]
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <forms/forms.h>
#include <platform/machine.h>

#include "clean.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Horloge = std::chrono::steady_clock;

const char* const kExtensions[] = {"tmp", "chk", "$$$", "old", "syd"};
const char* const kAutres[] = {"dat", "txt", "dll", "ini", "doc", "jpg"};

double Secondes(Horloge::time_point a, Horloge::time_point b) { return std::chrono::duration<double>(b - a).count(); }

// 20 top folders, the others spread under them; every 20th file has a selected extension.
long Construit(const fs::path& drive, int dossiers, int fichiers) {
  long choisis = 0;
  const int hauts = 20;
  for (int d = 0; d < dossiers; ++d) {
    fs::path rep = d < hauts ? drive / ("Dossier" + std::to_string(d))
                             : drive / ("Dossier" + std::to_string(d % hauts)) / ("Sous" + std::to_string(d));
    fs::create_directories(rep);
    for (int i = 0; i < fichiers; ++i) {
      const long n = static_cast<long>(d) * fichiers + i;
      const bool choisi = n % 20 == 7;
      choisis += choisi;
      const std::string nom = "f" + std::to_string(i) + "." + (choisi ? kExtensions[n % 5] : kAutres[n % 6]);
      const int fd = ::open((rep / nom).c_str(), O_CREAT | O_WRONLY, 0644);
      if (fd >= 0) {
        if (choisi) (void)!::write(fd, "0123456789", 10);
        ::close(fd);
      }
    }
  }
  return choisis;
}

// Runs a command, its output to /dev/null; wall time and peak memory of the child.
struct Mesure {
  double secondes = 0;
  long maxrssKo = 0;
  int statut = 0;
};

Mesure Commande(std::vector<std::string> args) {
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  Mesure m;
  const auto t0 = Horloge::now();
  pid_t pid = 0;
  if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) return m;
  struct rusage ru {};
  ::wait4(pid, &m.statut, 0, &ru);
  m.secondes = Secondes(t0, Horloge::now());
  m.maxrssKo = ru.ru_maxrss;
  posix_spawn_file_actions_destroy(&actions);
  return m;
}

// The same walk by find, or by bfs (same expression) when `outil` says so.
std::vector<std::string> Find(const fs::path& racine, bool efface, const char* outil = "find") {
  std::vector<std::string> a{outil, racine.string(), "("};
  bool premier = true;
  for (const char* x : kExtensions) {
    if (!premier) a.push_back("-o");
    premier = false;
    a.push_back("-iname");
    a.push_back(std::string("*.") + x);
  }
  a.push_back(")");
  a.push_back(efface ? "-delete" : "-print");
  return a;
}

// In a child: the headless census of drive C (and the deletion of what it listed when
// asked). Sends back the seconds of each phase; the parent reads the child's peak memory.
Mesure Nettoyage(bool efface, double& recensement, double& suppression, long& listes) {
  int tube[2];
  if (::pipe(tube) != 0) return {};
  const auto t0 = Horloge::now();
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::close(tube[0]);
    const int nul = ::open("/dev/null", O_WRONLY);
    ::dup2(nul, 1);
    ::setenv("QUELVO_UI", "headless", 1);
    double r = 0, s = 0;
    long n = 0;
    {
      clean::FMain f;
      f.on_load = nullptr;
      forms::Run(0, nullptr, [&] {
        f.load();
        f["lUnités"].add_item("C:");
        f["lUnités"].set_selected(0, true);
        for (const char* x : kExtensions) f["lExt"].set_selected(f["lExt"].add_item(x), true);
        f["poubel"].set_value(forms::vbUnchecked);
        const auto a = Horloge::now();
        f.bGo_Click();
        const auto b = Horloge::now();
        r = Secondes(a, b);
        n = f["lDel"].list_count();
        if (!efface) return;
        try {
          f.bEffacer_Click();
        } catch (const forms::EndProgram&) {
          s = Secondes(b, Horloge::now());
          throw;
        }
      });
    }
    double envoi[3] = {r, s, static_cast<double>(n)};
    (void)!::write(tube[1], envoi, sizeof envoi);
    ::_exit(0);
  }
  ::close(tube[1]);
  Mesure m;
  struct rusage ru {};
  ::wait4(pid, &m.statut, 0, &ru);
  m.secondes = Secondes(t0, Horloge::now());
  m.maxrssKo = ru.ru_maxrss;
  double recu[3] = {0, 0, 0};
  (void)!::read(tube[0], recu, sizeof recu);
  ::close(tube[0]);
  recensement = recu[0];
  suppression = recu[1];
  listes = static_cast<long>(recu[2]);
  return m;
}

}  // namespace

int main(int argc, char** argv) {
  const int dossiers = argc > 1 ? std::atoi(argv[1]) : 20000;
  const int fichiers = argc > 2 ? std::atoi(argv[2]) : 24;
  const fs::path racine = fs::temp_directory_path() / ("clean-bench-" + std::to_string(::getpid()));
  const fs::path copie = racine / "copie";
  fs::create_directories(racine / "drives" / "C" / "WINDOWS");
  std::ofstream(racine / "machine.ini") << "[system]\r\nwindows=C:\\WINDOWS\r\nconnected=0\r\n[drives]\r\nC=3\r\n";
  ::setenv("QUELVO_MACHINE", racine.c_str(), 1);
  platform::machine_reload();

  std::printf("building %d folders of %d files, twice...\n", dossiers, fichiers);
  std::fflush(stdout);
  const long choisis = Construit(racine / "drives" / "C", dossiers, fichiers);
  Construit(copie, dossiers, fichiers);
  const long entrees = static_cast<long>(dossiers) * (fichiers + 1);
  std::printf("entries: %ld, with selected extensions: %ld\n", entrees, choisis);
  ::sync();  // the creation's write-back must not land inside a measure

  Commande(Find(racine / "drives" / "C", false));  // warm the cache
  Commande(Find(copie, false));
  const Mesure find = Commande(Find(racine / "drives" / "C", false));
  double recensement = 0, suppression = 0;
  long listes = 0;
  const Mesure census = Nettoyage(false, recensement, suppression, listes);
  std::printf("census: find %.3f s, clean %.3f s (listed %ld), ratio %.2f; clean peak memory %.1f MB\n",
              find.secondes, recensement, listes, recensement / find.secondes, census.maxrssKo / 1024.0);
  Commande(Find(racine / "drives" / "C", false, "bfs"));  // its own warm-up
  const Mesure bfs = Commande(Find(racine / "drives" / "C", false, "bfs"));
  if (bfs.statut == 0)
    std::printf("census: bfs %.3f s, clean %.3f s, ratio %.2f\n", bfs.secondes, recensement, recensement / bfs.secondes);
  else
    std::printf("census: bfs not found, not measured\n");

  double r2 = 0;
  long listes2 = 0;
  ::sync();
  Nettoyage(true, r2, suppression, listes2);
  ::sync();
  const Mesure efface = Commande(Find(copie, true));
  std::printf("deletion: find -delete %.3f s, clean %.3f s (%ld files), ratio %.2f\n", efface.secondes,
              suppression, listes2, suppression / efface.secondes);

  std::error_code ec;
  fs::remove_all(racine, ec);
  return 0;
}
