// What every log-on of every user costs: the installed assistant started with /AUTO in a week
// that already had its proposal, against /bin/true, whole processes side by side (alternating,
// median of the runs). Prints figures; never fails on time.
//   tavelo_auto_bench [runs=30]
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "mesure.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Horloge = std::chrono::steady_clock;
using mesure::Ecrit;
using mesure::Mediane;

// One whole run of `programme` with its argument; its duration in milliseconds.
double Duree(const std::string& programme, const char* argument) {
  std::vector<char*> argv{const_cast<char*>(programme.c_str())};
  if (argument) argv.push_back(const_cast<char*>(argument));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t sorties;
  posix_spawn_file_actions_init(&sorties);
  posix_spawn_file_actions_addopen(&sorties, 1, "/dev/null", O_WRONLY, 0);
  const auto debut = Horloge::now();
  pid_t pid = 0;
  if (posix_spawn(&pid, programme.c_str(), &sorties, nullptr, argv.data(), environ) != 0) {
    std::perror(programme.c_str());
    std::exit(1);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  const auto fin = Horloge::now();
  posix_spawn_file_actions_destroy(&sorties);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    std::fprintf(stderr, "%s ended with status %d\n", programme.c_str(), status);
    std::exit(1);
  }
  return std::chrono::duration<double, std::milli>(fin - debut).count();
}

}  // namespace

int main(int argc, char** argv) {
  const int essais = argc > 1 ? std::max(1, std::atoi(argv[1])) : 30;
  const fs::path dossier = fs::temp_directory_path() / ("tavelo-auto-bench-" + std::to_string(getpid()));
  const fs::path machine = dossier / "machine";
  const fs::path tavelo = machine / "drives" / "c" / "tavelo";
  Ecrit(machine / "machine.ini", "[system]\r\nconnected=1\r\n[drives]\r\nC=3\r\n");
  fs::create_directories(tavelo);
  fs::copy_file(fs::canonical("/proc/self/exe").parent_path() / "tavelo", tavelo / "tavelo.exe");
  // An installed copy whose week is already served: the start counts itself and ends.
  Ecrit(tavelo / "tavelo.ini",
        "[TAVELO]\r\nsetup=complete\r\nVersion=4012\r\nConnet=2\r\nCompteur=3\r\nSemaine=10\r\nProposition=5\r\n"
        "LastExec=OK\r\n");
  setenv("QUELVO_MACHINE", machine.c_str(), 1);
  setenv("QUELVO_DATE", "2024-03-06", 1);  // week 10
  unsetenv("QUELVO_SCRIPT");
  unsetenv("QUELVO_TRANSCRIPT");

  const std::string programme = (tavelo / "tavelo.exe").string();
  std::vector<double> assistant, vrai;
  Duree(programme, "/AUTO");  // warm the caches of both before measuring
  Duree("/bin/true", nullptr);
  for (int i = 0; i < essais; ++i) {
    assistant.push_back(Duree(programme, "/AUTO"));
    vrai.push_back(Duree("/bin/true", nullptr));
  }
  const double a = Mediane(assistant), t = Mediane(vrai);
  std::printf("served week at log-on, median of %d whole runs:\n", essais);
  std::printf("  tavelo /AUTO  %8.3f ms\n  /bin/true     %8.3f ms\n  ratio         %8.2f (goal: at most 2)\n", a, t,
              a / t);
  std::error_code ec;
  fs::remove_all(dossier, ec);
  return 0;
}
