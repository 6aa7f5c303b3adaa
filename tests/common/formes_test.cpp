// Window placement and list search.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include <forms/forms.h>
#include <nlohmann/json.hpp>

#include "ketrolib.h"
#include "machine_fixture.h"
#include "transcript.h"

namespace {

TEST(FormeCentre, QuarterAcrossAndTheGivenShareDown) {
  struct Cas {
    int largeur, hauteur, diviseur, gauche, haut;
  };
  // Without a renderer the screen is 1024 x 768 pixels of 15 twips.
  const Cas cas[] = {{7455, 4320, 3, 1976, 2400}, {7455, 4320, 4, 1976, 1800}, {15360, 11520, 3, 0, 0},
                     {16000, 12000, 3, -160, -160}, {7965, 6060, 3, 1849, 1820}};
  for (const Cas& k : cas) {
    forms::Form f("F");
    f.move(0, 0, k.largeur, k.hauteur);
    FormeCentre(f, k.diviseur);
    EXPECT_EQ(f.left(), k.gauche) << k.largeur;
    EXPECT_EQ(f.top(), k.haut) << k.hauteur << " / " << k.diviseur;
  }
}

class ListeCherche_ : public ::testing::Test {
 protected:
  ListeCherche_() : f("F"), l(f.add(forms::Kind::ListBox, "l")) {
    int data = 10;
    for (const char* e : {"C:", "bak", "Été", "tmp", "tmpx"}) {
      int i = l.add_item(e);
      l.set_item_data(i, data);
      data += 10;
    }
  }
  forms::Form f;
  forms::Control& l;
};

TEST_F(ListeCherche_, TextsNumbersAndOperators) {
  struct Cas {
    Valeur valeur;
    Optionnel op;
    int attendu;
  };
  const Cas cas[] = {
      {"c:", std::nullopt, 0},  {"TMP", std::nullopt, 3},    {"tm*", std::nullopt, 3}, {"ÉTÉ", std::nullopt, 2},
      {"été*", std::nullopt, 2}, {"tmp ", std::nullopt, -1}, {"", std::nullopt, -1},   {Valeur(), std::nullopt, -1},
      {Nul{}, std::nullopt, -1}, {"zzz", std::nullopt, -1},  {"bak", Valeur("<"), 0},  {"bak", Valeur(">"), -1},
      {"BAK", Valeur(">="), 1},  {"tmp", Valeur("<="), 2},  {"tmp", Valeur("!"), 3},  {int32_t(30), std::nullopt, 2},
      {int32_t(30), Valeur(">"), 3}, {int32_t(30), Valeur("<"), 0}, {2.5, Valeur(">="), 0}, {int32_t(35), std::nullopt, -1},
  };
  for (const Cas& k : cas) EXPECT_EQ(ListeCherche(l, k.valeur, k.op), k.attendu) << k.valeur.texte();
}

TEST(ListeCherche, AControlThatIsNotAListShowsItsTypeAndFindsNothing) {
  ThrowAwayMachine machine;
  const std::filesystem::path transcript = machine.folder() / "transcript.jsonl";
  machine.env().set("QUELVO_UI", "headless");
  machine.env().set("QUELVO_TRANSCRIPT", transcript.string());
  forms::Form f("F");
  forms::Control& bouton = f.add(forms::Kind::CommandButton, "b");
  forms::Control& etiquette = f.add(forms::Kind::Label, "e");
  char prog[] = "formes";
  char* argv[] = {prog, nullptr};
  forms::Run(1, argv, [&] {
    EXPECT_EQ(ListeCherche(bouton, "x"), -1);
    EXPECT_EQ(ListeCherche(etiquette, "x"), -1);
    EXPECT_EQ(ListeCherche(etiquette, ""), -1);  // an empty value is refused before the control is looked at
  });
  const std::vector<nlohmann::json> boites = transcript_events(transcript, "msgbox");
  ASSERT_EQ(boites.size(), 2u);
  EXPECT_EQ(boites[0]["text"], "Je ne peux pas faire de recherche dans un objet CommandButton !");
  EXPECT_EQ(boites[1]["text"], "Je ne peux pas faire de recherche dans un objet Label !");
  EXPECT_EQ(boites[0]["title"], "Erreur ListeCherche");
  EXPECT_EQ(boites[0]["icon"], "critical");
}

}  // namespace
