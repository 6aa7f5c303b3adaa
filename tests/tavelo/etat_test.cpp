// The assistant's settings file and its counters.
#include <optional>

#include "banc.h"

namespace {

using banc::Fenetre;

TEST_F(Fenetre, CountersRiseByOneAndStayDecimalNumbers) {
  struct Cas {
    std::optional<std::string> avant;  // nullopt: absent
    const char* apres;
  };
  const Cas cas[] = {
      {std::nullopt, "1"}, {"", "1"},      {"0", "1"},          {"41", "42"},     {"2.5", "4"},
      {"-2.5", "-2"},      {"abc", "1"},   {"32767", "32767"},  {"99999", "32767"}, {"-40000", "-32767"},
      {" 7 ", "8"},        {"&H10", "17"},
  };
  int i = 0;
  for (const Cas& k : cas) {
    const std::string cle = "Compte" + std::to_string(++i);
    if (k.avant) tavelo::EtatEcrit(cle, *k.avant);
    tavelo::CompteurIncremente(cle);
    EXPECT_EQ(tavelo::EtatLit(cle), k.apres) << k.avant.value_or("(absent)");
  }
  // Keys compare without regard to case.
  tavelo::EtatEcrit("cask", "5");
  tavelo::CompteurIncremente("CASK");
  EXPECT_EQ(tavelo::EtatLit("Cask"), "6");
  EXPECT_NE(read(C("tavelo/tavelo.ini")).find("[TAVELO]"), std::string::npos);
}

TEST_F(Fenetre, RegistryCountersRiseTheSameWay) {
  const auto lu = [] { return RegistreLit(platform::RegRoot::LocalMachine, tavelo::kCleQuelvo, "Clean").texte(); };
  EXPECT_EQ(lu(), "");
  tavelo::CompteurRegistreIncremente(tavelo::kCleQuelvo, "Clean");
  EXPECT_EQ(lu(), "1");
  tavelo::CompteurRegistreIncremente(tavelo::kCleQuelvo, "Clean");
  EXPECT_EQ(lu(), "2");
  RegistreEcrit(platform::RegRoot::LocalMachine, tavelo::kCleQuelvo, "Clean", "32767");
  tavelo::CompteurRegistreIncremente(tavelo::kCleQuelvo, "Clean");
  EXPECT_EQ(lu(), "32767");
}

TEST(Serveurs, HostNamesOfTheBuildsAddresses) {
  ThrowAwayMachine machine;
  EXPECT_EQ(tavelo::ServeurHote("help"), "www.quelvo.ch");
  EXPECT_EQ(tavelo::ServeurAdresse("help", "/v4/wizard/20.htm"), "http://www.quelvo.ch/v4/wizard/20.htm");
}

}  // namespace
