// What every log-on of every user costs: the installed assistant started with /AUTO in a week
// that already had its proposal, against /bin/true and against semaine_servie.sh (the same
// check as a shell script), whole processes side by side (alternating, median of the runs).
// Prints figures; never fails on time.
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

// One whole run of `programme` with its arguments; its duration in milliseconds.
double Duree(const std::string& programme, const std::vector<std::string>& arguments = {}) {
  std::vector<char*> argv{const_cast<char*>(programme.c_str())};
  for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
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
  const std::string reglages =
      "[TAVELO]\r\nsetup=complete\r\nVersion=4012\r\nConnet=2\r\nCompteur=3\r\nSemaine=10\r\nProposition=5\r\n"
      "LastExec=OK\r\n";
  Ecrit(tavelo / "tavelo.ini", reglages);
  // The script's own copy, so that the two counters do not meet.
  const fs::path script_reglages = dossier / "script" / "tavelo.ini";
  Ecrit(script_reglages, reglages);
  const char* const date = "2024-03-06";  // week 10
  setenv("QUELVO_MACHINE", machine.c_str(), 1);
  setenv("QUELVO_DATE", date, 1);
  unsetenv("QUELVO_SCRIPT");
  unsetenv("QUELVO_TRANSCRIPT");

  const std::string programme = (tavelo / "tavelo.exe").string();
  const std::string script = QUELVO_BENCH_DIR "/semaine_servie.sh";
  const std::vector<std::string> auto_{"/AUTO"}, script_args{script_reglages.string(), date};
  std::vector<double> assistant, vrai, coquille;
  Duree(programme, auto_);  // warm the caches of all three before measuring
  Duree("/bin/true");
  Duree(script, script_args);
  for (int i = 0; i < essais; ++i) {
    assistant.push_back(Duree(programme, auto_));
    vrai.push_back(Duree("/bin/true"));
    coquille.push_back(Duree(script, script_args));
  }
  const double a = Mediane(assistant), t = Mediane(vrai), c = Mediane(coquille);
  std::printf("served week at log-on, median of %d whole runs:\n", essais);
  std::printf("  tavelo /AUTO        %8.3f ms\n  /bin/true           %8.3f ms\n  semaine_servie.sh   %8.3f ms\n", a, t,
              c);
  std::printf("  ratio to /bin/true         %6.2f\n", a / t);
  std::printf("  ratio to the shell script  %6.2f (the same check as three commands)\n", a / c);
  std::error_code ec;
  fs::remove_all(dossier, ec);
  return 0;
}
