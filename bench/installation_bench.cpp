// The first installation of the suite as a user makes it, headless (the headless renderer skips
// the fixed pauses): the assistant downloaded to C:\Telechargements installs everything from a
// release tree published from this build and served by a loopback FTP server. Beside it, in
// the same run, curl fetches the very files the server sent for the installation, one by one,
// one curl per file. Median of the runs. Prints figures; never fails on time.
//   installation_bench [runs=5]
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "mesure.h"
#include "serveurs.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Horloge = std::chrono::steady_clock;
using mesure::Ecrit;
using mesure::Mediane;

// Runs argv to its end, its output thrown away; its duration in seconds, or a negative number
// when it failed.
double Duree(const std::vector<std::string>& arguments) {
  std::vector<char*> argv;
  for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t sorties;
  posix_spawn_file_actions_init(&sorties);
  posix_spawn_file_actions_addopen(&sorties, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&sorties, 2, "/dev/null", O_WRONLY, 0);
  const auto debut = Horloge::now();
  pid_t pid = 0;
  int status = -1;
  if (posix_spawnp(&pid, argv[0], &sorties, nullptr, argv.data(), environ) == 0) waitpid(pid, &status, 0);
  const double duree = std::chrono::duration<double>(Horloge::now() - debut).count();
  posix_spawn_file_actions_destroy(&sorties);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? duree : -1;
}

// A path of the server as an address: blanks and bytes beyond ASCII percent-encoded.
std::string Adresse(const std::string& base, const std::string& chemin) {
  std::string a = base;
  for (const unsigned char c : chemin) {
    if (c > 0x20 && c < 0x7f && c != '%') {
      a += static_cast<char>(c);
    } else {
      char code[4];
      std::snprintf(code, sizeof code, "%%%02X", c);
      a += code;
    }
  }
  return a;
}

// An empty machine whose servers are the loopback one (help pages: a closed port).
void MachineVide(const fs::path& machine, int port) {
  fs::remove_all(machine);
  const std::string ftp = "ftp://127.0.0.1:" + std::to_string(port);
  Ecrit(machine / "machine.ini",
        "[system]\nplatform=nt\nversion=5.1\nwindows=C:\\WINDOWS\nsystem=C:\\WINDOWS\\system32\nsystemdrive=C:\n"
        "connected=1\n[drives]\nC=3\n[servers]\ndownload=" +
            ftp + "/download\nrescue=" + ftp + "/rescue\nproduct=" + ftp +
            "/product\nhelp=http://127.0.0.1:9\nmaker=http://127.0.0.1:9\nsymantec=http://127.0.0.1:9\n"
            "lavasoft=http://127.0.0.1:9\nspybot=http://127.0.0.1:9\noffice=http://127.0.0.1:9\n");
}

}  // namespace

int main(int argc, char** argv) {
  const int essais = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
  char modele[] = "/tmp/installation-bench-XXXXXX";
  if (!mkdtemp(modele)) return 1;
  const fs::path dossier = modele;
  const fs::path depot = dossier / "depot";
  const fs::path machine = dossier / "machine";
  const fs::path journal = dossier / "envoyes.txt";
  const fs::path recus = dossier / "curl";
  const fs::path construit = fs::canonical("/proc/self/exe").parent_path().parent_path();
  const std::string publie = "bash '" + std::string(QUELVO_SOURCE_DIR) + "/scripts/publish.sh' --build '" +
                             construit.string() + "' '" + depot.string() + "' >/dev/null";
  if (std::system(publie.c_str()) != 0) {
    std::fprintf(stderr, "scripts/publish.sh failed\n");
    return 1;
  }

  setenv("QUELVO_MACHINE", machine.c_str(), 1);
  setenv("QUELVO_UI", "headless", 1);
  setenv("QUELVO_DATE", "2024-03-06", 1);
  setenv("QUELVO_SCRIPT", (dossier / "script.txt").c_str(), 1);
  unsetenv("QUELVO_TRANSCRIPT");
  unsetenv("QUELVO_CMDLINE");
  // Install, then answer the connection question; the program ends with its script.
  Ecrit(dossier / "script.txt", "click Faire\nclick Option1(2)\n");

  std::vector<double> installations, curls;
  size_t fichiers = 0;
  uintmax_t octets = 0;
  {
    ServeurLocal ftp("serveur_ftp.py", depot, "--journal=" + journal.string());
    for (int i = 0; i < essais; ++i) {
      MachineVide(machine, ftp.port());
      const fs::path installeur = machine / "drives" / "c" / "Telechargements" / "tavelo.exe";
      fs::create_directories(installeur.parent_path());
      fs::copy_file(depot / "download" / "tavelo.exe", installeur);
      fs::remove(journal);
      const double installation = Duree({installeur.string()});
      if (installation < 0 || !fs::exists(machine / "drives" / "c" / "tavelo" / "clean.exe")) {
        std::fprintf(stderr, "run %d: the installation did not complete\n", i);
        return 1;
      }

      std::vector<std::string> envoyes;
      std::ifstream in(journal);
      for (std::string ligne; std::getline(in, ligne);) envoyes.push_back(ligne);
      fs::remove_all(recus);
      fs::create_directories(recus);
      double curl = 0;
      octets = 0;
      for (size_t n = 0; n < envoyes.size(); ++n) {
        const fs::path sortie = recus / std::to_string(n);
        const double d = Duree({"curl", "-s", "-g", "-o", sortie.string(), Adresse(ftp.base("ftp"), envoyes[n])});
        if (d < 0) {
          std::fprintf(stderr, "curl failed on %s\n", envoyes[n].c_str());
          return 1;
        }
        curl += d;
        octets += fs::file_size(sortie);
      }
      fichiers = envoyes.size();
      installations.push_back(installation);
      curls.push_back(curl);
    }
  }
  fs::remove_all(dossier);

  const double a = Mediane(installations), b = Mediane(curls);
  std::printf("first installation from a loopback FTP server, median of %d runs (%zu files, %.1f MB):\n", essais,
              fichiers, static_cast<double>(octets) / 1e6);
  std::printf("  tavelo, headless, pauses skipped   %.3f s\n", a);
  std::printf("  curl, one file after the other     %.3f s\n", b);
  std::printf("  ratio                              %.2f (goal: at most 1.5)\n", a / b);
  return 0;
}
