// The cleaner's program: who it is, then its main window.
#include <filesystem>
#include <string>
#include <system_error>

#include <forms/runtime.h>
#include <platform/machine.h>
#include <platform/startup.h>

#include "clean.h"

namespace {

constexpr std::string_view kUtilisation =
    "Utilisation : clean [/SYM | /AUTO | /TAVELO | /U:[lecteurs] /E:[extensions]]\n"
    "\n"
    "Suppression des fichiers temporaires : recense les fichiers à effacer sur les\n"
    "lecteurs choisis, puis les met dans la corbeille ou les efface.\n"
    "\n"
    "  (sans paramètre)  démarrage interactif\n"
    "  /SYM              démarrage interactif, avec l'effacement des produits Symantec\n"
    "  /AUTO             nettoyage sans intervention, avec les derniers réglages\n"
    "  /TAVELO           nettoyage sans intervention, avec les réglages de l'assistant\n"
    "                    Tavelo (effacement définitif)\n"
    "  /U:C,D            nettoyage sans intervention des lecteurs C: et D: (un lecteur\n"
    "                    absent est ignoré) ; /U: seul : les disques durs locaux\n"
    "  /E:tmp,bak        nettoyage sans intervention des extensions tmp et bak ;\n"
    "                    /E: seul : toutes les extensions de la liste\n"
    "  /?, --help        affiche cette aide\n"
    "\n"
    "Tout autre paramètre arrête le programme après un message (code de sortie 2).\n"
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
    exe = argc > 0 && argv[0] ? std::filesystem::path(argv[0]) : std::filesystem::path("clean");
    exe = std::filesystem::absolute(exe, ec);
  }
  platform::set_program_identity(exe, QUELVO_VERSION_MAJOR, QUELVO_VERSION_MINOR, QUELVO_VERSION_REVISION);
  return clean::Demarre(argc, argv);
}
