// Tokens, number formatting and the reading of numbers out of texts.
#include <platform/text.h>

#include <cmath>
#include <string>

#include "ketrolib.h"

namespace {

std::string Repete(char c, double fois) {
  if (!(fois > 0)) return "";
  return std::string(static_cast<size_t>(fois), c);
}

std::string DateCourte(double serie) {
  const DateParties p = DateDecoupe(serie);
  const int an = ((p.annee % 100) + 100) % 100;
  return std::to_string(p.jour) + "." + std::to_string(p.mois) + "." + (an < 10 ? "0" : "") + std::to_string(an);
}

// Groups the whole digits in threes with "'": each test counts the marks already put in.
void ChiffresGroupe(std::string& texte) {
  size_t fin = texte.find('.');
  if (fin == std::string::npos) fin = texte.size();
  for (size_t n : {3u, 7u, 11u, 15u}) {
    if (fin > n) {
      texte.insert(fin - n, 1, '\'');
      ++fin;
    }
  }
}

// An operand of ExpressionCalcule: an optional "-", digits, at most one ".".
bool OperandeLit(std::string_view t, size_t& pos, double& valeur) {
  const size_t debut = pos;
  if (pos < t.size() && t[pos] == '-') ++pos;
  bool point = false;
  size_t chiffres = 0;
  for (; pos < t.size(); ++pos) {
    const char c = t[pos];
    if (c >= '0' && c <= '9') {
      ++chiffres;
    } else if (c == '.') {
      if (point) return false;
      point = true;
    } else {
      break;
    }
  }
  if (chiffres == 0) return false;
  valeur = TexteNumeriqueLit(t.substr(debut, pos - debut));
  return true;
}

}  // namespace

std::string JetonSuivantListe(std::string& texte, std::initializer_list<Optionnel> separateurs) {
  if (texte.empty()) return "";
  std::vector<std::string> liste;
  for (const Optionnel& s : separateurs) liste.push_back(s ? s->texte() : "\t");
  if (liste.empty()) liste.push_back("\t");

  size_t position = texte.size() + 1;
  size_t longueur = 0;
  for (const std::string& s : liste) {
    if (s.empty()) continue;
    const size_t trouve = texte.find(s);
    const size_t p = trouve == std::string::npos ? texte.size() + 1 : trouve;
    if (p < position) {
      position = p;
      longueur = s.size();
    }
  }
  std::string jeton;
  if (position > texte.size()) {
    jeton = texte;
    texte.clear();
  } else {
    jeton = texte.substr(0, position);
    texte.erase(0, position + longueur);
  }
  if (jeton.size() >= 2 && jeton.front() == '"' && jeton.back() == '"') jeton = jeton.substr(1, jeton.size() - 2);
  return jeton;
}

std::string NombreFormate(const Valeur& valeur, const Optionnel& largeur) {
  double l = 0;
  bool pourcent = false;
  if (largeur) {
    Valeur w = *largeur;
    if (w.estTexte() && !w.texteBrut().empty() && w.texteBrut().front() == '%') {
      pourcent = true;
      w = Valeur(w.texteBrut().substr(1));
    }
    if (!w.estVide() && w.estNumerique()) l = w.nombre();
    if (std::fabs(l) > 80) l = 0;
  }
  if (!valeur.estNumerique()) return TexteAjuste(valeur.texte(), static_cast<int32_t>(std::trunc(l)));

  double x = valeur.estTexte() ? TexteNombre(valeur) : valeur.nombre();
  if (x == 0 && l < 0) return Repete(' ', -l);
  l = std::fabs(l);

  std::string signe;
  if (x < 0) {
    x = -x;
    signe = "-";
  }
  const int decimales = static_cast<int>((l - std::floor(l)) * 10 + 0.5);
  if (decimales != 0) l = std::floor(l);

  std::string texte = NombreDecimales(pourcent ? x * 100 : x, decimales);
  if (pourcent) texte += "%";
  else ChiffresGroupe(texte);

  texte = platform::trim(signe + texte);
  while (static_cast<double>(platform::ansi_length(texte)) < l) texte.insert(texte.begin(), ' ');
  if (static_cast<double>(platform::ansi_length(texte)) > l && l > 1) return Repete('#', l);
  return texte;
}

std::string TexteAjuste(std::string_view texte, int32_t largeur) {
  if (largeur == 0) return std::string(texte);
  const bool droite = largeur < 0;
  const size_t n = static_cast<size_t>(droite ? -static_cast<int64_t>(largeur) : largeur);
  std::string t(droite ? platform::trim_left(texte) : platform::trim_right(texte));
  const size_t longueur = platform::ansi_length(t);
  if (longueur <= n) {
    const std::string blancs(n - longueur, ' ');
    return droite ? blancs + t : t + blancs;
  }
  if (TexteNumerique(t)) return std::string(n, '#');
  return platform::ansi_left(t, n);
}

double TexteNombre(const Valeur& valeur) {
  double facteur = 1;
  Valeur v = valeur;
  if (valeur.estTexte()) {
    std::string t = platform::trim(valeur.texteBrut());
    if (t.empty() || t == "?") t = "0";
    const char fin = t.back();
    if (fin == '+') {
      t.pop_back();
    } else if (fin == '-') {
      t.pop_back();
      t = "-" + t;
    } else if (fin == '}') {
      t.pop_back();
      t = "-" + t + "0";
    } else if (fin >= 'J' && fin <= 'R') {
      t.pop_back();
      t = "-" + t + static_cast<char>('1' + (fin - 'J'));
    } else if (fin == '%') {
      t.pop_back();
      facteur = 0.01;
    }
    std::string propre;
    for (char c : t)
      if (c != '\'' && c != ',' && c != ' ') propre += c;
    if (TexteNumerique(propre)) v = Valeur(TexteNumeriqueLit(NombreTexte(Valeur(propre))));
    else v = ExpressionCalcule(Valeur(propre));
  }
  if (v.estNumerique() || v.estDate()) return facteur * v.nombre();
  return 0;
}

std::string NombreTexte(const Valeur& valeur) {
  std::string t = valeur.estTexte() ? valeur.texteBrut() : ValeurTexte(valeur);
  t = platform::trim(t);
  if (!t.empty() && t.front() == '+') t.erase(0, 1);
  if (!t.empty() && t.back() == '+') t.pop_back();
  const size_t chiffre = t.find_first_not_of('0');
  t.erase(0, chiffre == std::string::npos ? t.size() : chiffre);
  if (!t.empty() && t.front() == '.') t.insert(t.begin(), '0');
  if (t.find('.') != std::string::npos) {
    while (!t.empty() && t.back() == '0') t.pop_back();
    if (!t.empty() && t.back() == '.') t.pop_back();
  }
  return t.empty() ? "0" : t;
}

std::string ValeurTexte(const Valeur& valeur) {
  switch (valeur.type()) {
    case TypeValeur::Texte: {
      const std::string& t = valeur.texteBrut();
      // A numeric text is a number first: "1.5" is one and a half, not the 1st of May.
      if (TexteNumerique(t)) return NombreTexte(Valeur(NombreDecimales(TexteNumeriqueLit(t), 10)));
      if (auto d = TexteDate(t)) return DateCourte(*d);
      return platform::trim(t);
    }
    case TypeValeur::Vide:
      return "-";
    case TypeValeur::Nul:
      return "#";
    case TypeValeur::Entier:
    case TypeValeur::Long:
      return valeur.texte();
    case TypeValeur::Simple:
    case TypeValeur::Double:
    case TypeValeur::Monnaie:
      return NombreTexte(Valeur(NombreDecimales(valeur.nombre(), 10)));
    case TypeValeur::Date:
      return DateCourte(valeur.nombre());
    case TypeValeur::Booleen:
      return valeur.booleen() ? "VRAI" : "FAUX";
    default:
      return "";
  }
}

Valeur ExpressionCalcule(const Valeur& valeur) {
  if (!valeur.estTexte()) return valeur;
  const std::string& t = valeur.texteBrut();
  const double date = DateLit(t);
  if (date != 0) return Valeur(date);

  size_t pos = 0;
  double resultat = 0;
  if (!OperandeLit(t, pos, resultat)) return valeur;
  while (pos < t.size()) {
    const char operateur = t[pos];
    if (operateur != '+' && operateur != '-' && operateur != '*' && operateur != '/') return valeur;
    ++pos;
    double operande = 0;
    if (!OperandeLit(t, pos, operande)) return valeur;
    switch (operateur) {
      case '+':
        resultat += operande;
        break;
      case '-':
        resultat -= operande;
        break;
      case '*':
        resultat *= operande;
        break;
      default:
        resultat /= operande == 0 ? 1 : operande;
        break;
    }
  }
  return Valeur(resultat);
}

double DateLit(std::string_view texte) {
  const std::string t = platform::trim(texte);
  if (t.empty()) return 0;
  if (auto d = TexteDate(t)) return *d;

  // Day, month and year as three groups of digits, separated as dates are: a text such as
  // "2+3*4" is arithmetic, not a date.
  auto separateurDate = [](char c) { return c == '.' || c == '/' || c == '-' || c == ' ' || c == ','; };
  int64_t groupes[3] = {0, 0, 0};
  size_t pos = 0;
  for (int i = 0; i < 3; ++i) {
    while (pos < t.size() && t[pos] >= '0' && t[pos] <= '9') {
      groupes[i] = groupes[i] * 10 + (t[pos] - '0');
      if (groupes[i] > INT32_MAX) return 0;
      ++pos;
    }
    if (pos < t.size()) {
      if (i < 2 && !separateurDate(t[pos])) return 0;
      ++pos;
    }
  }
  if (t.find_first_not_of(' ', pos) != std::string::npos) return 0;
  const int64_t jour = groupes[0], mois = groupes[1], annee = groupes[2];
  if (jour == 0 || jour > 31 || mois == 0 || mois > 12) return 0;
  return JourSerie(static_cast<int32_t>(annee), static_cast<int32_t>(mois), static_cast<int32_t>(jour)).value_or(0);
}
