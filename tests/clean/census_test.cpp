// The census: what it lists, what it empties, what it never touches, and how it ends.
#include <algorithm>
#include <cctype>
#include <set>

#include "banc.h"

namespace {

using banc::journal;

class Recensement : public banc::Machine {
 protected:
  std::set<std::string> Listes() {
    auto l = Liste();
    return {l.begin(), l.end()};
  }
  bool Existe(const std::string& relatif) { return banc::fs::exists(banc::fs::symlink_status(C(relatif))); }
};

TEST_F(Recensement, ListsBySelectedExtensionWithTheNameRules) {
  Extensions({"tmp", "-log"});
  struct Cas {
    const char* nom;
    bool liste;
  } cas[] = {
      {"report.TMP", true},    {"tmp", false},           {"a.b.tmp", true},       {"x.atmp", false},
      {"hpqgends.tmp", false}, {"hpqgnds2.tmp", false},  {"HPQGENDS.TMP", true},  {"journal.log", false},
      {"image.tmp.gif", false}, {"Été.tmp", true},
  };
  std::set<std::string> attendus;
  for (const auto& c : cas) {
    Fichier(std::string("data/") + c.nom, 100);
    if (c.liste) attendus.insert(std::string("C:\\data\\") + c.nom);
  }
  EXPECT_FALSE(Lance([&] { f().bGo_Click(); }));
  EXPECT_EQ(Listes(), attendus);
  EXPECT_EQ(f()["eTaille"].caption(), "400 octets");
  EXPECT_EQ(f()["ETotal"].caption(), "4 fichiers");
  EXPECT_EQ(f().Etat.TotalFichiers, 4);
  for (const auto& c : cas) EXPECT_TRUE(Existe(std::string("data/") + c.nom)) << c.nom;
}

TEST_F(Recensement, TotalsAreGroupedAndTheLastTenStayInView) {
  for (int i = 0; i < 15; ++i) Fichier("d/f" + std::to_string(100 + i) + ".tmp", 1000);
  Lance([&] { f().bGo_Click(); });
  EXPECT_EQ(f()["lDel"].list_count(), 15);
  EXPECT_EQ(f()["lDel"].top_index(), 5);
  EXPECT_EQ(f()["eTaille"].caption(), "15'000 octets");
  EXPECT_EQ(f()["ETotal"].caption(), "15 fichiers");
}

// Special folders: what a walk does with a folder holding a.tmp, b.dat and sub/c.tmp.
struct Special {
  const char* dossier;  // under C:
  bool temp, ie, quarantaine, symantec;
  bool simple;    // the simple mode's walk instead of the census
  bool vide;      // everything in it removed
  bool existe;    // the folder itself still there afterwards
  bool listes;    // census: a.tmp and sub/c.tmp listed
};

class DossiersSpeciaux : public Recensement, public ::testing::WithParamInterface<Special> {};

TEST_P(DossiersSpeciaux, AreEmptiedLeftOrListedAsTheRulesSay) {
  const Special& s = GetParam();
  const std::string d = s.dossier;
  Fichier(d + "/a.tmp", 7);
  Fichier(d + "/b.dat", 5);
  Fichier(d + "/sub/c.tmp", 3);
  Fichier("autre/garde.tmp", 1);  // keeps the census from ending the program
  f().OptionTemp = s.temp;
  f().OptionIE = s.ie;
  f().OptionQuarantaine = s.quarantaine;
  f().OptionSymantec = s.symantec;
  f().OptionCorbeille = false;
  f()["poubel"].set_value(forms::vbUnchecked);
  Lance([&] {
    if (s.simple)
      f().NettoyerRep("C:\\");
    else
      f().bGo_Click();
  });
  EXPECT_EQ(Existe(d + "/a.tmp"), !s.vide);
  EXPECT_EQ(Existe(d + "/b.dat"), !s.vide);
  EXPECT_EQ(Existe(d + "/sub"), !s.vide);
  EXPECT_EQ(Existe(d), s.existe);
  if (s.existe && s.vide) {
    EXPECT_TRUE(banc::fs::is_empty(C(d)));
  }
  if (!s.simple) {
    std::string w = "C:\\" + d + "\\";
    std::replace(w.begin(), w.end(), '/', '\\');
    const auto l = Listes();
    EXPECT_EQ(l.count(w + "a.tmp"), s.listes ? 1u : 0u);
    EXPECT_EQ(l.count(w + "sub\\c.tmp"), s.listes ? 1u : 0u);
    EXPECT_EQ(l.count("C:\\autre\\garde.tmp"), 1u);
  }
  if (s.vide) {
    EXPECT_GE(f().Etat.TotalFichiers, 3);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Regles, DossiersSpeciaux,
    ::testing::Values(
        // dossier, temp, ie, quar, sym, simple, vide, existe, listes
        Special{"WINDOWS/TEMP", true, false, false, false, false, true, true, false},
        Special{"WINDOWS/TEMP", false, false, false, false, false, false, true, true},
        Special{"ATTEMP", true, false, false, false, false, true, true, false},
        Special{"Documents/Temporary Internet Files", false, true, false, false, false, true, true, false},
        Special{"Documents/Temporary Internet Files", false, false, false, false, false, false, true, true},
        Special{"av/Quarantine", false, false, true, false, false, true, false, false},
        Special{"av/Quarantine", false, false, true, false, true, true, true, false},
        Special{"media/Transcoded Files Cache", false, false, false, false, false, false, true, true},
        Special{"media/Transcoded Files Cache", false, false, false, false, true, true, true, false},
        Special{"Program Files/Symantec/SAVRT", false, false, false, false, false, false, true, false},
        Special{"WINDOWS/TWAIN_32", false, false, false, false, false, false, true, false},
        Special{"Program Files/Symantec", false, false, false, true, false, true, false, false},
        Special{"Program Files/Symantec", false, false, false, false, false, false, true, true},
        Special{"Program Files/Norton AntiVirus", false, false, false, true, false, true, false, false},
        Special{"Program Files/Symantec_Client_Security", false, false, false, true, false, false, true, true},
        Special{"Program Files/Symantec_Client_Security", false, false, false, true, true, true, false, false},
        Special{"Program Files/SymNetDrv", false, false, false, true, true, true, false, false}),
    // The folder, the options set and the walk, as one identifier.
    [](const ::testing::TestParamInfo<Special>& info) {
      const Special& s = info.param;
      std::string nom = s.dossier;
      for (char& c : nom)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
      if (s.temp) nom += "_temp";
      if (s.ie) nom += "_ie";
      if (s.quarantaine) nom += "_quarantaine";
      if (s.symantec) nom += "_symantec";
      if (!s.temp && !s.ie && !s.quarantaine && !s.symantec) nom += "_sans";
      if (s.simple) nom += "_simple";
      return nom;
    });

TEST_F(Recensement, TempHoldingOnlySubfoldersIsNotEmptied) {
  Fichier("x/TEMP/sub1/a.tmp");
  Fichier("x/TEMP/sub1/b.dat");
  Fichier("x/TEMP/sub2/c.chk");
  f().OptionTemp = true;
  Lance([&] { f().bGo_Click(); });
  EXPECT_EQ(Listes(), (std::set<std::string>{"C:\\x\\TEMP\\sub1\\a.tmp", "C:\\x\\TEMP\\sub2\\c.chk"}));
  EXPECT_TRUE(Existe("x/TEMP/sub1/b.dat"));
}

TEST_F(Recensement, SystemProfileSymantecShowsOneMessagePerFileAndRemovesNothing) {
  const std::string d = "WINDOWS/system32/config/systemprofile/Application Data/Symantec";
  Fichier(d + "/one.dat");
  Fichier(d + "/two.tmp");
  Fichier(d + "/sous/three.tmp");
  f().OptionSymantec = true;
  Lance([&] { f().bGo_Click(); });
  const std::string w = "C:\\WINDOWS\\system32\\config\\systemprofile\\Application Data\\Symantec\\";
  EXPECT_EQ(journal().messages, (std::vector<std::string>{w + " windows system 32", w + " windows system 32"}));
  EXPECT_TRUE(Existe(d + "/one.dat"));
  EXPECT_TRUE(Existe(d + "/two.tmp"));
  // Its subfolders are walked by their own names.
  EXPECT_EQ(Listes(), (std::set<std::string>{w + "sous\\three.tmp"}));
}

// A link met by the walk is an entry, never a way in: what it points to stays untouched.
TEST_F(Recensement, LinksInsideTempAreRemovedAsLinksAndTheirTargetsStay) {
  Fichier("precieux/a.tmp", 11);
  Fichier("precieux/lettre.doc", 12);
  const banc::fs::path dehors = root_ / "dehors";
  banc::fs::create_directories(dehors);
  std::ofstream(dehors / "b.tmp") << "b";
  Fichier("WINDOWS/TEMP/x.tmp");
  banc::fs::create_directory_symlink(C("precieux"), C("WINDOWS/TEMP/lien"));
  banc::fs::create_directory_symlink(dehors, C("WINDOWS/TEMP/ailleurs.tmp"));
  banc::fs::create_symlink(C("precieux/lettre.doc"), C("WINDOWS/TEMP/raccourci.tmp"));
  Dossier("data");
  banc::fs::create_directory_symlink(dehors, C("data/vers_dehors"));
  f().OptionTemp = true;
  f()["poubel"].set_value(forms::vbUnchecked);
  Lance([&] { f().bGo_Click(); });
  EXPECT_TRUE(Existe("WINDOWS/TEMP"));
  EXPECT_TRUE(banc::fs::is_empty(C("WINDOWS/TEMP")));
  EXPECT_TRUE(Existe("precieux/a.tmp"));
  EXPECT_TRUE(Existe("precieux/lettre.doc"));
  EXPECT_TRUE(banc::fs::exists(dehors / "b.tmp"));
  // Files behind a link elsewhere are listed once, by their own path only.
  EXPECT_EQ(Listes(), (std::set<std::string>{"C:\\precieux\\a.tmp"}));
}

// What the bin holds was thrown away already: a census that listed it would bin it again
// and lose the record of where it came from.
TEST_F(Recensement, TheRecycleBinIsNeverWalked) {
  Fichier("a.tmp");
  ASSERT_EQ(platform::shell_delete("C:\\a.tmp", true), 0);
  Fichier("b.tmp");
  Extensions({"tmp"});
  Lance([&] { f().bGo_Click(); });
  EXPECT_EQ(Listes(), (std::set<std::string>{"C:\\b.tmp"}));
}

TEST_F(Recensement, LinksAreNeverFollowedInTheSimpleModeEither) {
  Fichier("precieux/a.tmp");
  Fichier("Temp/x.tmp");
  banc::fs::create_directory_symlink(C("precieux"), C("Temp/lien"));
  f().OptionTemp = true;
  f().OptionCorbeille = true;
  Lance([&] { f().NettoyerRep("C:\\"); });
  EXPECT_TRUE(Existe("precieux/a.tmp"));
  EXPECT_FALSE(Existe("Temp/lien"));
  EXPECT_FALSE(Existe("Temp/x.tmp"));
}

TEST_F(Recensement, AnEmptyCensusEndsTheProgramEvenInteractively) {
  Fichier("data/lettre.doc");
  EXPECT_TRUE(Lance([&] { f().bGo_Click(); }));
  EXPECT_NE(Nettoyes(), "");  // through the exit steps
}

TEST_F(Recensement, ACompletedCensusOffersTheReview) {
  Fichier("data/a.tmp");
  EXPECT_FALSE(Lance([&] { f().bGo_Click(); }));
  clean::FMain& w = f();
  EXPECT_FALSE(w.EnCours);
  EXPECT_EQ(w["eExec"].caption(), "Fichiers à supprimer :");
  EXPECT_TRUE(w["bConserver"].visible());
  EXPECT_FALSE(w["bConserver"].enabled());
  EXPECT_TRUE(w["bEffacer"].visible());
  EXPECT_TRUE(w["bEffacer"].is_default());
  EXPECT_TRUE(w["Poubel2"].visible());
  EXPECT_FALSE(w["bsto"].visible());
  EXPECT_FALSE(w["bPau"].visible());
  EXPECT_FALSE(w["bAuto"].visible());
  EXPECT_TRUE(w["bAnn"].is_cancel());
  EXPECT_EQ(w["bEffacer"].caption(), "Corbeille  ");  // poubel is checked at first
  EXPECT_TRUE(w.OptionCorbeille);
  EXPECT_EQ(journal().bips, 1);
}

// Requests raised from inside a yield of a census of 30 folders of one listed file each.
class Demandes : public Recensement {
 protected:
  void SetUp() override {
    Recensement::SetUp();
    for (int i = 0; i < 30; ++i) Fichier("d" + std::to_string(10 + i) + "/f.tmp", 100);
  }
  int Total() { return 30; }
};

TEST_F(Demandes, StopKeepsWhatWasListedAndOffersIt) {
  journal().aLaCession = [&](int n) {
    if (n == 60) f()["bsto"].user_click();
  };
  EXPECT_FALSE(Lance([&] { f().bGo_Click(); }));
  const int n = f()["lDel"].list_count();
  EXPECT_GT(n, 0);
  EXPECT_LT(n, Total());
  EXPECT_TRUE(f()["bEffacer"].visible());
  EXPECT_EQ(f()["eExec"].caption(), "Fichiers à supprimer :");
  EXPECT_TRUE(f().Etat.DemandeArret);
  EXPECT_FALSE(f()["pSaisie"].visible());
}

TEST_F(Demandes, CancelForgetsAndReturnsToTheSelection) {
  journal().aLaCession = [&](int n) {
    if (n == 60) f()["bAnn"].user_click();
  };
  EXPECT_FALSE(Lance([&] { f().bGo_Click(); }));
  EXPECT_EQ(f()["lDel"].list_count(), 0);
  EXPECT_TRUE(f()["pSaisie"].visible());
  EXPECT_FALSE(f()["pExec"].visible());
  EXPECT_TRUE(f()["bGo"].is_default());
  EXPECT_FALSE(f().Etat.DemandeAnnulation);
  EXPECT_FALSE(f()["bsto"].visible());
  for (int i = 0; i < 30; ++i) EXPECT_TRUE(Existe("d" + std::to_string(10 + i) + "/f.tmp"));
}

TEST_F(Demandes, PauseHoldsTheWalkUntilResumed) {
  int pendantPause = -1;
  journal().aLaCession = [&](int n) {
    if (n == 60) f()["bPau"].user_click();
    if (n == 61) pendantPause = f()["lDel"].list_count();
    if (n == 500) {
      EXPECT_EQ(f()["lDel"].list_count(), pendantPause);
      EXPECT_EQ(f()["bPau"].caption(), "Reprendre");
      f()["bPau"].user_click();
    }
  };
  Lance([&] { f().bGo_Click(); });
  EXPECT_GE(journal().cessions, 500);
  EXPECT_EQ(f()["lDel"].list_count(), Total());
}

TEST_F(Demandes, StopDuringAPauseEndsTheCensus) {
  journal().aLaCession = [&](int n) {
    if (n == 60) f()["bPau"].user_click();
    if (n == 100) f()["bsto"].user_click();
    if (n == 10000) {
      ADD_FAILURE() << "the pause held after a stop";
      f().Etat.DemandePause = false;
    }
  };
  Lance([&] { f().bGo_Click(); });
  EXPECT_LT(f()["lDel"].list_count(), Total());
  EXPECT_TRUE(f()["bEffacer"].visible());
}

TEST_F(Demandes, ASecondCensusRestartsTheBytesButNotTheFiles) {
  Lance([&] { f().bGo_Click(); });
  EXPECT_EQ(f()["eTaille"].caption(), "3'000 octets");
  EXPECT_EQ(f()["ETotal"].caption(), "30 fichiers");
  journal() = banc::Journal();
  Lance([&] { f().bGo_Click(); });
  EXPECT_EQ(f()["eTaille"].caption(), "3'000 octets");
  EXPECT_EQ(f()["ETotal"].caption(), "60 fichiers");
  EXPECT_EQ(f()["lDel"].list_count(), 30);
}

TEST_F(Demandes, AutomaticModeGoesOnToTheDeletionAndEnds) {
  f().Auto = true;
  f()["poubel"].set_value(forms::vbUnchecked);
  EXPECT_TRUE(Lance([&] { f().bGo_Click(); }));
  for (int i = 0; i < 30; ++i) EXPECT_FALSE(Existe("d" + std::to_string(10 + i) + "/f.tmp"));
}

TEST_F(Recensement, AFolderThatCannotBeListedIsReported) {
  // A drive whose root cannot be listed: the census tells why and goes on.
  std::ofstream(root_ / "machine.ini", std::ios::app) << "A=2,nomedia\r\n";
  platform::machine_reload();
  f()["lUnités"].add_item("A:");
  f()["lUnités"].set_selected(0, true);
  f()["lUnités"].set_selected(1, true);
  Fichier("data/a.tmp");
  Lance([&] { f().bGo_Click(); });
  ASSERT_EQ(journal().messages.size(), 1u);
  EXPECT_FALSE(journal().messages[0].empty());
  EXPECT_EQ(Listes(), (std::set<std::string>{"C:\\data\\a.tmp"}));
}

}  // namespace
