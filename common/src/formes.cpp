// Window placement and list search: the library's procedures that work on forms.
#include <cmath>
#include <string>

#include <forms/forms.h>
#include <platform/text.h>

#include "ketrolib.h"

namespace {

// The type name the system gives a control, as its error messages show it.
std::string TypeNom(forms::Kind kind) {
  switch (kind) {
    case forms::Kind::Label: return "Label";
    case forms::Kind::CommandButton: return "CommandButton";
    case forms::Kind::CheckBox: return "CheckBox";
    case forms::Kind::OptionButton: return "OptionButton";
    case forms::Kind::ListBox: return "ListBox";
    case forms::Kind::TextBox: return "TextBox";
    case forms::Kind::Frame: return "Frame";
    case forms::Kind::PictureBox: return "PictureBox";
    case forms::Kind::Timer: return "Timer";
    case forms::Kind::Image: return "Image";
  }
  return "Object";
}

// Texts compare as the system's binary comparison does: byte by byte in the ANSI code page.
int TexteCompare(const std::string& a, const std::string& b) {
  const std::string x = platform::to_ansi(a), y = platform::to_ansi(b);
  return x.compare(y) < 0 ? -1 : (x == y ? 0 : 1);
}

bool Satisfait(int comparaison, const std::string& op) {
  if (op == "<") return comparaison < 0;
  if (op == ">") return comparaison > 0;
  if (op == "<=") return comparaison <= 0;
  if (op == ">=") return comparaison >= 0;
  return comparaison == 0;
}

}  // namespace

void FormeCentre(forms::Form& fenetre, int diviseurHaut) {
  if (diviseurHaut <= 0) diviseurHaut = 3;
  // A position is a whole number of twips; the halves round to even as the system assigns them.
  const double gauche = (forms::ScreenWidth() - fenetre.width()) / 4.0;
  const double haut = (forms::ScreenHeight() - fenetre.height()) / static_cast<double>(diviseurHaut);
  fenetre.move(static_cast<int>(std::nearbyint(gauche)), static_cast<int>(std::nearbyint(haut)));
}

int16_t ListeCherche(forms::Control& liste, const Valeur& valeur, const Optionnel& operateur) {
  std::string op = "=";
  if (operateur && operateur->estTexte()) {
    const std::string& o = operateur->texteBrut();
    if (o == "=" || o == "<" || o == ">" || o == "<=" || o == ">=") op = o;
  }
  if (valeur.estVide() || valeur.estNul()) return -1;
  if (valeur.estTexte() && valeur.texteBrut().empty()) return -1;

  // Our windows have list boxes only; a folder list box, which the system names apart, does not exist here.
  if (liste.kind() != forms::Kind::ListBox) {
    forms::MsgBox("Je ne peux pas faire de recherche dans un objet " + TypeNom(liste.kind()) + " !", forms::vbCritical,
                  "Erreur ListeCherche");
    return -1;
  }

  const int nombre = liste.list_count();
  if (valeur.estTexte()) {
    std::string cherche = valeur.texteBrut();
    bool prefixe = false;
    if (cherche.back() == '*') {
      cherche.pop_back();
      prefixe = true;
    }
    const std::string haut = platform::ansi_upper(cherche);
    const size_t longueur = platform::ansi_length(cherche);
    for (int i = 0; i < nombre && i <= 32767; ++i) {
      std::string entree = prefixe ? platform::ansi_left(liste.list(i), longueur) : liste.list(i);
      if (Satisfait(TexteCompare(haut, platform::ansi_upper(entree)), op)) return static_cast<int16_t>(i);
    }
    return -1;
  }

  // A number: the entry's item data is compared with it (the opposite sense of the texts).
  const double n = valeur.nombre();
  for (int i = 0; i < nombre && i <= 32767; ++i) {
    const double d = liste.item_data(i);
    const int comparaison = d < n ? -1 : (d > n ? 1 : 0);
    if (Satisfait(comparaison, op)) return static_cast<int16_t>(i);
  }
  return -1;
}
