#pragma once
// The temporary-file cleaner: its main window F_Main (three panels: basic, pSaisie, pExec),
// its help window F_Help, and the run state shared by the census and the deletion.
#include <cstdint>
#include <string>
#include <string_view>

#include <forms/forms.h>

#include "ketrolib.h"

namespace clean {

// Run state shared by the census, the deletion and the window's buttons, which set the
// requests that the running loops read at their next yield. The byte total is kept in 64
// bits so that a census of a large disk keeps showing the real number where a 32-bit count
// would turn negative.
struct EtatNettoyage {
  int64_t TotalOctets = 0;
  int32_t TotalFichiers = 0;  // never reset; added to "Nettoyés" at exit
  bool DemandeAnnulation = false;
  bool DemandeArret = false;
  bool DemandePause = false;
};

// Single-file removals through the shell: to the Recycle Bin, or for good. False only when
// the shell answers access denied or cannot be called.
bool FichierCorbeille(std::string_view chemin);
bool FichierEfface(std::string_view chemin);
// The folder part of a path: before the last backslash, or up to a colon that follows it.
std::string DossierParent(std::string_view chemin);

class FMain;

// Empties a folder tree and removes it; never enters a symbolic link (the link itself is
// removed). `corbeille` absent: permanent; a number: not 0; a truth value: itself; else true.
bool DossierNettoie(FMain& fenetre, std::string_view dossier, const Optionnel& corbeille = std::nullopt);

class FHelp : public forms::Form {
 public:
  FHelp();
  void Form_Load();

  forms::Control* t = nullptr;  // the help text
};

class FMain : public forms::Form {
 public:
  FMain();

  // Window fields (false when the window is created).
  bool OptionIE = false;
  bool OptionTemp = false;
  bool OptionQuarantaine = false;
  bool OptionSymantec = false;
  bool OptionCorbeille = false;
  bool Auto = false;
  bool EnCours = false;

  // The command text the program was started with (App().Command), trimmed.
  std::string Commande;
  // Start-up found remembered drives in "Unités sélectionnées".
  bool UnitesMemorisees = false;

  // The run of a census or a deletion: totals and the user's requests.
  EtatNettoyage Etat;

  // The controls the handlers use, set once as the window builds them.
  forms::Control* pExec = nullptr;
  forms::Control* pSaisie = nullptr;
  forms::Control* basic = nullptr;
  // pExec
  forms::Control* eExec = nullptr;
  forms::Control* bAuto = nullptr;
  forms::Control* lDel = nullptr;
  forms::Control* eTaille = nullptr;
  forms::Control* ETotal = nullptr;
  forms::Control* bAnn = nullptr;
  forms::Control* bConserver = nullptr;
  forms::Control* bsto = nullptr;
  forms::Control* bPau = nullptr;
  forms::Control* BQuitter = nullptr;
  forms::Control* bEffacer = nullptr;
  forms::Control* Poubel2 = nullptr;
  // pSaisie
  forms::Control* lUnites = nullptr;  // lUnités
  forms::Control* bLocal = nullptr;
  forms::Control* lExt = nullptr;
  forms::Control* bGo = nullptr;
  forms::Control* CleanIE = nullptr;
  forms::Control* CleanTP = nullptr;
  forms::Control* CleanVir = nullptr;
  forms::Control* CleanSym = nullptr;
  forms::Control* lblinfo = nullptr;
  forms::Control* poubel = nullptr;
  // basic
  forms::Control* Check4 = nullptr;
  forms::Control* Check5 = nullptr;
  forms::Control* Check2 = nullptr;
  forms::Control* Check1 = nullptr;
  forms::Control* Check3 = nullptr;
  forms::Control* eExec1 = nullptr;
  forms::Control* eTaille1 = nullptr;
  forms::Control* eTotal1 = nullptr;

  // Load and Unload handlers.
  void Form_Load();
  void Form_Unload(int& cancel);

  // The census walks (full mode lists, simple mode only empties the special folders).
  void Nettoyer(std::string Rep);
  void NettoyerRep(std::string Rep);

  // Handlers of the buttons (wired to the controls' Click by the constructor).
  void bGo_Click();
  void bEffacer_Click();
  void bConserver_Click();
  void Command1_Click();
  void bLocal_Click();
  void bAnn_Click();
  void bsto_Click();
  void bPau_Click();
  void bAuto_Click();

  // The other handlers of the window.
  void Command2_Click();  // "Avancés": the full mode
  void Command3_Click();  // "Quitter" of the simple mode
  void Command4_Click();  // "Base": back to the simple mode
  void BQuitter_Click();
  void bSos_Click();
  void Listes_Click();  // lUnités and lExt: "Recenser" needs a selection in both
  void lDel_Click();
  void lDel_DblClick();
  void Poubel2_Click();
  // A folder option box: sets its flag, shows or clears the warning, brings the twin along.
  void OptionChange(forms::Control& boite, forms::Control& jumelle, bool FMain::*option, const char* avis);
  // poubel and Check5: the Recycle Bin choice and its captions.
  void CorbeilleChange(forms::Control& boite, forms::Control& jumelle);
  // Back to the selection panel (Annuler or Stopper outside a census).
  void SaisieRetour();
  // The /U: and /E: parameters of an unattended start, left to right.
  void ParametresApplique();

  // Waits while the run is paused (normal pointer, yields, hourglass again).
  void PauseAttend();
  // The window height that leaves only the strip of pExec above lDel visible.
  int HauteurBandeau();
  // The two byte/file labels of a panel, formatted as the census shows them.
  void TotauxAffiche();
  // Reads poubel into OptionCorbeille and mirrors it in Poubel2 and bEffacer's caption.
  void CorbeilleLit();

  FHelp Help;
};

// The program's start: builds F_Main and shows it through the forms runtime.
int Demarre(int argc, char** argv);

}  // namespace clean
