// Quitting: the weekly rotation of Proposition on an automatic start, and the ways to quit.
#include <optional>

#include "banc.h"
#include "cas.h"

namespace {

using banc::Fenetre;
using banc::journal;

struct CasProposition {
  const char* commande;
  std::optional<std::string> proposition;  // nullopt: no key at all
  const char* ecrite;                      // what the file holds afterwards ("unknown": still absent)
};
const CasProposition kPropositions[] = {
    {"/AUTO", "12", "1"},
    {"/AUTO", "1", "2"},
    {"/AUTO", "5", "6"},
    {"/AUTO", std::nullopt, "2"},  // absent counts as 1, the module proposed
    {"/AUTO", "", "2"},
    {"/AUTO", "intro", "2"},
    {"/AUTO", "vista", "2"},
    {"/auto", "3", "4"},
    {"/Auto /x", "3", "4"},
    {"/AUTOMATIQUE", "11", "12"},
    {" /AUTO", "3", "3"},  // not at the very start: a manual run
    {"-AUTO", "3", "3"},
    {"", "5", "5"},
    {"", std::nullopt, "unknown"},
    // Hand-edited values: the 16-bit rule, and whatever is then not a module counts as 1.
    {"/AUTO", "7.6", "9"},
    {"/AUTO", "2.5", "4"},
    {"/AUTO", "abc", "2"},
    {"/AUTO", "0", "2"},
    {"/AUTO", "13", "2"},
    {"/AUTO", "-4", "2"},
    {"/AUTO", "99999", "2"},
    {"/AUTO", " 8 ", "9"},
};

// "/AUTO, Proposition blank 8 blank": where the command's blanks and signs are, and the key's.
void PrintTo(const CasProposition& k, std::ostream* os) {
  *os << cas::Texte(k.commande) << (k.proposition ? ", Proposition " + cas::Texte(*k.proposition) : ", no Proposition");
}

class FenetreProposition : public Fenetre, public ::testing::WithParamInterface<CasProposition> {};

TEST_P(FenetreProposition, QuittingMovesTheProposalOnOnlyForAnAutomaticStart) {
  const CasProposition& k = GetParam();
  if (k.proposition) tavelo::EtatEcrit("Proposition", *k.proposition);
  f().CodeModule = "7";  // the page on screen has no say
  const bool fin = Lance([&] { f()["Quitter"].user_click(); }, k.commande);
  EXPECT_TRUE(fin) << k.commande;
  EXPECT_FALSE(f().loaded()) << k.commande;
  EXPECT_EQ(tavelo::EtatLit("Proposition"), k.ecrite)
      << "'" << k.commande << "' with " << k.proposition.value_or("(absent)");
}

INSTANTIATE_TEST_SUITE_P(Cas, FenetreProposition, ::testing::ValuesIn(kPropositions),
                         cas::Nommes(kPropositions));

TEST_F(Fenetre, AManualRunLeavesTheSettingsFileAsItWas) {
  tavelo::EtatEcrit("Proposition", "5");
  const std::string avant = read(C("tavelo/tavelo.ini"));
  ASSERT_FALSE(avant.empty());
  EXPECT_TRUE(Lance([&] { f()["Quitter"].user_click(); }));
  EXPECT_EQ(read(C("tavelo/tavelo.ini")), avant);
}

struct CasFin {
  const char* nom;
  std::function<void(tavelo::FMain&)> action;
};
const CasFin kFins[] = {
    {"Escape", [](tavelo::FMain& f) { f.user_key_escape(); }},
    {"Autoquit", [](tavelo::FMain& f) {
       f["Autoquit"].set_enabled(true);
       f["Autoquit"].fire_timer();
     }},
};

void PrintTo(const CasFin& k, std::ostream* os) { *os << k.nom; }

class FenetreFin : public Fenetre, public ::testing::WithParamInterface<CasFin> {};

TEST_P(FenetreFin, EscapeAndTheTimerQuitAsQuitterDoes) {
  const CasFin& k = GetParam();
  tavelo::EtatEcrit("Proposition", "3");
  bool apres = false;  // nothing of the caller runs after the end
  const bool fin = Lance(
      [&] {
        f()["Command1"].user_click();
        k.action(f());
        apres = true;
      },
      "/AUTO");
  EXPECT_TRUE(fin) << k.nom;
  EXPECT_FALSE(apres) << k.nom;
  EXPECT_EQ(tavelo::EtatLit("Proposition"), "4") << k.nom;
}

INSTANTIATE_TEST_SUITE_P(Cas, FenetreFin, ::testing::ValuesIn(kFins), cas::Nommes(kFins));

TEST_F(Fenetre, TheTimerDoesNothingWhileDisabled) {
  tavelo::EtatEcrit("Proposition", "3");
  EXPECT_FALSE(Lance([&] { f()["Autoquit"].fire_timer(); }, "/AUTO"));
  EXPECT_EQ(tavelo::EtatLit("Proposition"), "3");
}

TEST(DemarrageAuto, OnlyAtTheVeryStartInAnyCase) {
  struct Cas {
    const char* commande;
    bool automatique;
  };
  const Cas cas[] = {{"/AUTO", true},  {"/auto", true}, {"/aUtO", true}, {"/AUTOx", true}, {" /AUTO", false},
                     {"-AUTO", false}, {"", false},     {"/AUT", false}, {"x/AUTO", false}};
  for (const Cas& k : cas) EXPECT_EQ(tavelo::DemarrageAuto(k.commande), k.automatique) << k.commande;
}

}  // namespace
