// Line breaks, tabulations and the other small text helpers beside the file procedures.
#include "ketrolib.h"

#include <gtest/gtest.h>

namespace {

TEST(SautsLigne, CountIsClampedBetweenOneAndHundred) {
  struct Cas {
    Optionnel nombre;
    size_t paires;
  };
  const Cas cas[] = {
      {std::nullopt, 1}, {Valeur(0), 1},   {Valeur(-3), 1},   {Valeur("abc"), 1}, {Valeur(3), 3},
      {Valeur(250), 100}, {Valeur("5"), 5}, {Valeur(2.6), 3}, {Valeur(), 1},
  };
  for (const Cas& c : cas) {
    std::string attendu;
    for (size_t i = 0; i < c.paires; ++i) attendu += "\r\n";
    EXPECT_EQ(SautsLigne(c.nombre), attendu) << (c.nombre ? c.nombre->texte() : "omis");
  }
  EXPECT_EQ(SautLigne(), "\r\n");
}

TEST(Tabulations, CountHasNoUpperLimit) {
  EXPECT_EQ(Tabulations(), "\t");
  EXPECT_EQ(Tabulations(Valeur(0)), "\t");
  EXPECT_EQ(Tabulations(Valeur("x")), "\t");
  EXPECT_EQ(Tabulations(Valeur(3)), "\t\t\t");
  EXPECT_EQ(Tabulations(Valeur(500)), std::string(500, '\t'));
}

TEST(FichierNom, Table) {
  struct Cas {
    const char* chemin;
    const char* nom;
  };
  const Cas cas[] = {
      {"c:\\tavelo\\import\\clean.exe", "clean.exe"}, {"clean.exe", "clean.exe"}, {"c:clean.exe", "clean.exe"},
      {"", ""}, {"c:\\tavelo\\", ""}, {"\\\\serveur\\partage\\é.txt", "é.txt"},
  };
  for (const Cas& c : cas) EXPECT_EQ(FichierNom(c.chemin), c.nom) << c.chemin;
}

TEST(EstTexte, OnlyTexts) {
  EXPECT_TRUE(EstTexte(Valeur("")));
  EXPECT_TRUE(EstTexte(Valeur("12")));
  EXPECT_FALSE(EstTexte(Valeur(12)));
  EXPECT_FALSE(EstTexte(Valeur()));
}

}  // namespace
