#include "valeur.h"

#include <platform/machine.h>
#include <platform/text.h>

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

namespace {

// Blanks around a number or a date: space and tab.
constexpr std::string_view kBlancs = " \t";

bool EstBlanc(char c) { return kBlancs.find(c) != std::string_view::npos; }

std::string_view SansBlancs(std::string_view t) {
  return platform::trim_left(platform::trim_right(t, kBlancs), kBlancs);
}

bool EstChiffre(char c) { return c >= '0' && c <= '9'; }

// Whole-number rule of the 16- and 32-bit conversions: round half away from zero, then
// saturate (see valeur.h).
template <class T>
T EntierBorne(double x) {
  if (std::isnan(x)) return 0;
  double r = std::round(x);
  if (r <= static_cast<double>(std::numeric_limits<T>::min())) return std::numeric_limits<T>::min();
  if (r >= static_cast<double>(std::numeric_limits<T>::max())) return std::numeric_limits<T>::max();
  return static_cast<T>(r);
}

// Days from 1 March of year 0 arithmetic (proleptic Gregorian), relative to 1970-01-01.
int64_t JoursDepuisEpoque(int64_t y, int64_t m, int64_t d) {
  y -= m <= 2;
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const int64_t yoe = y - era * 400;
  const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

void CivilDe(int64_t z, int& y, int& m, int& d) {
  z += 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const int64_t doe = z - era * 146097;
  const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const int64_t mp = (5 * doy + 2) / 153;
  d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  y = static_cast<int>(yoe + era * 400 + (m <= 2));
}

const int64_t kJourZero = JoursDepuisEpoque(1899, 12, 30);

int JoursDuMois(int y, int m) {
  static const int jours[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (m == 2 && ((y % 4 == 0 && y % 100 != 0) || y % 400 == 0)) return 29;
  return jours[m - 1];
}

int AnneeComplete(int annee, size_t chiffres) {
  if (chiffres <= 2) return annee < 30 ? 2000 + annee : 1900 + annee;
  return annee;
}

// A group of digits; false when there is none or it is too long.
bool GroupeLit(std::string_view& t, int& valeur, size_t& chiffres) {
  size_t n = 0;
  while (n < t.size() && EstChiffre(t[n])) ++n;
  if (n == 0 || n > 9) return false;
  std::from_chars(t.data(), t.data() + n, valeur);
  chiffres = n;
  t.remove_prefix(n);
  return true;
}

// hh:mm[:ss] filling the whole text.
std::optional<double> HeureLit(std::string_view t) {
  int h = 0, mi = 0, s = 0;
  size_t n = 0;
  if (!GroupeLit(t, h, n) || t.empty() || t.front() != ':') return std::nullopt;
  t.remove_prefix(1);
  if (!GroupeLit(t, mi, n)) return std::nullopt;
  if (!t.empty()) {
    if (t.front() != ':') return std::nullopt;
    t.remove_prefix(1);
    if (!GroupeLit(t, s, n) || !t.empty()) return std::nullopt;
  }
  if (h > 23 || mi > 59 || s > 59) return std::nullopt;
  return (h * 3600.0 + mi * 60.0 + s) / 86400.0;
}

}  // namespace

Monnaie Monnaie::de(double montant) {
  return Monnaie{static_cast<int64_t>(std::llround(montant * 10000.0))};
}

bool TexteNumerique(std::string_view texte) {
  std::string_view t = SansBlancs(texte);
  if (t.size() >= 2 && t[0] == '&') {
    const char base = static_cast<char>(t[1] | 0x20);
    std::string_view chiffres = t.substr(2);
    if (chiffres.empty() || (base != 'h' && base != 'o')) return false;
    for (char c : chiffres) {
      const bool ok = base == 'h' ? std::isxdigit(static_cast<unsigned char>(c)) != 0 : (c >= '0' && c <= '7');
      if (!ok) return false;
    }
    return true;
  }
  size_t i = 0;
  const bool signeDevant = i < t.size() && (t[i] == '+' || t[i] == '-');
  if (signeDevant) ++i;
  size_t chiffres = 0;
  bool point = false;
  for (; i < t.size(); ++i) {
    if (EstChiffre(t[i])) {
      ++chiffres;
    } else if (t[i] == '.' && !point) {
      point = true;
    } else if (t[i] == '\'' && !point && chiffres > 0 && i + 1 < t.size() && EstChiffre(t[i + 1])) {
      // digit group mark of the whole part
    } else {
      break;
    }
  }
  if (chiffres == 0) return false;
  if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
    ++i;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
    size_t exp = 0;
    while (i < t.size() && EstChiffre(t[i])) ++i, ++exp;
    if (exp == 0) return false;
  }
  // The sign may also follow the number ("12-").
  if (!signeDevant && i + 1 == t.size() && (t[i] == '+' || t[i] == '-')) ++i;
  return i == t.size();
}

double TexteNumeriqueLit(std::string_view texte) {
  if (!TexteNumerique(texte)) return 0;
  std::string_view t = SansBlancs(texte);
  if (t[0] == '&') {
    const int base = (t[1] | 0x20) == 'h' ? 16 : 8;
    uint64_t v = 0;
    std::from_chars(t.data() + 2, t.data() + t.size(), v, base);
    return static_cast<double>(v);
  }
  bool negatif = false;
  if (t[0] == '+' || t[0] == '-') {
    negatif = t[0] == '-';
    t.remove_prefix(1);
  } else if (t.back() == '+' || t.back() == '-') {
    negatif = t.back() == '-';
    t.remove_suffix(1);
  }
  std::string s;
  for (char c : t)
    if (c != '\'') s += c;
  if (s[0] == '.') s.insert(s.begin(), '0');
  double v = 0;
  std::from_chars(s.data(), s.data() + s.size(), v);
  return negatif ? -v : v;
}

std::optional<double> JourSerie(int32_t annee, int32_t mois, int32_t jour) {
  int64_t y = annee;
  if (y >= 0 && y < 30) y += 2000;
  else if (y >= 30 && y < 100) y += 1900;
  int64_t m = static_cast<int64_t>(mois) - 1;
  y += m >= 0 ? m / 12 : (m - 11) / 12;
  m = ((m % 12) + 12) % 12 + 1;
  if (y < 100 || y > 9999) return std::nullopt;
  const int64_t z = JoursDepuisEpoque(y, m, 1) + static_cast<int64_t>(jour) - 1;
  int ry, rm, rd;
  CivilDe(z, ry, rm, rd);
  if (ry < 100 || ry > 9999) return std::nullopt;
  return static_cast<double>(z - kJourZero);
}

DateParties DateDecoupe(double serie) {
  DateParties p;
  if (std::isnan(serie)) return p;
  double jour = serie < 0 ? std::ceil(serie) : std::floor(serie);
  int64_t secondes = std::llround(std::fabs(serie - jour) * 86400.0);
  if (secondes >= 86400) {
    secondes -= 86400;
    jour += serie < 0 ? -1 : 1;
  }
  CivilDe(static_cast<int64_t>(jour) + kJourZero, p.annee, p.mois, p.jour);
  p.heure = static_cast<int>(secondes / 3600);
  p.minute = static_cast<int>(secondes / 60 % 60);
  p.seconde = static_cast<int>(secondes % 60);
  return p;
}

std::optional<double> TexteDate(std::string_view texte) {
  std::string_view t = SansBlancs(texte);
  if (t.empty()) return std::nullopt;
  if (auto h = HeureLit(t)) return h;

  std::string_view reste = t;
  int n1 = 0, n2 = 0, n3 = 0;
  size_t c1 = 0, c2 = 0, c3 = 0;
  if (!GroupeLit(reste, n1, c1) || reste.empty()) return std::nullopt;
  const char sep = reste.front();
  if (sep != '.' && sep != '/' && sep != '-') return std::nullopt;
  reste.remove_prefix(1);
  if (!GroupeLit(reste, n2, c2)) return std::nullopt;
  bool troisGroupes = false;
  if (!reste.empty() && reste.front() == sep) {
    std::string_view essai = reste.substr(1);
    if (GroupeLit(essai, n3, c3)) {
      troisGroupes = true;
      reste = essai;
    }
  }
  // "5-3" stays a subtraction: day and month alone need "." or "/".
  if (!troisGroupes && sep == '-') return std::nullopt;
  double heure = 0;
  if (!reste.empty()) {
    if (!EstBlanc(reste.front())) return std::nullopt;
    auto h = HeureLit(SansBlancs(reste));
    if (!h) return std::nullopt;
    heure = *h;
  }
  int annee, mois, jour;
  if (troisGroupes && c1 >= 3) {
    annee = n1, mois = n2, jour = n3;
  } else if (troisGroupes) {
    jour = n1, mois = n2, annee = AnneeComplete(n3, c3);
  } else {
    jour = n1, mois = n2, annee = platform::today().year;
  }
  if (annee < 100 || annee > 9999 || mois < 1 || mois > 12 || jour < 1 || jour > JoursDuMois(annee, mois))
    return std::nullopt;
  return static_cast<double>(JoursDepuisEpoque(annee, mois, jour) - kJourZero) + heure;
}

std::string NombreDecimales(double nombre, int decimales) {
  if (decimales < 0) decimales = 0;
  std::string chiffres;  // significant digits, the first one being 10^exposant
  int exposant = 0;
  if (nombre != 0 && std::isfinite(nombre)) {
    char tampon[64];
    auto r = std::to_chars(tampon, tampon + sizeof tampon, std::fabs(nombre), std::chars_format::scientific, 14);
    std::string s(tampon, r.ptr);
    const size_t e = s.find('e');
    chiffres = s.substr(0, 1) + s.substr(2, e - 2);
    exposant = std::stoi(s.substr(e + 1));
  }
  // Keep the digits down to 10^-decimales, rounding half away from zero.
  const int garder = exposant + 1 + decimales;
  if (garder < 0 || chiffres.empty()) {
    chiffres.clear();
  } else if (garder < static_cast<int>(chiffres.size())) {
    const bool monter = chiffres[garder] >= '5';
    chiffres.resize(garder);
    if (monter) {
      int i = garder - 1;
      for (; i >= 0; --i) {
        if (chiffres[i] == '9') {
          chiffres[i] = '0';
        } else {
          ++chiffres[i];
          break;
        }
      }
      if (i < 0) {
        chiffres.insert(chiffres.begin(), '1');
        ++exposant;
      }
    }
  }
  // Place the digits around the decimal mark.
  auto chiffre = [&](int puissance) {
    const int index = exposant - puissance;
    return index >= 0 && index < static_cast<int>(chiffres.size()) ? chiffres[index] : '0';
  };
  std::string entiere = "0", fraction;
  if (!chiffres.empty() && exposant >= 0) {
    entiere.clear();
    for (int p = exposant; p >= 0; --p) entiere += chiffre(p);
  }
  for (int p = -1; p >= -decimales; --p) fraction += chiffres.empty() ? '0' : chiffre(p);
  std::string r = entiere;
  if (decimales > 0) r += "." + fraction;
  const bool zero = r.find_first_not_of("0.") == std::string::npos;
  if (nombre < 0 && !zero) r.insert(r.begin(), '-');
  return r;
}

std::string NombreGeneral(double nombre, int chiffres) {
  if (nombre == 0 || !std::isfinite(nombre)) return "0";
  char tampon[64];
  auto r = std::to_chars(tampon, tampon + sizeof tampon, nombre, std::chars_format::general, chiffres);
  std::string s(tampon, r.ptr);
  for (char& c : s)
    if (c == 'e') c = 'E';
  return s;
}

bool Valeur::estNumerique() const {
  switch (type()) {
    case TypeValeur::Nul:
    case TypeValeur::Erreur:
    case TypeValeur::Date:
      return false;
    case TypeValeur::Texte:
      return TexteNumerique(std::get<std::string>(v_));
    default:
      return true;
  }
}

bool Valeur::estDate() const {
  if (type() == TypeValeur::Date) return true;
  if (type() == TypeValeur::Texte) return TexteDate(std::get<std::string>(v_)).has_value();
  return false;
}

namespace {
std::string DeuxChiffres(int n) {
  std::string s = std::to_string(n);
  return s.size() < 2 ? "0" + s : s;
}
}  // namespace

std::string Valeur::texte() const {
  switch (type()) {
    case TypeValeur::Vide:
    case TypeValeur::Nul:
      return "";
    case TypeValeur::Erreur:
      return "Error " + std::to_string(std::get<Erreur>(v_).code);
    case TypeValeur::Entier:
      return std::to_string(std::get<int16_t>(v_));
    case TypeValeur::Long:
      return std::to_string(std::get<int32_t>(v_));
    case TypeValeur::Simple:
      return NombreGeneral(std::get<float>(v_), 7);
    case TypeValeur::Double:
      return NombreGeneral(std::get<double>(v_), 15);
    case TypeValeur::Monnaie: {
      const int64_t m = std::get<Monnaie>(v_).dixMilliemes;
      const uint64_t a = m < 0 ? 0 - static_cast<uint64_t>(m) : static_cast<uint64_t>(m);
      std::string s = std::to_string(a / 10000);
      std::string f = std::to_string(a % 10000 + 10000).substr(1);
      while (!f.empty() && f.back() == '0') f.pop_back();
      if (!f.empty()) s += "." + f;
      return m < 0 ? "-" + s : s;
    }
    case TypeValeur::Date: {
      const double serie = std::get<DateSerie>(v_).jours;
      const DateParties p = DateDecoupe(serie);
      const bool avecJour = serie >= 1 || serie < 0;
      const bool avecHeure = p.heure != 0 || p.minute != 0 || p.seconde != 0;
      std::string s;
      if (avecJour || !avecHeure)
        s = DeuxChiffres(p.jour) + "." + DeuxChiffres(p.mois) + "." + std::to_string(p.annee);
      if (avecHeure) {
        if (!s.empty()) s += " ";
        s += DeuxChiffres(p.heure) + ":" + DeuxChiffres(p.minute) + ":" + DeuxChiffres(p.seconde);
      }
      return s;
    }
    case TypeValeur::Booleen:
      return std::get<bool>(v_) ? "Vrai" : "Faux";
    case TypeValeur::Octet:
      return std::to_string(std::get<uint8_t>(v_));
    case TypeValeur::Texte:
      return std::get<std::string>(v_);
  }
  return "";
}

double Valeur::nombre() const {
  switch (type()) {
    case TypeValeur::Entier:
      return std::get<int16_t>(v_);
    case TypeValeur::Long:
      return std::get<int32_t>(v_);
    case TypeValeur::Simple:
      return std::get<float>(v_);
    case TypeValeur::Double:
      return std::get<double>(v_);
    case TypeValeur::Monnaie:
      return std::get<Monnaie>(v_).valeur();
    case TypeValeur::Date:
      return std::get<DateSerie>(v_).jours;
    case TypeValeur::Booleen:
      return std::get<bool>(v_) ? -1 : 0;
    case TypeValeur::Octet:
      return std::get<uint8_t>(v_);
    case TypeValeur::Texte: {
      const std::string& t = std::get<std::string>(v_);
      if (TexteNumerique(t)) return TexteNumeriqueLit(t);
      if (auto d = TexteDate(t)) return *d;
      return 0;
    }
    default:
      return 0;
  }
}

int16_t Valeur::entier() const { return EntierBorne<int16_t>(nombre()); }

int32_t Valeur::longue() const { return EntierBorne<int32_t>(nombre()); }

bool Valeur::booleen() const {
  if (type() == TypeValeur::Texte) {
    const std::string t = platform::ansi_upper(SansBlancs(std::get<std::string>(v_)));
    if (t == "VRAI" || t == "TRUE") return true;
    if (t == "FAUX" || t == "FALSE") return false;
  }
  return nombre() != 0;
}

const std::string& Valeur::texteBrut() const {
  static const std::string vide;
  return type() == TypeValeur::Texte ? std::get<std::string>(v_) : vide;
}

bool operator==(const Valeur& valeur, std::string_view texte) {
  switch (valeur.type()) {
    case TypeValeur::Vide:
      return texte.empty();
    case TypeValeur::Nul:
    case TypeValeur::Erreur:
      return false;
    case TypeValeur::Texte:
      return std::string_view(valeur.texteBrut()) == texte;
    case TypeValeur::Date:
    case TypeValeur::Booleen:
      return std::string_view(valeur.texte()) == texte;
    default:
      return TexteNumerique(texte) && valeur.nombre() == TexteNumeriqueLit(texte);
  }
}

bool operator==(const Valeur& valeur, const char* texte) { return valeur == std::string_view(texte); }

bool operator==(const Valeur& valeur, double nombre) {
  switch (valeur.type()) {
    case TypeValeur::Nul:
    case TypeValeur::Erreur:
      return false;
    case TypeValeur::Texte:
      return TexteNumerique(valeur.texteBrut()) && TexteNumeriqueLit(valeur.texteBrut()) == nombre;
    default:
      return valeur.nombre() == nombre;
  }
}

bool operator==(const Valeur& valeur, int nombre) { return valeur == static_cast<double>(nombre); }
