#include "valeur.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace {

DateSerie Jour(int annee, int mois, int jour, int heure = 0, int minute = 0) {
  return DateSerie{*JourSerie(annee, mois, jour) + (heure * 60 + minute) / 1440.0};
}

TEST(ValeurEntier, RoundsHalfAwayFromZeroAndSaturates) {
  struct Cas {
    Valeur valeur;
    int16_t attendu;
  };
  const Cas cas[] = {
      {Valeur("32767"), 32767},   {Valeur("40000"), 32767},  {Valeur("-40000"), -32768},
      {Valeur(1e10), 32767},      {Valeur(2.5), 3},          {Valeur(-2.5), -3},
      {Valeur(2.4), 2},           {Valeur("12.5"), 13},      {Valeur("abc"), 0},
      {Valeur(), 0},              {Valeur(Nul{}), 0},        {Valeur(true), -1},
      {Valeur(int16_t{-7}), -7},  {Valeur(" 42 "), 42},      {Valeur(uint8_t{200}), 200},
  };
  for (const Cas& c : cas) EXPECT_EQ(c.valeur.entier(), c.attendu) << c.valeur.texte();
  EXPECT_EQ(Valeur(3e9).longue(), std::numeric_limits<int32_t>::max());
  EXPECT_EQ(Valeur("-3e9").longue(), std::numeric_limits<int32_t>::min());
}

TEST(ValeurTexte, TextFormOfEachKind) {
  struct Cas {
    Valeur valeur;
    const char* attendu;
  };
  const Cas cas[] = {
      {Valeur(int16_t{-12}), "-12"},
      {Valeur(70000), "70000"},
      {Valeur(1.5), "1.5"},
      {Valeur(0.1 + 0.2), "0.3"},
      {Valeur(1e20), "1E+20"},
      {Valeur(0.1f), "0.1"},
      {Valeur(Monnaie::de(-12.3456)), "-12.3456"},
      {Valeur(Monnaie::de(12.5)), "12.5"},
      {Valeur(Jour(2024, 12, 14)), "14.12.2024"},
      {Valeur(Jour(2024, 12, 14, 15, 53)), "14.12.2024 15:53:00"},
      {Valeur(true), "Vrai"},
      {Valeur(), ""},
      {Valeur(Nul{}), ""},
      {Valeur(uint8_t{7}), "7"},
      {Valeur("texte"), "texte"},
  };
  for (const Cas& c : cas) EXPECT_EQ(c.valeur.texte(), c.attendu);
}

TEST(ValeurGenre, NumericAndDateTests) {
  struct Cas {
    Valeur valeur;
    bool numerique;
    bool date;
  };
  const Cas cas[] = {
      {Valeur("12"), true, false},         {Valeur(" 12 "), true, false},
      {Valeur("-1.5"), true, false},       {Valeur("1e3"), true, false},
      {Valeur("&H1F"), true, false},       {Valeur("abc"), false, false},
      {Valeur(""), false, false},          {Valeur("1.2.3"), false, true},
      {Valeur("14.12.2024"), false, true}, {Valeur("31.2.2024"), false, false},
      {Valeur("14.12.2024 15:53"), false, true}, {Valeur("2024-12-14"), false, true},
      {Valeur("12:30"), false, true},      {Valeur("5-3"), false, false},
      {Valeur("1.5.2024x"), false, false}, {Valeur(), true, false},
      {Valeur(Nul{}), false, false},       {Valeur(Jour(2000, 1, 1)), false, true},
      {Valeur(true), true, false},         {Valeur("12-"), true, false},
      {Valeur("1'234.5"), true, false},    {Valeur("'12"), false, false},
      {Valeur("-12-"), false, false},
  };
  for (const Cas& c : cas) {
    EXPECT_EQ(c.valeur.estNumerique(), c.numerique) << c.valeur.texte();
    EXPECT_EQ(c.valeur.estDate(), c.date) << c.valeur.texte();
  }
  EXPECT_DOUBLE_EQ(TexteNumeriqueLit("&H1F"), 31);
  EXPECT_DOUBLE_EQ(TexteNumeriqueLit(" -.5 "), -0.5);
  EXPECT_DOUBLE_EQ(TexteNumeriqueLit("1'234-"), -1234);
}

TEST(ValeurLarge, WideWholeNumbersBecomeLongOrDouble) {
  EXPECT_EQ(Valeur(size_t{12}).type(), TypeValeur::Long);
  EXPECT_EQ(Valeur(5000000000LL).type(), TypeValeur::Double);
  EXPECT_EQ(Valeur(5000000000LL).texte(), "5000000000");
  EXPECT_EQ(Valeur(-7L).type(), TypeValeur::Long);
  EXPECT_EQ(Valeur(4000000000u).type(), TypeValeur::Double);
}

TEST(ValeurComparaison, NoValueEqualsEmptyTextAndZero) {
  EXPECT_TRUE(Valeur() == "");
  EXPECT_TRUE(Valeur() == 0);
  EXPECT_FALSE(Valeur() == "x");
  EXPECT_TRUE(Valeur(5) == "5");
  EXPECT_TRUE(Valeur("5") == 5);
  EXPECT_FALSE(Valeur("abc") == 0);
  EXPECT_FALSE(Valeur(Nul{}) == "");
}

TEST(ValeurComparaison, TextsTruthValuesAndDatesCompareByTheirText) {
  EXPECT_TRUE(Valeur("abc") == "abc");
  EXPECT_FALSE(Valeur("abc") == "abd");
  EXPECT_TRUE(Valeur(std::string("é")) == std::string_view("é"));
  EXPECT_TRUE(Valeur(true) == Valeur(true).texte().c_str());
  EXPECT_FALSE(Valeur(false) == Valeur(true).texte().c_str());
}

TEST(ValeurDates, SerialNumbersFollowTheSystemsCalendar) {
  EXPECT_EQ(*JourSerie(1899, 12, 30), 0);
  EXPECT_EQ(*JourSerie(1900, 1, 1), 2);
  EXPECT_EQ(*JourSerie(2024, 12, 14), 45640);
  EXPECT_EQ(*JourSerie(24, 12, 14), 45640);             // two-digit year
  EXPECT_EQ(*JourSerie(2024, 2, 31), *JourSerie(2024, 3, 2));  // days carry over
  EXPECT_EQ(*JourSerie(2024, 13, 1), *JourSerie(2025, 1, 1));
  EXPECT_FALSE(JourSerie(10000, 1, 1).has_value());
  const DateParties p = DateDecoupe(45640 + (15 * 60 + 53) / 1440.0);
  EXPECT_EQ(p.annee, 2024);
  EXPECT_EQ(p.mois, 12);
  EXPECT_EQ(p.jour, 14);
  EXPECT_EQ(p.heure, 15);
  EXPECT_EQ(p.minute, 53);
  EXPECT_EQ(*TexteDate("14.12.24"), 45640);
  EXPECT_EQ(*TexteDate("14/12/2024"), 45640);
}

TEST(ValeurDecimales, RoundsHalfAwayFromZero) {
  struct Cas {
    double nombre;
    int decimales;
    const char* attendu;
  };
  const Cas cas[] = {
      {0.125, 2, "0.13"},     {1.005, 2, "1.01"},    {-0.001, 2, "0.00"},  {999.999, 2, "1000.00"},
      {0, 3, "0.000"},        {1234.5, 0, "1235"},   {2.5, 0, "3"},        {-2.5, 0, "-3"},
      {0.0005, 3, "0.001"},   {123, 0, "123"},       {1e-20, 2, "0.00"},   {1234.567, 2, "1234.57"},
      {0.3333333333333, 10, "0.3333333333"},          {1e17, 0, "100000000000000000"},
  };
  for (const Cas& c : cas) EXPECT_EQ(NombreDecimales(c.nombre, c.decimales), c.attendu) << c.nombre;
}

}  // namespace
