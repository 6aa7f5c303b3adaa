// Shows the assistant's window in a real window and walks it through every screen, for the
// screenshots: the installation page, each group menu, each page a module code names (as the
// start-up shows it), the follow-up pages a module leaves without a connection, the statistics, help and configuration pages, and the panel Install in
// each stage of the installation and at its end.
// Usage: tavelo_vitrine FOLDER. Once a screen is drawn its name is written to the file
// FOLDER/montre; the walk moves on to the next screen when the file FOLDER/suivant appears (it
// is removed). After the last screen the name written is "fin". A file, not the window's
// title, so that a Wine desktop, whose windows X does not see, can be followed too.
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <system_error>
#include <vector>

#include <platform/machine.h>

#include "shell/tavelo.h"

namespace {

struct Ecran {
  std::string nom;
  std::function<void()> montre;
};

// Back to the group menu, as its button leaves the window, before each screen.
void MenuRevient(tavelo::FMain& f) {
  for (const char* parque : {"Intro", "Install"}) f[parque].set_visible(false);
  f["menu"].press();
  f["Faire"].set_caption("Exécuter");
  f["info"].set_visible(false);
}

// A page as the start-up shows it for a module code.
void PageMontre(tavelo::FMain& f, const std::string& code) {
  f.PanneauRange(f["Pmenu"]);
  f.CodeModule = code;
  f["Propose"].press();
  for (const char* nom : {"menu", "Quitter", "Précédent", "Suivant", "Faire", "infobtn"}) f[nom].set_visible(true);
}

// The installation page of a copy that is not installed, as the start-up prepares it.
void IntroMontre(tavelo::FMain& f) {
  f.PanneauRange(f["Pmenu"]);
  f.PanneauMontre(f["Intro"]);
  for (const char* nom : {"Précédent", "Suivant", "Internet", "info"}) f[nom].set_visible(false);
  f.CodeModule = "intro";
  f["Faire"].set_caption("Installer");
  f["Faire"].set_visible(true);
  f["message"].set_caption("Voulez-vous installer cet outil ?");
  f["QuelvoInternet"].set_visible(true);
  f["QuelvoInternet"].set_enabled(true);
  f["QuelvoInternet"].set_caption("Mode emploi");
}

// The panel Install as the installation leaves it after `faites` of its five stages (the next
// one shown, not ticked yet), or at its end.
void InstallationMontre(tavelo::FMain& f, int faites) {
  const bool fin = faites == 5;
  f.PanneauRange(f["Pmenu"]);
  f.PanneauMontre(f["Install"]);
  for (const char* nom : {"Internet", "Faire", "Précédent", "Suivant", "menu", "QuelvoInternet", "infobtn"})
    f[nom].set_visible(false);
  const char* const etapes[] = {"Check", "Check1", "Check2", "Check3", "Check4"};
  for (int i = 0; i < 5; ++i) {
    f[etapes[i]].set_visible(i <= faites);
    f[etapes[i]].set_value(i < faites ? 1 : 0);
  }
  f["message"].set_caption(fin ? "Installation terminée, cliquez sur Démarrer pour voir le programme."
                               : "Téléchargement 3 sur 10 (23 octets)");
  f["Label2"].set_visible(fin);
  for (forms::Control* o : f.array("Option1")) o->set_visible(fin);
  if (fin) {
    f["Internet"].set_caption("Démarrer");
    f["Internet"].set_visible(true);
  }
  f.CodeModule = "intro";
}

}  // namespace

int main(int argc, char** argv) {
  platform::set_program_identity(std::filesystem::absolute(argv[0]), QUELVO_VERSION_MAJOR, QUELVO_VERSION_MINOR,
                                 QUELVO_VERSION_REVISION);
  const std::filesystem::path dossier = argc > 1 ? argv[1] : ".";
  const std::filesystem::path suivant = dossier / "suivant", montre = dossier / "montre";
  tavelo::FMain f;

  std::vector<Ecran> ecrans;
  ecrans.push_back({"intro", [&] { IntroMontre(f); }});
  for (const char* groupe : {"Command2", "Command4", "Command6", "Command19", "Command20"})
    ecrans.push_back({std::string("groupe-") + groupe, [&f, groupe] { f[groupe].press(); }});
  for (const char* code : {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12", "20", "noel"})
    ecrans.push_back({std::string("page-") + code, [&f, code] { PageMontre(f, code); }});
  // Follow-up pages that need no connection: the offer of the missing cleaner, and the start
  // page of the anti-spyware found on drive C (the test puts it on the machine).
  for (const char* code : {"1", "5"})
    ecrans.push_back({std::string("suite-") + code, [&f, code] {
                        PageMontre(f, code);
                        f["Faire"].press();
                      }});
  // The pages of the menu's own buttons: help, configuration, statistics.
  for (const char* bouton : {"Command13", "Command14", "Command18"})
    ecrans.push_back({bouton, [&f, bouton] { f[bouton].press(); }});
  for (int faites = 1; faites <= 5; ++faites)
    ecrans.push_back({faites == 5 ? std::string("installation-fin") : "installation-" + std::to_string(faites),
                      [&f, faites] { InstallationMontre(f, faites); }});

  size_t suivi = 0;     // the screen shown
  bool dessine = false;  // its name is written
  forms::Control& pas = f.add(forms::Kind::Timer, "Vitrine");
  pas.set_interval(100);
  pas.on_timer = [&] {
    // The name follows one tick after the screen, once the window has drawn it; written
    // aside and renamed, so that it is never read half written.
    if (!dessine) {
      const std::filesystem::path ecrit = dossier / "montre.new";
      std::ofstream(ecrit) << (suivi < ecrans.size() ? ecrans[suivi].nom : "fin") << "\n";
      std::error_code ec;
      std::filesystem::rename(ecrit, montre, ec);
      dessine = !ec;
      return;
    }
    std::error_code ec;
    if (suivi >= ecrans.size() || !std::filesystem::remove(suivant, ec)) return;
    if (++suivi < ecrans.size()) {
      MenuRevient(f);
      ecrans[suivi].montre();
      f["version"].set_caption("(tavelo v4.0.12) / " + f.CodeModule + " / XP");
    }
    dessine = false;
  };
  f.on_load = [&] {
    // The panels the design leaves shown below the client area are never seen there; the
    // layout check would count them as controls outside the window.
    for (const char* parque : {"Intro", "Install", "Param"}) f[parque].set_visible(false);
    f["message"].set_caption("");
    f.ModeConnexion = int16_t{0};
    ecrans[0].montre();
    f["version"].set_caption("(tavelo v4.0.12) / " + f.CodeModule + " / XP");
    dessine = false;
    pas.set_enabled(true);
  };
  return forms::Run(argc, argv, [&f] { f.show(); });
}
