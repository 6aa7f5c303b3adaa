// The week of the schedule, the Windows version's name and the joined version number.
#include <gtest/gtest.h>

#include <string>

#include "machine_fixture.h"
#include "model/versionwindows.h"
#include "model/semaine.h"
#include "modules/miseajour.h"

namespace {

TEST(SemaineIso, FollowsTheIsoCalendarAcrossYearEnds) {
  struct Cas {
    int annee, mois, jour, semaine;
  } const cas[] = {
      {2026, 12, 15, 51}, {2026, 12, 31, 53},  // 2026 begins on a Thursday: 53 weeks
      {2027, 1, 1, 53},   {2027, 1, 4, 1},     // the first days of 2027 still belong to 2026's week 53
      {2024, 12, 30, 1},                       // a Monday in December already in next year's week 1
      {2021, 1, 3, 53},   {2008, 12, 29, 1},  {2005, 1, 1, 53}, {2010, 1, 3, 53}, {2009, 12, 31, 53},
      {2023, 1, 1, 52},   {2023, 1, 2, 1},    {2020, 2, 29, 9}, {2000, 3, 1, 9},  {2016, 12, 26, 52},
  };
  for (const Cas& c : cas)
    EXPECT_EQ(tavelo::SemaineIso(c.annee, c.mois, c.jour), c.semaine) << c.annee << "-" << c.mois << "-" << c.jour;
}

TEST_F(MachineTest, SemaineCouranteReadsTheMachinesDate) {
  env().set("QUELVO_DATE", "2026-12-31");
  EXPECT_EQ(tavelo::SemaineCourante(), 53);
  env().set("QUELVO_DATE", "2027-01-04");
  EXPECT_EQ(tavelo::SemaineCourante(), 1);
}

TEST_F(MachineTest, VersionWindowsNamesEveryKnownVersion) {
  struct Cas {
    const char* plateforme;
    const char* version;
    const char* nom;
  } const cas[] = {
      {"9x", "4.0", "95"},     {"9x", "4.10", "98"},   {"9x", "4.90", "Me"},   {"9x", "4.20", ""},
      {"nt", "3.51", "NT 3.51"}, {"nt", "4.0", "NT 4.0"}, {"nt", "5.0", "2000"}, {"nt", "5.1", "XP1"},
      {"nt", "5.2", "XP"},     {"nt", "6.0", "VISTA"}, {"nt", "6.1", "VISTA"}, {"nt", "10.0", ""},
  };
  for (const Cas& c : cas) {
    use_machine_ini(std::string("[system]\nplatform=") + c.plateforme + "\nversion=" + c.version +
                    "\nservicepack=Service Pack 3\n");
    std::string sp;
    EXPECT_EQ(tavelo::VersionWindows(&sp), c.nom) << c.plateforme << " " << c.version;
    EXPECT_EQ(sp, "Service Pack 3");
  }
}

TEST(VersionJointe, JoinsTheThreeNumbersAndKeepsTheSixteenBitRule) {
  EXPECT_EQ(tavelo::VersionJointe(4, 0, 12), 4012);
  EXPECT_EQ(tavelo::VersionJointe(4, 1, 0), 410);
  EXPECT_EQ(tavelo::VersionJointe(40, 10, 3), 32767);  // "40103" stops at the top
  EXPECT_EQ(tavelo::CommandeRemplacement(),
            "c:\\tavelo\\Revampo.exe \"c:\\tavelo\\import\\tavelo.exe\" \"c:\\tavelo\\tavelo.exe\"");
}

}  // namespace
