// Deletion: the single-file removals, the emptying of folders, the deletion of the review
// list and keeping listed files.
#include <platform/fs.h>

#include <iterator>
#include <set>

#include "banc.h"
#include "transcript.h"

namespace {

using banc::journal;

class Suppression : public banc::Machine {
 protected:
  bool Existe(const std::string& relatif) { return banc::fs::exists(banc::fs::symlink_status(C(relatif))); }
  void LectureSeule(const std::string& w) { ASSERT_TRUE(platform::set_attributes(w, platform::kAttrReadOnly)); }
  // The review list as a census would leave it.
  void Revue(std::vector<std::string> chemins) {
    for (auto& c : chemins) f()["lDel"].add_item(c);
    f()["pSaisie"].set_visible(false);
    f()["pExec"].set_visible(true);
    f()["bEffacer"].set_visible(true);
    f()["bConserver"].set_visible(true);
  }
  size_t DansLaCorbeille() { return platform::recycle_bin_items('C').size(); }
};

TEST(DossierParent, FolderPartOfAPath) {
  struct Cas {
    const char* chemin;
    const char* parent;
  } cas[] = {
      {"C:\\TEMP\\a.tmp", "C:\\TEMP"}, {"C:a.tmp", "C:"}, {"a.tmp", ""},     {"C:\\a.tmp", "C:"},
      {"\\\\srv\\x\\f", "\\\\srv\\x"}, {"C:\\x\\", "C:\\x"}, {"C:\\x\\D:y", "C:\\x\\D:"}, {"", ""},
  };
  for (const auto& c : cas) EXPECT_EQ(clean::DossierParent(c.chemin), c.parent) << c.chemin;
}

TEST_F(Suppression, ShellRemovalsGoToTheRecycleBinOrForGood) {
  Fichier("a.tmp");
  Fichier("b.tmp");
  LectureSeule("C:\\a.tmp");
  LectureSeule("C:\\b.tmp");
  EXPECT_TRUE(clean::FichierCorbeille("C:\\a.tmp"));
  EXPECT_TRUE(clean::FichierEfface("C:\\b.tmp"));
  EXPECT_FALSE(Existe("a.tmp"));
  EXPECT_FALSE(Existe("b.tmp"));
  const auto corbeille = platform::recycle_bin_items('C');
  ASSERT_EQ(corbeille.size(), 1u);
  EXPECT_EQ(corbeille[0].original_path, "C:\\a.tmp");
}

TEST_F(Suppression, EmptyingRemovesReadOnlyFilesAndEmptySubfoldersAndCounts) {
  Fichier("T/lu.tmp", 1234);
  Dossier("T/vide");
  LectureSeule("C:\\T\\lu.tmp");
  f().Etat.TotalFichiers = 5;
  EXPECT_TRUE(clean::DossierNettoie(f(), "C:\\T"));
  EXPECT_FALSE(Existe("T"));
  EXPECT_EQ(f().Etat.TotalFichiers, 6);
  EXPECT_EQ(f().Etat.TotalOctets, 1234);
  EXPECT_EQ(f()["eTaille1"].caption(), "1'234 octets");
  EXPECT_EQ(f()["eTotal1"].caption(), "6 fichiers");
  // Without the bin option the folder went for good, and the journal says so.
  EXPECT_EQ(transcript_events(root_ / "journal.log"),
            (std::vector<nlohmann::json>{
                {{"event", "delete"}, {"folder", "C:\\T"}, {"count", 1}, {"bytes", 1234}, {"to", "permanent"}}}));
}

struct Choix {
  const char* nom;
  Optionnel corbeille;
  bool versCorbeille;
};

class ChoixCorbeille : public Suppression, public ::testing::WithParamInterface<Choix> {};

TEST_P(ChoixCorbeille, ReadsTheOptionalArgument) {
  Fichier("T/a.tmp");
  Fichier("T/sous/b.tmp");
  clean::DossierNettoie(f(), "C:\\T\\", GetParam().corbeille);
  EXPECT_FALSE(Existe("T"));
  EXPECT_EQ(DansLaCorbeille(), GetParam().versCorbeille ? 2u : 0u);
}

INSTANTIATE_TEST_SUITE_P(Valeurs, ChoixCorbeille,
                         ::testing::Values(Choix{"absent", std::nullopt, false},
                                           Choix{"deux", Valeur(int16_t{2}), true},
                                           Choix{"zero", Valeur(int32_t{0}), false},
                                           Choix{"texte", Valeur("non"), true},
                                           Choix{"textezero", Valeur("0"), true},
                                           Choix{"faux", Valeur(false), false},
                                           Choix{"vrai", Valeur(true), true}),
                         [](const auto& info) { return std::string(info.param.nom); });

TEST_F(Suppression, EmptyingNeverEntersALink) {
  Fichier("precieux/a.tmp");
  Fichier("precieux/sous/b.doc");
  Fichier("T/x.tmp");
  banc::fs::create_directory_symlink(C("precieux"), C("T/lien"));
  banc::fs::create_symlink(C("precieux/a.tmp"), C("T/fichier.tmp"));
  banc::fs::create_directory_symlink(C("precieux"), C("L"));
  for (bool corbeille : {false, true}) {
    clean::DossierNettoie(f(), "C:\\T", Valeur(corbeille));
    EXPECT_FALSE(Existe("T"));
    // A folder that is itself a link goes as a link.
    clean::DossierNettoie(f(), "C:\\L\\", Valeur(corbeille));
    EXPECT_FALSE(Existe("L"));
    EXPECT_TRUE(Existe("precieux/a.tmp"));
    EXPECT_TRUE(Existe("precieux/sous/b.doc"));
    Fichier("T/x.tmp");
    banc::fs::create_directory_symlink(C("precieux"), C("T/lien"));
    banc::fs::create_directory_symlink(C("precieux"), C("L"));
  }
}

TEST_F(Suppression, DeletingEverythingListedEndsTheProgram) {
  Fichier("a.tmp");
  Fichier("d/b.chk");
  Revue({"C:\\a.tmp", "C:\\d\\b.chk"});
  f().OptionCorbeille = false;
  EXPECT_TRUE(Lance([&] { f().bEffacer_Click(); }));
  EXPECT_NE(Nettoyes(), "");  // through the exit steps
  EXPECT_FALSE(Existe("a.tmp"));
  EXPECT_FALSE(Existe("d/b.chk"));
}

// A read-only listed file: the plain deletion refuses it, the Recycle Bin takes it.
TEST_F(Suppression, ReadOnlyFileFailsInPermanentModeOnly) {
  for (bool corbeille : {false, true}) {
    journal() = banc::Journal();
    Fichier("lu.tmp");
    Fichier("b.tmp");
    LectureSeule("C:\\lu.tmp");
    Revue({"C:\\lu.tmp", "C:\\b.tmp"});
    f().OptionCorbeille = corbeille;
    const bool fin = Lance([&] { f().bEffacer_Click(); });
    EXPECT_EQ(fin, corbeille);
    EXPECT_EQ(Existe("lu.tmp"), !corbeille);
    EXPECT_FALSE(Existe("b.tmp"));
    if (!corbeille) {
      EXPECT_EQ(Liste(), std::vector<std::string>{"C:\\lu.tmp"});
      EXPECT_EQ(f()["eExec"].caption(), "Impossible de supprimer ces fichiers :");
      EXPECT_FALSE(f()["bEffacer"].visible());
      EXPECT_TRUE(f()["BQuitter"].visible());
      EXPECT_EQ(journal().bips, 1);
      f()["lDel"].clear();
      ASSERT_TRUE(platform::set_attributes("C:\\lu.tmp", platform::kAttrNormal));
      ASSERT_TRUE(platform::delete_file("C:\\lu.tmp"));
    }
  }
}

// journal.log tells what went, folder by folder, with its bytes and where it went; a file
// that stayed counts for nothing.
TEST_F(Suppression, TheJournalTellsWhatWentFromEachFolder) {
  for (bool corbeille : {true, false}) {
    SCOPED_TRACE(corbeille ? "to the bin" : "for good");
    journal() = banc::Journal();
    banc::fs::remove(root_ / "journal.log");
    Fichier("a.tmp", 10);
    Fichier("d/b.chk", 20);
    Fichier("d/c.tmp", 30);
    Fichier("d/lu.tmp", 40);
    LectureSeule("C:\\d\\lu.tmp");  // stays in permanent mode only
    Revue({"C:\\d\\b.chk", "C:\\a.tmp", "C:\\d\\lu.tmp", "C:\\d\\c.tmp"});
    f().OptionCorbeille = corbeille;
    (void)Lance([&] { f().bEffacer_Click(); });
    const char* vers = corbeille ? "bin" : "permanent";
    const int64_t dansD = corbeille ? 3 : 2;
    EXPECT_EQ(transcript_events(root_ / "journal.log"),
              (std::vector<nlohmann::json>{
                  {{"event", "delete"}, {"folder", "C:\\d"}, {"count", dansD}, {"bytes", corbeille ? 90 : 50}, {"to", vers}},
                  {{"event", "delete"}, {"folder", "C:"}, {"count", 1}, {"bytes", 10}, {"to", vers}}}));
    if (!corbeille) {
      ASSERT_TRUE(platform::set_attributes("C:\\d\\lu.tmp", platform::kAttrNormal));
      ASSERT_TRUE(platform::delete_file("C:\\d\\lu.tmp"));
    }
  }
}

TEST_F(Suppression, AFailureInAutomaticModeEndsWithoutTheExitSteps) {
  Fichier("lu.tmp");
  LectureSeule("C:\\lu.tmp");
  Revue({"C:\\lu.tmp"});
  f().Auto = true;
  EXPECT_TRUE(Lance([&] { f().bEffacer_Click(); }));
  EXPECT_EQ(Nettoyes(), "");
  EXPECT_TRUE(Existe("lu.tmp"));
}

TEST_F(Suppression, ProtectedNamesLeaveTheListWithoutBeingRemoved) {
  Fichier("d/hpqgends.tmp");
  Fichier("d/HPQGNDS2.TMP");
  Fichier("savrt/a.tmp");
  Fichier("d/savrt.tmp");
  Fichier("d/ro.tmp");
  LectureSeule("C:\\d\\ro.tmp");
  Revue({"C:\\d\\hpqgends.tmp", "C:\\d\\HPQGNDS2.TMP", "C:\\savrt\\a.tmp", "C:\\d\\savrt.tmp", "C:\\d\\ro.tmp"});
  EXPECT_FALSE(Lance([&] { f().bEffacer_Click(); }));
  EXPECT_EQ(Liste(), std::vector<std::string>{"C:\\d\\ro.tmp"});
  EXPECT_TRUE(Existe("d/hpqgends.tmp"));
  EXPECT_TRUE(Existe("d/HPQGNDS2.TMP"));
  EXPECT_TRUE(Existe("savrt/a.tmp"));
  EXPECT_FALSE(Existe("d/savrt.tmp"));
}

TEST_F(Suppression, KeepingTheLastOfThreeSelectsTheNewLast) {
  Fichier("a.tmp", 100);
  Fichier("b.tmp", 200);
  Fichier("c.tmp", 300);
  Revue({"C:\\a.tmp", "C:\\b.tmp", "C:\\c.tmp"});
  f().Etat.TotalOctets = 1600;
  f()["lDel"].user_select(2);
  ASSERT_TRUE(f()["bConserver"].enabled());
  f()["bConserver"].user_click();
  EXPECT_EQ(Liste(), (std::vector<std::string>{"C:\\a.tmp", "C:\\b.tmp"}));
  EXPECT_EQ(f()["lDel"].list_index(), 1);
  EXPECT_TRUE(f()["bConserver"].enabled());
  EXPECT_EQ(f().Etat.TotalOctets, 1300);
  EXPECT_EQ(f()["eTaille"].caption(), "1'300 bytes");
  EXPECT_TRUE(Existe("c.tmp"));
  // A double click keeps the entry too.
  f()["lDel"].user_select(0);
  f()["lDel"].user_dbl_click();
  EXPECT_EQ(Liste(), std::vector<std::string>{"C:\\b.tmp"});
  EXPECT_EQ(f()["lDel"].list_index(), 0);
}

TEST_F(Suppression, KeepingTheOnlyEntryReturnsToTheSelection) {
  Revue({"C:\\parti.tmp"});  // gone since the census: it still leaves the list
  f().Etat.TotalOctets = 50;
  f()["lDel"].user_select(0);
  f()["bConserver"].user_click();
  EXPECT_EQ(f()["lDel"].list_count(), 0);
  EXPECT_EQ(f().Etat.TotalOctets, 50);
  EXPECT_TRUE(f()["pSaisie"].visible());
  EXPECT_FALSE(f()["pExec"].visible());
  EXPECT_TRUE(f()["bGo"].is_default());
}

TEST_F(Suppression, SimpleModeEmptiesTheSpecialFoldersAndEnds) {
  Fichier("WINDOWS/Temp/a.tmp", 300);
  Fichier("WINDOWS/Temp/s/b.dat", 200);
  Fichier("data/c.tmp");
  f().OptionTemp = true;
  f()["poubel"].set_value(forms::vbChecked);
  EXPECT_TRUE(Lance([&] { f().Command1_Click(); }));
  EXPECT_TRUE(f().OptionCorbeille);
  EXPECT_TRUE(Existe("WINDOWS/Temp"));
  EXPECT_TRUE(banc::fs::is_empty(C("WINDOWS/Temp")));
  EXPECT_TRUE(Existe("data/c.tmp"));
  EXPECT_EQ(DansLaCorbeille(), 2u);
  EXPECT_EQ(f()["eTaille1"].caption(), "500 octets");
  EXPECT_EQ(f()["eTotal1"].caption(), "2 fichiers");
  EXPECT_TRUE(f()["eTotal1"].visible());
  EXPECT_TRUE(f()["eExec1"].visible());
  EXPECT_EQ(f()["lDel"].list_count(), 0);
  // One line for the emptied folder.
  EXPECT_EQ(transcript_events(root_ / "journal.log"),
            (std::vector<nlohmann::json>{
                {{"event", "delete"}, {"folder", "C:\\WINDOWS\\Temp"}, {"count", 2}, {"bytes", 500}, {"to", "bin"}}}));
}

}  // namespace

namespace {

// A folder outside the machine with ten files, and C:\data swapped for a link to it.
class Echange : public Suppression {
 protected:
  void SetUp() override {
    Suppression::SetUp();
    dehors_ = folder() / "dehors";
    banc::fs::create_directories(dehors_);
    for (int i = 0; i < 10; ++i) std::ofstream(dehors_ / ("v" + std::to_string(i) + ".tmp")) << "precieux";
  }
  void Echange_(const std::string& dossier, const std::string& ailleurs) {
    banc::fs::rename(C(dossier), C(ailleurs));
    banc::fs::create_directory_symlink(dehors_, C(dossier));
  }
  size_t Dehors() { return static_cast<size_t>(std::distance(banc::fs::directory_iterator(dehors_), {})); }
  banc::fs::path dehors_;
};

}  // namespace

// The census lists C:\data\v*.tmp; before the deletion, data becomes a link to a folder
// outside the machine holding files of the same names. Nothing outside goes, in either mode.
TEST_F(Echange, ASwapBetweenCensusAndDeletionDeletesNothingOutside) {
  for (bool corbeille : {false, true}) {
    journal() = banc::Journal();
    std::vector<std::string> liste;
    for (int i = 0; i < 10; ++i) {
      Fichier("data/v" + std::to_string(i) + ".tmp");
      liste.push_back("C:\\data\\v" + std::to_string(i) + ".tmp");
    }
    Revue(liste);
    Echange_("data", "data-avant");
    f().OptionCorbeille = corbeille;
    Lance([&] { f().bEffacer_Click(); });
    EXPECT_EQ(Dehors(), 10u) << corbeille;
    EXPECT_EQ(Liste().size(), 10u) << "every entry stays as a failure";
    EXPECT_EQ(f()["eExec"].caption(), "Impossible de supprimer ces fichiers :");
    EXPECT_EQ(DansLaCorbeille(), 0u);
    banc::fs::remove(C("data"));
    banc::fs::remove_all(C("data-avant"));
    f()["lDel"].clear();
  }
}

// A TEMP folder emptied while one of its subfolders is swapped for a link mid-way.
TEST_F(Echange, ASwapDuringTheEmptyingOfAFolderDeletesNothingOutside) {
  for (bool corbeille : {false, true}) {
    // Named like the outside files, so a deletion that followed the link would find them.
    for (int i = 0; i < 20; ++i) Fichier("T/sous/v" + std::to_string(i) + ".tmp");
    Fichier("T/a.tmp");
    bool fait = false;
    Lance([&] {
      const int debut = journal().cessions;
      journal().aLaCession = [&, debut](int n) {
        if (fait || n - debut < 6) return;  // once the walk is inside sous
        fait = true;
        Echange_("T/sous", "mis-de-cote");
      };
      clean::DossierNettoie(f(), "C:\\T", Valeur(corbeille));
    });
    journal().aLaCession = nullptr;
    EXPECT_TRUE(fait);
    EXPECT_EQ(Dehors(), 10u) << corbeille;
    // What the walk had not reached yet stays where the swap put it.
    EXPECT_GT(std::distance(banc::fs::directory_iterator(C("mis-de-cote")), {}), 10) << corbeille;
    banc::fs::remove_all(C("T"));
    banc::fs::remove_all(C("mis-de-cote"));
  }
}

// In the Recycle Bin mode a link in an emptied folder goes to the bin and is counted like
// a file; its target stays.
TEST_F(Suppression, ALinkInAnEmptiedFolderIsBinnedAndCountedLikeAFile) {
  Fichier("precieux/lettre.doc", 500);
  Fichier("T/x.tmp", 7);
  banc::fs::create_symlink(C("precieux/lettre.doc"), C("T/raccourci.tmp"));
  banc::fs::create_directory_symlink(C("precieux"), C("T/dossier"));
  f().Etat.TotalFichiers = 0;
  clean::DossierNettoie(f(), "C:\\T", Valeur(true));
  EXPECT_FALSE(Existe("T"));
  EXPECT_EQ(f().Etat.TotalFichiers, 3);
  EXPECT_EQ(f().Etat.TotalOctets, 7);
  std::set<std::string> originaux;
  for (const auto& r : platform::recycle_bin_items('C')) originaux.insert(r.original_path);
  EXPECT_EQ(originaux, (std::set<std::string>{"C:\\T\\x.tmp", "C:\\T\\raccourci.tmp", "C:\\T\\dossier"}));
  EXPECT_EQ(banc::fs::file_size(C("precieux/lettre.doc")), 500u);
}
