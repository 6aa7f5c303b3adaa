// The assistant's program: who it is, then its window.
#include <filesystem>
#include <string>
#include <system_error>

#include <forms/runtime.h>
#include <platform/machine.h>
#include <platform/startup.h>

#include "shell/tavelo.h"

namespace {

constexpr std::string_view kUtilisation =
    "Utilisation : tavelo [/AUTO]\n"
    "\n"
    "Assistant d'entretien du PC : chaque semaine il propose une tâche (nettoyage,\n"
    "anti-espions, anti-virus, mises à jour) et l'exécute à la demande.\n"
    "\n"
    "  (sans paramètre)  démarrage manuel : l'installation, ou le menu des tâches\n"
    "  /AUTO             démarrage automatique à l'ouverture de session : la\n"
    "                    proposition de la semaine, une fois par semaine\n"
    "  /?, --help        affiche cette aide\n"
    "\n";

}  // namespace

int main(int argc, char** argv) {
  const std::string utilisation = std::string(kUtilisation) + std::string(forms::kAutomationUsage);
  if (const auto fin = platform::program_start(argc, argv, utilisation)) return *fin;
  // The executable itself, so that the program knows its own folder whatever the current
  // folder is; the first argument when the host cannot tell.
  std::error_code ec;
  std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec || exe.empty()) {
    exe = argc > 0 && argv[0] ? std::filesystem::path(argv[0]) : std::filesystem::path("tavelo");
    exe = std::filesystem::absolute(exe, ec);
  }
  platform::set_program_identity(exe, QUELVO_VERSION_MAJOR, QUELVO_VERSION_MINOR, QUELVO_VERSION_REVISION);
  return tavelo::Demarre(argc, argv);
}
