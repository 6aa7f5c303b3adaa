#pragma once
// The update installer: replaces a program of the suite by its newer copy and starts it
// again; also carries hidden administrative commands ("/-help", "/-desk", ...).
#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <forms/forms.h>

namespace revampo {

// The two quoted paths of a replacement command and what follows them.
struct Remplacement {
  std::string source;
  std::string cible;
  std::string restants;
};
// Nothing when the text does not start with a quoted path followed by another quoted path,
// or when either path is empty.
std::optional<Remplacement> RemplacementDecoupe(std::string_view texte);
// A path without any dot gets ".EXE".
std::string ExtensionComplete(std::string_view chemin);

// Administrative commands. The table has entry 0 empty, then at most `maximum` lowered
// arguments with every "/" dropped.
std::vector<std::string> ArgumentsDecoupe(std::string_view texte, int maximum = 10);
// Runs the command of the text; false (and nothing done) when its word is not a command.
bool CommandeExecute(std::string_view texte);
// Empties a folder and removes it; never follows a symbolic link (the link is deleted as
// an entry). False when anything could not be removed.
bool DossierSupprime(std::string_view dossier);
std::string AideTexte();

// How long the replacement waits for the old program to let go of its file before it gives
// up, tells the user and starts the old program again.
inline constexpr std::chrono::milliseconds kAttenteMaximale{60000};

class FMain : public forms::Form {
 public:
  explicit FMain(std::chrono::milliseconds attenteMaximale = kAttenteMaximale);

  std::string FichierSource;
  std::string FichierCible;
  std::string ArgumentsRestants;
  bool Succes = true;

  void Form_Load();
  // Records what became of the replacement (`issue`: "replaced", "failed", "in use", "not
  // newer", "no source", "same file"), starts the destination with the further arguments and
  // ends revampo.
  [[noreturn]] void Relance(std::string_view issue);

 private:
  void Remplace();

  const std::chrono::milliseconds AttenteMaximale;
};

// Builds F_Main and loads it (the whole work runs in its Load); the start of forms::Run.
// `attenteMaximale`: how long a replacement waits for the old program's file.
void Demarre(std::chrono::milliseconds attenteMaximale = kAttenteMaximale);

}  // namespace revampo
