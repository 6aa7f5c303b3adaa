// Shows the assistant's window in a real window on one page, for the screenshots: "menu"
// (the group menu after Mises à jours), a module button's name (its page, as the menu opens
// it) or a module code (the page Propose builds, as the start-up shows it); "installation" and
// "installation-fin" put the panel Install in the states the installation leaves it in mid-way
// (a download running, two stages ticked) and at its end.
#include <filesystem>
#include <string>

#include <platform/machine.h>

#include "shell/tavelo.h"

int main(int argc, char** argv) {
  platform::set_program_identity(std::filesystem::absolute(argv[0]), QUELVO_VERSION_MAJOR, QUELVO_VERSION_MINOR,
                                 QUELVO_VERSION_REVISION);
  const std::string page = argc > 1 ? argv[1] : "menu";
  tavelo::FMain f;
  f.on_load = [&] {
    // The panels the design leaves shown below the client area are never seen there; the
    // layout check would count them as controls outside the window.
    for (const char* parque : {"Intro", "Install", "Param"}) f[parque].set_visible(false);
    f["message"].set_caption("");
    f["version"].set_caption("(tavelo v4.0.12) / " + page + " / XP");
    if (page == "installation" || page == "installation-fin") {
      const bool fin = page == "installation-fin";
      f.PanneauMontre("Install");
      for (const char* nom : {"Internet", "Faire", "Précédent", "Suivant", "menu", "QuelvoInternet"})
        f[nom].set_visible(false);
      const char* const etapes[] = {"Check", "Check1", "Check2", "Check3", "Check4"};
      for (int i = 0; i < (fin ? 5 : 3); ++i) {
        f[etapes[i]].set_visible(true);
        f[etapes[i]].set_value(fin || i < 2 ? 1 : 0);
      }
      f["message"].set_caption(fin ? "Installation terminée, cliquez sur Démarrer pour voir le programme."
                                   : "Téléchargement 3 sur 10 (23 octets)");
      if (fin) {
        f["Label2"].set_visible(true);
        for (forms::Control* o : f.array("Option1")) o->set_visible(true);
        f["Internet"].set_caption("Démarrer");
        f["Internet"].set_visible(true);
      }
      f.CodeModule = "intro";
    } else if (page == "menu") {
      f["menu"].press();
      f["Command2"].press();
    } else if (f.find(page)) {
      f["menu"].press();
      f[page].press();
    } else {
      f.CodeModule = page;
      f["Propose"].press();
      f["infobtn"].set_visible(true);
    }
    f["version"].set_caption("(tavelo v4.0.12) / " + f.CodeModule + " / XP");
  };
  return forms::Run(argc, argv, [&f] { f.show(); });
}
