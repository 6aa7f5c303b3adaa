#pragma once
// What Exécuter does for the short modules, and what every branch that starts a tool shares.
#include <string_view>

#include "modules/fenetre.h"

namespace tavelo {

// Starts a tool found on the disk. A start that fails is said in a message box naming the
// file, and the answer is false: the caller then counts nothing and leaves the assistant open.
bool OutilDemarre(std::string_view commande, std::string_view fichier);

// A counter raised before its tool starts; when the start fails it is put back as it was.
// A key of section TAVELO, or a registry value under HKEY_LOCAL_MACHINE\`sousCle`.
class CompteurAvance {
 public:
  explicit CompteurAvance(std::string_view cle);
  CompteurAvance(std::string_view sousCle, std::string_view nom);
  void Annule() const;

 private:
  std::string sousCle_;  // empty: the settings file
  std::string cle_;
  Valeur avant_;
};

// LastExec = "OK", then the orderly end.
[[noreturn]] void ModuleTermine(Fenetre& f);

// Module 4: the Windows update programs of the system folder.
void WindowsMetAJour(Fenetre& f);
// Module 7: the Windows update program, else Microsoft's Office Update page.
void OfficeMetAJour(Fenetre& f);
// Module 10: the about text; the page stays open.
void AProposMontre(Fenetre& f);
// Module 12: Windows' disk clean-up with its stored selection 1.
void DisqueNettoie(Fenetre& f);
// The year-end wallpaper: fetched, then set by the update installer.
void FondNoelPose(Fenetre& f);

}  // namespace tavelo
