#pragma once
// The assistant's window Main: the proposal pages, the group menu, the column of buttons on
// the right, and the run state its handlers share.
#include <array>
#include <string>
#include <string_view>

#include <forms/forms.h>

#include "ketrolib.h"
#include "model/codes.h"
#include "modules/fenetre.h"

namespace tavelo {

inline constexpr int kLargeurFenetre = 9120;
inline constexpr int kHauteurFenetre = 5100;

class FMain : public forms::Form, public Fenetre {
 public:
  FMain();

  // The controls only the window uses (the modules' are Fenetre's), each set where it is made.
  forms::Control* Label6 = nullptr;  // the page: the lines that open the maker's page, the
  forms::Control* Label7 = nullptr;  // version line, the introduction's second text
  forms::Control* version = nullptr;
  forms::Control* intro2 = nullptr;
  forms::Control* Param = nullptr;  // the configuration page
  std::array<forms::Control*, 3> Option2{};
  forms::Control* rezol = nullptr;
  std::array<forms::Control*, 2> rezo{};
  forms::Control* Label13 = nullptr;
  forms::Control* Text1 = nullptr;
  forms::Control* Command16 = nullptr;
  forms::Control* Command17 = nullptr;
  forms::Control* Command15 = nullptr;
  forms::Control* auto_ = nullptr;  // "auto": how-to and statistics; then backup and about
  forms::Control* Label3 = nullptr;
  forms::Control* backup = nullptr;
  forms::Control* About = nullptr;
  forms::Control* Pmenu = nullptr;  // the group menu: the group buttons, help, configuration,
  forms::Control* Command2 = nullptr;  // statistics, and Frame1 with the module buttons
  forms::Control* Command4 = nullptr;
  forms::Control* Command6 = nullptr;
  forms::Control* Command19 = nullptr;
  forms::Control* Command20 = nullptr;
  forms::Control* Command13 = nullptr;
  forms::Control* Command14 = nullptr;
  forms::Control* Command18 = nullptr;
  forms::Control* Frame1 = nullptr;
  forms::Control* Label11 = nullptr;
  forms::Control* Command7 = nullptr;
  forms::Control* Command8 = nullptr;
  forms::Control* Command9 = nullptr;
  forms::Control* Command10 = nullptr;
  forms::Control* Command1 = nullptr;
  forms::Control* Command3 = nullptr;
  forms::Control* Command5 = nullptr;
  forms::Control* Command23 = nullptr;
  forms::Control* Command21 = nullptr;
  forms::Control* Command22 = nullptr;
  forms::Control* LireRep = nullptr;
  forms::Control* BtnSafeMode = nullptr;
  forms::Control* Command11 = nullptr;
  forms::Control* Command12 = nullptr;
  forms::Control* Command24 = nullptr;
  forms::Control* btnSpam = nullptr;
  forms::Control* superclean = nullptr;
  forms::Control* infobtn = nullptr;  // the column's duration hint
  forms::Control* Timerinfo = nullptr;
  forms::Control* Autoquit = nullptr;

  // The load handler: the start-up.
  void Form_Load();

  // Panels: shown at 480,360 and visible; put away at 480,5360 and hidden.
  void PanneauMontre(forms::Control& panneau) override;
  void PanneauRange(forms::Control& panneau);

  // Navigation.
  void menu_Click();
  void Precedent_Click();
  void Suivant_Click();
  // A group button of the menu: its caption in Frame1 and its module buttons shown.
  void Groupe_Click(forms::Control& bouton);
  // A module button of the menu: the page of `code`.
  void Module_Click(forms::Control& bouton, const std::string& code);
  void Command13_Click();
  void BtnSafeMode_Click();

  // The configuration page (parametres.cpp) and the installation page's connection choice.
  void Command14_Click();
  void Command15_Click();
  void Command16_Click();
  void Command17_Click();
  void Option1_Click(int index);
  void Option2_Click(int index);
  void rezo_Click(int index);
  void Text1_Change();

  // Pages and duration hints (pages.cpp).
  void Propose_Click();
  void infobtn_Click();
  void Timerinfo_Timer();

  // The buttons that act on CodeModule.
  void Faire_Click();
  void Internet_Click();
  void QuelvoInternet_Click();

  // Small handlers: web pages, the status line, the version line.
  void info_Click();
  void LireRep_Click();
  void btnSpam_Click();
  void Command21_Click();
  void message_Click();
  void version_Click();

  // The user's close box ends the assistant at once, as Quitter does but without moving the
  // proposal on: a download or any other work under way stops there (its partial file goes
  // with it), and nothing after it runs. Unloading the window alone would let the handler
  // under way go on. Other unloads pass.
  void Form_QueryUnload(int mode);
  void Quitter_Click();
  void Autoquit_Timer();

 private:
  void Termine() override;

  // The constructor's steps, in the order the controls lie on each other.
  void ConstruitFenetre();
  void ConstruitPage();
  void ConstruitIntro();
  void ConstruitInstall();
  void ConstruitParam();
  void ConstruitPanneauxInfo();
  void ConstruitMenu();
  void ConstruitColonne();
  void ConstruitMinuteries();
  void RelieBoutons();
  void RelieMenu();
  void RelieVariables();

  // Propose's steps (pages.cpp).
  void PageVide();
  void PageStatistiques();
  void SansEchecMontre();
};

// A control of the window, for the tables of buttons.
using ControleDe = forms::Control* FMain::*;

// True when the command text marks the automatic start: "/AUTO" at its very start, in any case.
bool DemarrageAuto(std::string_view commande);

// The program's start: builds Main and shows it through the forms runtime.
int Demarre(int argc, char** argv);

}  // namespace tavelo
