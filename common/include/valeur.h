#pragma once
// The dynamic value of the suite's procedures: what an argument or a result holds when
// it may be a text, a number of one of several kinds, a date, a truth value, or nothing.
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <string_view>
#include <variant>

struct Vide {};  // no value (also what a registry read gives when nothing is there)
struct Nul {};
struct Erreur {
  int32_t code = 0;
};
// Currency: a whole number of ten-thousandths.
struct Monnaie {
  int64_t dixMilliemes = 0;
  static Monnaie de(double montant);
  double valeur() const { return static_cast<double>(dixMilliemes) / 10000.0; }
};
// A date as a serial day number: 0 is 30 December 1899, the fraction is the time of day.
struct DateSerie {
  double jours = 0;
};

// Same order as the alternatives of Valeur.
enum class TypeValeur { Vide, Nul, Erreur, Entier, Long, Simple, Double, Monnaie, Date, Booleen, Octet, Texte };

class Valeur {
 public:
  using Variante = std::variant<Vide, Nul, Erreur, int16_t, int32_t, float, double, Monnaie, DateSerie, bool,
                                uint8_t, std::string>;

  Valeur() = default;
  Valeur(Vide) {}
  Valeur(Nul v) : v_(v) {}
  Valeur(Erreur v) : v_(v) {}
  Valeur(int16_t v) : v_(v) {}
  Valeur(int32_t v) : v_(v) {}
  Valeur(float v) : v_(v) {}
  Valeur(double v) : v_(v) {}
  Valeur(Monnaie v) : v_(v) {}
  Valeur(DateSerie v) : v_(v) {}
  Valeur(bool v) : v_(v) {}
  Valeur(uint8_t v) : v_(v) {}
  // Wider whole numbers (sizes, byte totals) are a Long when they fit, else a Double.
  Valeur(unsigned int v) : v_(Large(v)) {}
  Valeur(long v) : v_(Large(v)) {}
  Valeur(unsigned long v) : v_(Large(v)) {}
  Valeur(long long v) : v_(Large(v)) {}
  Valeur(unsigned long long v) : v_(Large(v)) {}
  Valeur(std::string v) : v_(std::move(v)) {}
  Valeur(std::string_view v) : v_(std::string(v)) {}
  Valeur(const char* v) : v_(std::string(v)) {}

  TypeValeur type() const { return static_cast<TypeValeur>(v_.index()); }
  const Variante& variante() const { return v_; }

  bool estVide() const { return type() == TypeValeur::Vide; }
  bool estNul() const { return type() == TypeValeur::Nul; }
  bool estTexte() const { return type() == TypeValeur::Texte; }
  // Numbers, truth values, bytes, no value, and texts that read as a number.
  bool estNumerique() const;
  // Dates, and texts that read as a date in the system's date order.
  bool estDate() const;

  // The text form of the value: plain decimal for whole numbers, up to 15 significant
  // digits for a double (7 for a single) with "." as decimal mark, "dd.mm.yyyy" (and
  // " hh:mm:ss" when there is a time) for a date, "Vrai"/"Faux"; "" for no value and null.
  std::string texte() const;
  // The value as a real: a text reads as a number or a date, anything else gives 0.
  double nombre() const;
  // 16-bit whole number. A value that is not whole is rounded half away from zero; a
  // value beyond the range saturates at -32768 or 32767 instead of wrapping, so a
  // counter that reaches the top stays there and its stored text stays a decimal number.
  // Anything that does not read as a number gives 0.
  int16_t entier() const;
  // 32-bit whole number, with the same rule.
  int32_t longue() const;
  // Truth value: a number other than 0, or a text "Vrai"/"True" (any case) or a number other than 0.
  bool booleen() const;
  // Text of the value when it is a text, else "".
  const std::string& texteBrut() const;

 private:
  template <class T>
  static Variante Large(T v) {
    if (std::in_range<int32_t>(v)) return static_cast<int32_t>(v);
    return static_cast<double>(v);
  }
  Variante v_;
};

// A value equals a text when its text form is that text; no value equals "".
bool operator==(const Valeur& valeur, std::string_view texte);
bool operator==(const Valeur& valeur, const char* texte);
// A value equals a number when it reads as that number; no value equals 0.
bool operator==(const Valeur& valeur, double nombre);
bool operator==(const Valeur& valeur, int nombre);

// Helpers of the conversions, shared by the library.

// A text that reads as a number: blanks around, a sign before or after, digits with at
// most one "." ("'" may group the whole digits), an optional exponent; or "&H" / "&O"
// followed by hexadecimal / octal digits.
bool TexteNumerique(std::string_view texte);
// The number a numeric text stands for (0 when it is not numeric).
double TexteNumeriqueLit(std::string_view texte);
// Reads a date the way the system does with its date order (day, month, year; separators
// ".", "/" or "-"; year of 4 digits first gives year, month, day), optionally followed
// by a time hh:mm[:ss], or a time alone. A year of one or two digits falls in 1930..2029;
// day and month alone take the current year. Nothing when the text is not such a date.
std::optional<double> TexteDate(std::string_view texte);
// The serial day number of a day, month and year, carrying over months and days beyond
// their range as the system does (31.2. is the 2 or 3 March); nothing outside the years 100..9999.
std::optional<double> JourSerie(int32_t annee, int32_t mois, int32_t jour);
struct DateParties {
  int annee = 1899, mois = 12, jour = 30, heure = 0, minute = 0, seconde = 0;
};
DateParties DateDecoupe(double serie);
// The number with exactly `decimales` decimals (at most 15 significant digits are taken
// from it first), rounded half away from zero, "." as decimal mark; no "-" when the
// rounded number is 0.
std::string NombreDecimales(double nombre, int decimales);
// General number text: up to `chiffres` significant digits, no trailing zeros, "E+nn"
// beyond the fifteen-digit range.
std::string NombreGeneral(double nombre, int chiffres = 15);
