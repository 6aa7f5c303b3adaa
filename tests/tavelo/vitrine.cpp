// Shows the assistant's window in a real window on one page, for the screenshots: "menu"
// (the group menu after Mises à jours), a module button's name (its page, as the menu opens
// it) or a module code (the page Propose builds, as the start-up shows it).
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
    if (page == "menu") {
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
