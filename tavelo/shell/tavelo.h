#pragma once
// The assistant's window Main: the proposal pages, the group menu, the column of buttons on
// the right, and the run state its handlers share.
#include <string>
#include <string_view>

#include <forms/forms.h>

#include "ketrolib.h"
#include "model/codes.h"

namespace tavelo {

// Panels are shown at 480,360 and put away below the client area.
inline constexpr int kPanneauGauche = 480;
inline constexpr int kPanneauHaut = 360;
inline constexpr int kPanneauRange = 5360;
// Where the installation parks the introduction and the check list.
inline constexpr int kPanneauGare = 6360;

inline constexpr int kLargeurFenetre = 9120;
inline constexpr int kHauteurFenetre = 5100;

class FMain : public forms::Form {
 public:
  FMain();

  // Window fields: the code of the page on screen (empty at start) and the connection mode
  // of this run (0 none, 1 dial-up, 2 permanent; compared as a number).
  std::string CodeModule;
  Valeur ModeConnexion;
  // The start-up found the update folder staged beforehand (and used up its marker): the
  // installation of this run then downloads nothing it could find there.
  bool ImportPrepare = false;

  // The load handler: the start-up.
  void Form_Load();

  // Panels: shown at 480,360 and visible; put away at 480,5360 and hidden.
  void PanneauMontre(std::string_view nom);
  void PanneauRange(std::string_view nom);

  // Navigation.
  void menu_Click();
  void Precedent_Click();
  void Suivant_Click();
  // A group button of the menu: its caption in Frame1 and its module buttons shown.
  void Groupe_Click(const std::string& bouton);
  // A module button of the menu: the page of `code`.
  void Module_Click(const std::string& bouton, const std::string& code);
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

  // The one orderly end: moves the weekly proposal on for an automatic start, unloads the
  // window and ends the process. Never returns.
  [[noreturn]] void QuitteAssistant();
  // The user's close box ends the assistant at once, as Quitter does but without moving the
  // proposal on: a download or any other work under way stops there (its partial file goes
  // with it), and nothing after it runs. Unloading the window alone would let the handler
  // under way go on. Other unloads pass.
  void Form_QueryUnload(int mode);
  void Quitter_Click();
  void Autoquit_Timer();
};

// True when the command text marks the automatic start: "/AUTO" at its very start, in any case.
bool DemarrageAuto(std::string_view commande);

// The program's start: builds Main and shows it through the forms runtime.
int Demarre(int argc, char** argv);

}  // namespace tavelo
