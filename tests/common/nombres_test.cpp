// Tokens and the number formatting and reading chain.
#include "ketrolib.h"

#include <gtest/gtest.h>

namespace {

TEST(JetonSuivant, CutsTabSeparatedTokens) {
  std::string t = "a\tb";
  EXPECT_EQ(JetonSuivant(t), "a");
  EXPECT_EQ(t, "b");
  EXPECT_EQ(JetonSuivant(t), "b");
  EXPECT_EQ(t, "");
  EXPECT_EQ(JetonSuivant(t), "");
}

TEST(JetonSuivant, SeparatorCases) {
  struct Cas {
    std::string texte;
    std::vector<Optionnel> separateurs;
    const char* jeton;
    const char* reste;
  };
  const Cas cas[] = {
      {"\"x y\"\tz", {}, "x y", "z"},
      {"\"\tz", {}, "\"", "z"},                     // one quote is no pair
      {"a;b,c", {",", ";"}, "a", "b,c"},             // the earliest separator wins
      {"xaby", {"ab", "a"}, "x", "y"},               // a tie goes to the first in the list
      {"xaby", {"a", "ab"}, "x", "by"},
      {"a\tb;c", {";", std::nullopt}, "a", "b;c"},   // an omitted separator is a tab
      {"abc", {","}, "abc", ""},
      {"a,b", {""}, "a,b", ""},
      {"a::b", {"::"}, "a", "b"},
      {"été\tprintemps", {}, "été", "printemps"},
  };
  for (const Cas& c : cas) {
    std::string t = c.texte;
    std::string jeton;
    switch (c.separateurs.size()) {
      case 0: jeton = JetonSuivant(t); break;
      case 1: jeton = JetonSuivant(t, c.separateurs[0]); break;
      default: jeton = JetonSuivant(t, c.separateurs[0], c.separateurs[1]); break;
    }
    EXPECT_EQ(jeton, c.jeton) << c.texte;
    EXPECT_EQ(t, c.reste) << c.texte;
  }
}

TEST(NombreFormate, Table) {
  struct Cas {
    Valeur valeur;
    Optionnel largeur;
    const char* attendu;
  };
  const Cas cas[] = {
      {Valeur(1234567), std::nullopt, "1'234'567"},
      {Valeur(-1234), std::nullopt, "-1'234"},
      {Valeur(0.5), Valeur("%5"), "  50%"},
      {Valeur(1234.567), Valeur(10.2), "  1'234.57"},
      {Valeur(123456), Valeur(4), "####"},
      {Valeur(0), Valeur(-6), "      "},
      {Valeur(999), std::nullopt, "999"},
      {Valeur(1000), std::nullopt, "1'000"},
      {Valeur(1234567890123.0), std::nullopt, "1'234'567'890'123"},
      {Valeur(2.5), std::nullopt, "3"},
      {Valeur(-2.5), std::nullopt, "-3"},
      {Valeur(0.125), Valeur(5.2), " 0.13"},
      {Valeur(1234), Valeur(100), "1'234"},        // a width above 80 is no width
      {Valeur(1234), Valeur("x"), "1'234"},
      {Valeur(1234), Valeur(3), "###"},
      {Valeur(1234), Valeur(1), "1'234"},          // no "#" for a width of 1
      {Valeur(1234), Valeur(-8), "   1'234"},
      {Valeur(0.123), Valeur("%8.1"), "   12.3%"},
      {Valeur(123.45), Valeur("%"), "12345%"},     // no groups in percent mode
      {Valeur(Monnaie::de(1234.5)), Valeur(10.2), "  1'234.50"},
      {Valeur("1'234"), std::nullopt, "1'234"},
      {Valeur("12-"), std::nullopt, "-12"},
      {Valeur("abc"), Valeur(5), "abc  "},
      {Valeur("abc"), Valeur(-5), "  abc"},
      {Valeur(), std::nullopt, "0"},
      {Valeur(true), std::nullopt, "-1"},
      {Valeur(int16_t{0}), Valeur(3), "  0"},
  };
  for (const Cas& c : cas)
    EXPECT_EQ(NombreFormate(c.valeur, c.largeur), c.attendu)
        << c.valeur.texte() << " / " << (c.largeur ? c.largeur->texte() : "-");
}

TEST(TexteAjuste, Table) {
  struct Cas {
    const char* texte;
    int32_t largeur;
    const char* attendu;
  };
  const Cas cas[] = {
      {" abc ", 0, " abc "},   {"abc  ", 5, "abc  "},   {"abc", 5, "abc  "},  {"  abc", -5, "  abc"},
      {"abcdef", 3, "abc"},    {"abcdef", -3, "abc"},   {"12345", 3, "###"},  {"12345", -3, "###"},
      {"éèàü", 2, "éè"},       {"é", -3, "  é"},
  };
  for (const Cas& c : cas) EXPECT_EQ(TexteAjuste(c.texte, c.largeur), c.attendu) << c.texte << " " << c.largeur;
}

TEST(TexteNombre, Table) {
  struct Cas {
    Valeur valeur;
    double attendu;
  };
  const Cas cas[] = {
      {Valeur("12-"), -12},     {Valeur("12}"), -120},    {Valeur("12R"), -129},  {Valeur("12J"), -121},
      {Valeur("50%"), 0.5},     {Valeur("1'234"), 1234},  {Valeur(""), 0},        {Valeur("?"), 0},
      {Valeur(" 1,234.5 "), 1234.5}, {Valeur("12+"), 12}, {Valeur("2+3*4*5"), 100}, {Valeur("abc"), 0},
      {Valeur("007"), 7},       {Valeur(7), 7},           {Valeur(true), -1},     {Valeur(Nul{}), 0},
      {Valeur(DateSerie{45000}), 45000}, {Valeur("14.12.2024"), 45640}, {Valeur("10/0%"), 0.1},
  };
  for (const Cas& c : cas) EXPECT_DOUBLE_EQ(TexteNombre(c.valeur), c.attendu) << c.valeur.texte();
}

TEST(NombreTexte, Table) {
  struct Cas {
    Valeur valeur;
    const char* attendu;
  };
  const Cas cas[] = {
      {Valeur("+0012.500+"), "12.5"}, {Valeur("000"), "0"},  {Valeur(".5"), "0.5"},  {Valeur("10"), "10"},
      {Valeur("1.000"), "1"},         {Valeur(2.5), "2.5"},  {Valeur(100), "100"},   {Valeur(""), "0"},
      {Valeur(1.0 / 3), "0.3333333333"},
  };
  for (const Cas& c : cas) EXPECT_EQ(NombreTexte(c.valeur), c.attendu) << c.valeur.texte();
}

TEST(ValeurTexte, Table) {
  struct Cas {
    Valeur valeur;
    const char* attendu;
  };
  const Cas cas[] = {
      {Valeur(), "-"},
      {Valeur(Nul{}), "#"},
      {Valeur(int16_t{-5}), "-5"},
      {Valeur(70000), "70000"},
      {Valeur(1.25), "1.25"},
      {Valeur(0.0), "0"},
      {Valeur(Monnaie::de(12.5)), "12.5"},
      {Valeur(DateSerie{45640}), "14.12.24"},
      {Valeur(DateSerie{*JourSerie(2005, 3, 5)}), "5.3.05"},
      {Valeur(true), "VRAI"},
      {Valeur(false), "FAUX"},
      {Valeur(uint8_t{3}), ""},
      {Valeur(Erreur{5}), ""},
      {Valeur("  abc  "), "abc"},
      {Valeur("1.50"), "1.5"},
      {Valeur("14.12.2024"), "14.12.24"},
  };
  for (const Cas& c : cas) EXPECT_EQ(ValeurTexte(c.valeur), c.attendu) << c.valeur.texte();
}

TEST(ExpressionCalcule, Table) {
  struct Cas {
    const char* texte;
    std::optional<double> nombre;  // nothing: the text comes back unchanged
  };
  const Cas cas[] = {
      {"12*3-4+0", 32}, {"2+3*4*5", 100}, {"10/0", 10},  {"-5+2", -3},      {"3.5*2*1", 7},
      // Three digit groups read as day, month and year before any arithmetic, but only
      // when they are separated as a date's are.
      {"2+3*4", 20}, {"12*3-4", 32}, {"3.5*2", 7}, {"12-3-4", *JourSerie(2004, 3, 12)},
      {"5--3", 8},     {"14.12.2024", 45640},          {"1.2.3+4", std::nullopt}, {"1.2.3.4", std::nullopt},
      {"1 + 2", std::nullopt},         {"abc", std::nullopt},             {"12*", std::nullopt},
      {"", std::nullopt},
  };
  for (const Cas& c : cas) {
    const Valeur r = ExpressionCalcule(Valeur(c.texte));
    if (c.nombre) {
      ASSERT_EQ(r.type(), TypeValeur::Double) << c.texte;
      EXPECT_DOUBLE_EQ(r.nombre(), *c.nombre) << c.texte;
    } else {
      ASSERT_TRUE(r.estTexte()) << c.texte;
      EXPECT_EQ(r.texteBrut(), c.texte);
    }
  }
  const Valeur nombre = ExpressionCalcule(Valeur(int16_t{5}));
  EXPECT_EQ(nombre.type(), TypeValeur::Entier);
}

TEST(DateLit, Table) {
  struct Cas {
    const char* texte;
    double attendu;
  };
  const Cas cas[] = {
      {"", 0},                 {"   ", 0},             {"14.12.2024", 45640},  {"14/12/2024", 45640},
      {"14.12.24", 45640},     {"1.1.1900", 2},        {"31.12.1899", 1},      {"14 12 2024", 45640},
      {"32.1.2024", 0},        {"1.13.2024", 0},       {"0.1.2024", 0},        {"31.2.2024", 45353},
      {"14,12,2024 ", 45640},  {"1.2.2024 x", 0},      {"99999999999.1.2020", 0},
      {"2+3*4", 0},            {"12*3-4", 0},          {"14.12+2024", 0},      {"14-12-2024", 45640},
  };
  for (const Cas& c : cas) EXPECT_DOUBLE_EQ(DateLit(c.texte), c.attendu) << c.texte;
}

}  // namespace
