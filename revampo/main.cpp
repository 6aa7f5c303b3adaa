// revampo: the update installer of the suite.
#include <string>

#include <forms/runtime.h>
#include <platform/machine.h>
#include <platform/startup.h>

#include "revampo.h"

namespace {

constexpr std::string_view kUtilisation =
    "Utilisation : revampo \"NOUVEAU\" \"PROGRAMME\" [paramètres]\n"
    "              revampo /-COMMANDE [/ARGUMENT ...]\n"
    "\n"
    "Installe la nouvelle version d'un programme : attend que PROGRAMME soit fermé,\n"
    "le remplace par NOUVEAU quand celui-ci est plus récent, puis relance PROGRAMME\n"
    "avec les paramètres.\n"
    "\n"
    "Commandes d'administration (revampo /-help les présente dans une fenêtre) :\n"
    "  /-desk /IMAGE                change le papier peint\n"
    "  /-copi /FICHIER1 /FICHIER2   copie un fichier (l'ancien est gardé en .tav)\n"
    "  /-kill /FICHIER              efface un fichier\n"
    "  /-mdir /REPERTOIRE           crée un répertoire\n"
    "  /-rdir /REPERTOIRE           efface un répertoire et tout son contenu\n"
    "  /-move /FICHIER1 /FICHIER2   renomme ou déplace un fichier\n"
    "  /-quit                       quitte Windows\n"
    "  /?, --help                   affiche cette aide\n"
    "\n"
    "Des chemins mal donnés arrêtent le programme après un message, une commande\n"
    "inconnue sans message (code de sortie 2 dans les deux cas).\n"
    "\n";

}  // namespace

int main(int argc, char** argv) {
  const std::string utilisation = std::string(kUtilisation) + std::string(forms::kAutomationUsage);
  if (const auto fin = platform::program_start(argc, argv, utilisation)) return *fin;
  platform::set_program_identity(argc > 0 ? argv[0] : "revampo", QUELVO_VERSION_MAJOR, QUELVO_VERSION_MINOR,
                                 QUELVO_VERSION_REVISION);
  return forms::Run(argc, argv, [] { revampo::Demarre(); });
}
