#pragma once
// What the modules reach of the assistant's window: the run state its handlers share, the
// controls the modules show their pages and progress in, and the two acts of the window they
// need. The window implements it; the modules never see the window itself.
#include <array>
#include <string>

#include <forms/forms.h>

#include "ketrolib.h"

namespace tavelo {

// Panels are shown at 480,360 and put away below the client area.
inline constexpr int kPanneauGauche = 480;
inline constexpr int kPanneauHaut = 360;
inline constexpr int kPanneauRange = 5360;
// Where the installation parks the introduction and the check list.
inline constexpr int kPanneauGare = 6360;

class Fenetre {
 public:
  // The code of the page on screen (empty at start) and the connection mode of this run
  // (0 none, 1 dial-up, 2 permanent; compared as a number).
  std::string CodeModule;
  Valeur ModeConnexion;
  // The start-up found the update folder staged beforehand (and used up its marker): the
  // installation of this run then downloads nothing it could find there.
  bool ImportPrepare = false;

  // The controls the modules use, each set once where the window makes it.
  forms::Control* message = nullptr;  // the red status line
  forms::Control* NomProg = nullptr;  // the page: its title, its text, the line of the maker's page
  forms::Control* Propositiontext = nullptr;
  forms::Control* info = nullptr;
  forms::Control* menu = nullptr;  // the column of buttons on the right
  forms::Control* Precedent = nullptr;  // Précédent
  forms::Control* Suivant = nullptr;
  forms::Control* QuelvoInternet = nullptr;
  forms::Control* Internet = nullptr;
  forms::Control* Faire = nullptr;
  forms::Control* Quitter = nullptr;
  forms::Control* Propose = nullptr;
  forms::Control* Intro = nullptr;  // the installation: its panels, its five stages (Check,
  forms::Control* Install = nullptr;  // Check1 to Check4), the connection question after it
  std::array<forms::Control*, 5> Check{};
  forms::Control* Label2 = nullptr;
  std::array<forms::Control*, 3> Option1{};
  forms::Control* Label10 = nullptr;  // the about text

  // A panel shown at 480,360 and visible.
  virtual void PanneauMontre(forms::Control& panneau) = 0;
  // The one orderly end: moves the weekly proposal on for an automatic start, unloads the
  // window and ends the process. Never returns.
  [[noreturn]] void QuitteAssistant() {
    Termine();
    forms::End();  // not reached: said for the compiler, which trusts no virtual call to end
  }

 protected:
  // The window's part of that end; it ends the process.
  virtual void Termine() = 0;
  Fenetre() = default;
  Fenetre(const Fenetre&) = delete;
  Fenetre& operator=(const Fenetre&) = delete;
  ~Fenetre() = default;
};

}  // namespace tavelo
