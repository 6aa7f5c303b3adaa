// The hidden administrative commands: "/-help", "/-desk", "/-copi", "/-kill", "/-mdir",
// "/-rdir", "/-move" and "/-quit".
#include <algorithm>
#include <cstdint>
#include <iterator>
#include <exception>

#include <platform/desktop.h>
#include <platform/error.h>
#include <platform/fs.h>
#include <platform/process.h>
#include <platform/text.h>
#include <platform/walk.h>
#include <platform/winpath.h>

#include "ketrolib.h"
#include "revampo.h"

namespace revampo {

namespace {

// What the system says of an argument the command needs but was not given.
constexpr std::string_view kIndiceHorsLimites = "L'indice n'appartient pas à la sélection.";

class Commande {
 public:
  explicit Commande(std::string_view texte) : a_(ArgumentsDecoupe(texte)) {}

  // Whether the command word is one of the commands: any other does nothing.
  bool Connue() const {
    static constexpr std::string_view kMots[] = {"-help", "-desk", "-copi", "-kill",
                                                 "-mdir", "-rdir", "-move", "-quit"};
    return a_.size() >= 2 && std::find(std::begin(kMots), std::end(kMots), a_[1]) != std::end(kMots);
  }

  void Execute() {
    if (!Connue()) return;
    const std::string& mot = a_[1];
    if (mot == "-help") {
      forms::MsgBox(AideTexte(), forms::vbOKOnly, forms::App().Title);
    } else if (mot == "-desk") {
      PapierPeint();
    } else if (mot == "-copi") {
      if (!Presents(3)) return;
      if (a_[2].empty() || a_[3].empty()) return;
      const std::string sauvegarde = a_[3] + ".tav";
      if (FichierExiste(sauvegarde) && !platform::delete_file(sauvegarde)) ErreurSysteme();
      if (FichierExiste(a_[3]) && !platform::move_file(a_[3], sauvegarde)) ErreurSysteme();
      if (succes_ && !platform::copy_file(a_[2], a_[3], false)) ErreurSysteme();
    } else if (mot == "-kill") {
      if (!Presents(2)) return;
      if (!a_[2].empty() && FichierExiste(a_[2]) && succes_ && !platform::delete_file(a_[2])) ErreurSysteme();
    } else if (mot == "-mdir") {
      if (!Presents(2)) return;
      if (!a_[2].empty() && !DossierExiste(a_[2]) && succes_) CheminCree(a_[2]);
    } else if (mot == "-rdir") {
      if (!Presents(2)) return;
      if (!a_[2].empty() && DossierExiste(a_[2]) && succes_) DossierSupprime(a_[2]);
    } else if (mot == "-move") {
      if (!Presents(3)) return;
      if (!a_[2].empty() && !a_[3].empty() && succes_ && !platform::move_file(a_[2], a_[3])) ErreurSysteme();
    } else if (mot == "-quit") {
      // On the simulated machine the start is recorded; the host is never shut down.
      if (!platform::start_process(WindowsChemin() + "\\Rundll32.exe User.exe,ExitWindows")) ErreurSysteme();
    }
  }

 private:
  // A command that lacks an argument cannot run: told like any other error.
  bool Presents(size_t dernier) {
    if (a_.size() > dernier) return true;
    Erreur(std::string(kIndiceHorsLimites));
    return false;
  }

  void Erreur(const std::string& description) {
    forms::MsgBox(description + SautsLigne(2) + "Les paramètres que vous avez donnés contiennent au moins une erreur !" +
                      SautsLigne(2) + "Contactez votre administrateur et transmettez-lui ce message d'erreur...",
                  forms::vbOKOnly, forms::App().Title);
    succes_ = false;
  }
  void ErreurSysteme() { Erreur(platform::error_description(platform::last_error())); }

  // Errors of the wallpaper change are not reported, but a missing picture argument is.
  void PapierPeint() {
    if (!Presents(2)) return;
    const std::string& image = a_[2];
    if (!FichierExiste(image)) return;
    const std::string cible = WindowsChemin() + "\\" + FichierNom(image);
    // A picture that could not be copied leaves the desktop as it was, never pointing at
    // a missing file.
    if (!FichierExiste(cible) && !platform::copy_file(image, cible, true)) return;
    forms::DoEvents();
    ParamEcritRevampo("Wallpaper", Valeur(cible), Valeur("Control Panel\\desktop"));
    (void)platform::set_desktop_wallpaper(cible);  // the registry value above holds for the next log-on
    forms::DoEvents();
  }

  std::vector<std::string> a_;
  bool succes_ = true;
};

// A link is an entry of its folder, never a way into another one.
bool LienSupprime(const std::string& chemin, uint32_t attributs) {
  if (attributs & platform::kAttrDirectory) return platform::remove_directory(chemin);
  return platform::delete_file(chemin) || platform::remove_directory(chemin);
}

// A folder and everything in it: files as the listing reaches them, each folder once
// everything under it was walked. Errors never stop it; they make the result false.
class Suppression : public platform::WalkVisitor {
 public:
  bool resultat = true;

  void unlisted(const std::string&, uint32_t) override { resultat = false; }

  platform::Visit entry(const platform::WalkEntry& entree) override {
    if (entree.name().empty() || entree.name()[0] == '.') return platform::Visit::Next;
    const std::string chemin = entree.folder() + entree.name();
    if (entree.is_link()) {
      if (!LienSupprime(chemin, entree.attributes())) resultat = false;
    } else if (entree.is_folder()) {
      return platform::Visit::Descend;
    } else {
      if (!platform::set_attributes(chemin, platform::kAttrNormal)) resultat = false;
      if (!platform::delete_file(chemin)) resultat = false;
    }
    return platform::Visit::Next;
  }

  void leave(const std::string& dossier) override {
    if (!platform::remove_directory(dossier.substr(0, dossier.size() - 1))) resultat = false;
  }
};

}  // namespace

std::vector<std::string> ArgumentsDecoupe(std::string_view texte, int maximum) {
  const std::string bas = platform::ansi_lower(texte);
  std::vector<std::string> table(1);
  bool ouvert = false;
  for (const char c : bas) {
    if (c == ' ' || c == '\t') {
      ouvert = false;
      continue;
    }
    if (!ouvert) {
      if (static_cast<int>(table.size()) - 1 >= maximum) break;
      table.emplace_back();
      ouvert = true;
    }
    if (c != '/') table.back() += c;
  }
  return table;
}

bool CommandeExecute(std::string_view texte) {
  try {
    Commande commande(texte);
    if (!commande.Connue()) return false;
    commande.Execute();
  } catch (const std::exception&) {
    // Nothing more to do: revampo ends after the command.
  }
  return true;
}

bool DossierSupprime(std::string_view dossier) {
  const std::string d = platform::WinPath(dossier).with_separator().text();
  const std::string sansBarre = d.substr(0, d.size() - 1);
  try {
    const uint32_t propre = platform::get_attributes(sansBarre);
    if (propre != platform::kInvalidAttributes && (propre & platform::kAttrReparsePoint))
      return LienSupprime(sansBarre, propre);
    Suppression suppression;
    platform::walk_folder(d, suppression, {.with_attributes = false, .through_links = false});
    return suppression.resultat;
  } catch (const std::exception&) {
    return false;
  }
}

std::string AideTexte() {
  const std::string t = "\t";
  const std::string n = "\r\n";
  return "Ce programme contient des paramètres cachés pour la messagerie..." + n + n +
         "Si une commande doit recevoir plusieurs arguments, il faut les séparer par un espace," + n +
         "puis mettre un / avant l'argument suivant" + n + n +
         "/-help" + t + t + t + t + "Affiche cette fenêtre" + n +
         "/-desk" + t + "/FICHIER1  " + t + t + "Change le papier peint, (Donner le chemin réseau complet)" + n +
         "/-copi" + t + "/FICHIER1   /FICHIER2" + t + "Copie un fichier vers... (Donner les chemins complets)" + n +
         "/-kill" + t + "/FICHIER1  " + t + t + "Efface le fichier défini avec sin chemin complet" + n +
         "/-mdir" + t + "/REPERTOIRE" + t + t + "Crée un répertoire" + n +
         "/-rdir" + t + "/REPERTOIRE" + t + t + "Efface un répertoire et tout son contenu" + n +
         "/-move" + t + "/FICHIER1   /FICHIER2" + t + "Renommer, déplacer un fichier vers..." + n +
         "/-quit" + t + t + t + t + "Quitter Windows" + n +
         t + t + t + t + n;
}

}  // namespace revampo
