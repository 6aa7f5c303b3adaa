// The safe-mode entry of the boot menu: the system drive's boot.ini edited and put back, its
// copies, its attributes, and every boot file that must be left alone.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <platform/fs.h>
#include <platform/text.h>

#include "banc.h"
#include "cas.h"
#include "ketrolib.h"
#include "modules/sansechec.h"

namespace {

namespace fs = std::filesystem;
using banc::journal;
using Strings = std::vector<std::string>;

const char* const kRefus = "Votre version de Windows ne supporte pas ou n'est pas prête pour cette fonction !";
const char* const kInaccessible = "Le fichier boot.ini n'est pas accessible. Il est peut être ouvert ...";
const char* const kActivee =
    "Séquence de démarrage activée. Vous pouvez maintenant sélectionner le mode sans échec au démarrage de votre "
    "ordinateur !";

const std::string kArc = "multi(0)disk(0)rdisk(0)partition(1)\\WINDOWS";
// The boot menu's É.
const std::string kPrefixe = "(Mode sans \x90" "chec avec support r\x90" "seau) ";

// A Windows XP boot.ini, as its setup writes it.
std::string BootXP(const std::string& libelle = "\"Microsoft Windows XP Professional\" /fastdetect") {
  return "[boot loader]\r\ntimeout=30\r\ndefault=" + kArc + "\r\n[operating systems]\r\n" + kArc + "=" + libelle +
         "\r\n";
}
// What the edit makes of it: the waiting time of 8 seconds and the safe-mode line at the end.
std::string BootXPPrepare(const std::string& ligne) {
  return "[boot loader]\r\ntimeout=8\r\ndefault=" + kArc + "\r\n[operating systems]\r\n" + kArc +
         "=\"Microsoft Windows XP Professional\" /fastdetect\r\n" + ligne + "\r\n";
}
const std::string kLigneXP =
    kArc + "=\"" + kPrefixe + "Microsoft Windows XP Professional\" /fastdetect /safeboot:network";

constexpr uint32_t kSHR = platform::kAttrSystem | platform::kAttrHidden | platform::kAttrReadOnly;

class SansEchec : public banc::Fenetre {
 protected:
  void SetUp() override {
    banc::Fenetre::SetUp();
    Systeme("5.1");
  }
  // machine.ini: that Windows version, that system drive, drives C and D.
  void Systeme(const std::string& version, const std::string& lecteur = "C:") {
    Machine(banc::Ini().windows("nt", version).system("systemdrive", lecteur).drive('D', 3));
  }
  fs::path Boot(char lecteur = 'C') { return drive(lecteur) / "boot.ini"; }
  void BootEcrit(const std::string& octets, uint32_t attributs = kSHR, char lecteur = 'C') {
    write(Boot(lecteur), octets);
    ASSERT_TRUE(platform::set_attributes(std::string(1, lecteur) + ":\\boot.ini", attributs));
  }
  uint32_t Attributs(char lecteur = 'C') {
    return platform::get_attributes(std::string(1, lecteur) + ":\\boot.ini") & kSHR;
  }
  std::optional<std::string> Lu(const fs::path& p) { return fs::exists(p) ? std::optional(read(p)) : std::nullopt; }

  // Exécuter on the page of module 20.
  void Active() {
    EXPECT_FALSE(Lance([&] {
      Page("20");
      f()["Faire"].user_click();
    }));
  }
  // The restore button, whatever the page shows.
  void Restaure() {
    EXPECT_FALSE(Lance([&] {
      Page("20");
      f()["QuelvoInternet"].press();
    }));
  }
};

TEST_F(SansEchec, TheDefaultEntryIsWhatFollowsDefaultInTheBootLoaderSection) {
  struct Cas {
    const char* nom;
    std::string octets;
    std::optional<std::string> defaut;
  };
  const Cas cas[] = {
      {"timeout first", BootXP(), kArc},
      {"default first: the keys after it come along", "[boot loader]\r\ndefault=" + kArc + "\r\ntimeout=30\r\n[os]\r\n",
       kArc + " timeout=30"},
      {"text after the header is part of the section", "[Boot Loader]default=" + kArc + "\r\n[operating systems]\r\n",
       kArc},
      {"header in any case, LF line ends, blanks trimmed", "junk\n  [BOOT loader]  \n   DeFault=" + kArc + "   \n", kArc},
      {"the section ends at the next bracket on a line",
       "[boot loader]\r\ntimeout=3 [x] default=a\r\ndefault=b\r\n", std::nullopt},
      {"default= outside the section", "default=" + kArc + "\r\n[boot loader]\r\ntimeout=30\r\n", std::nullopt},
      {"no default", "[boot loader]\r\ntimeout=30\r\n[operating systems]\r\n", std::nullopt},
      {"an empty default", "[boot loader]\r\ndefault=\r\n", std::nullopt},
      {"no section", "[operating systems]\r\n" + kArc + "=\"XP\"\r\n", std::nullopt},
      {"empty file", "", std::nullopt},
      {"the first default wins", "[boot loader]\r\ndefault=a\r\ndefault=b\r\n", "a default=b"},
  };
  for (const Cas& k : cas) {
    SCOPED_TRACE(k.nom);
    EXPECT_EQ(tavelo::DemarrageDefautTrouve(k.octets), k.defaut);
  }
}

struct CasVersion {
  const char* nom;
  const char* version;
};
const CasVersion kVersions[] = {{"XP", "5.1"}, {"XP, other 5.x", "5.2"}, {"2000", "5.0"}};

void PrintTo(const CasVersion& k, std::ostream* os) { *os << k.nom; }

class SansEchecVersion : public SansEchec, public ::testing::WithParamInterface<CasVersion> {};

TEST_P(SansEchecVersion, ExecuterSavesTheBootFileThenAddsTheSafeModeEntry) {
  const CasVersion& k = GetParam();
  Systeme(k.version);
  BootEcrit(BootXP());
  Active();
  EXPECT_TRUE(journal().messages.empty());
  EXPECT_EQ(read(Boot()), BootXPPrepare(kLigneXP));
  EXPECT_EQ(Attributs(), kSHR);
  // Both copies hold the file as it was.
  EXPECT_EQ(Lu(C("tavelo/boot.tavelo")), BootXP());
  EXPECT_EQ(Lu(C("Boot.tavelo")), BootXP());
  EXPECT_EQ(tavelo::EtatLit("OS"), kArc);
  EXPECT_EQ(tavelo::EtatLit("Backup"), "1");
  EXPECT_EQ(f().CodeModule, "20");
  EXPECT_FALSE((*this)["Faire"].visible());
  EXPECT_TRUE((*this)["QuelvoInternet"].visible());
  EXPECT_TRUE((*this)["QuelvoInternet"].enabled());
  EXPECT_EQ((*this)["QuelvoInternet"].caption(), "Restaurer le démarrage");
  EXPECT_EQ((*this)["message"].caption(), kActivee);
}

INSTANTIATE_TEST_SUITE_P(Cas, SansEchecVersion, ::testing::ValuesIn(kVersions), cas::Nommes(kVersions));

struct CasLibelle {
  const char* nom;
  std::string libelle;
  std::string ajout;  // what follows the ARC path and "=" in the appended line
};
const CasLibelle kLibelles[] = {
    {"switches", "\"Microsoft Windows XP\" /fastdetect /noexecute=optin",
     "\"" + kPrefixe + "Microsoft Windows XP\" /fastdetect /noexecute=optin /safeboot:network"},
    {"no switch: the reader took the quotes", "\"Microsoft Windows XP\"",
     "\"" + kPrefixe + "Microsoft Windows XP\" /safeboot:network"},
    {"an accented label stays in its code page", "\"Windows XP \xC9" "dition familiale\" /fastdetect",
     "\"" + kPrefixe + "Windows XP \xC9" "dition familiale\" /fastdetect /safeboot:network"},
};

void PrintTo(const CasLibelle& k, std::ostream* os) { *os << k.nom; }

class SansEchecLibelle : public SansEchec, public ::testing::WithParamInterface<CasLibelle> {};

TEST_P(SansEchecLibelle, TheLabelKeepsItsBytesAndItsSwitches) {
  const CasLibelle& k = GetParam();
  const std::string avant = "[boot loader]\r\ntimeout=30\r\ndefault=" + kArc + "\r\n[operating systems]\r\n" + kArc +
                            "=" + k.libelle + "\r\n";
  BootEcrit(avant);
  Active();
  EXPECT_TRUE(journal().messages.empty());
  const std::string apres = read(Boot());
  const std::string ligne = kArc + "=" + k.ajout + "\r\n";
  ASSERT_GE(apres.size(), ligne.size());
  EXPECT_EQ(apres.substr(apres.size() - ligne.size()), ligne);
}

INSTANTIATE_TEST_SUITE_P(Cas, SansEchecLibelle, ::testing::ValuesIn(kLibelles), cas::Nommes(kLibelles));

struct CasRefus {
  const char* nom;
  const char* version;
  std::optional<std::string> octets;  // nothing: no boot file
};
const CasRefus kSystemesRefuses[] = {
    {"Windows 98", "4.10", BootXP()},
    {"Vista", "6.0", BootXP()},
    {"NT 4.0", "4.0", BootXP()},
    {"no boot file", "5.1", std::nullopt},
    {"no default", "5.1", "[boot loader]\r\ntimeout=30\r\n[operating systems]\r\n" + kArc + "=\"XP\"\r\n"},
    {"no label for the default", "5.1",
     "[boot loader]\r\ntimeout=30\r\ndefault=" + kArc + "\r\n[operating systems]\r\nmulti(0)=\"XP\"\r\n"},
    {"an empty label", "5.1", "[boot loader]\r\ntimeout=30\r\ndefault=" + kArc + "\r\n[operating systems]\r\n" + kArc + "=\r\n"},
    {"default first, so its text names no entry", "5.1",
     "[boot loader]\r\ndefault=" + kArc + "\r\ntimeout=30\r\n[operating systems]\r\n" + kArc + "=\"XP\"\r\n"},
};

void PrintTo(const CasRefus& k, std::ostream* os) { *os << k.nom; }

class SansEchecRefus : public SansEchec, public ::testing::WithParamInterface<CasRefus> {};

TEST_P(SansEchecRefus, ABootFileWithoutADefaultSystemOrOnAnotherWindowsIsLeftAlone) {
  const CasRefus& k = GetParam();
  Systeme(k.version);
  if (k.octets) BootEcrit(*k.octets);
  Active();
  EXPECT_EQ(journal().messages, Strings{kRefus});
  EXPECT_EQ(journal().titres, Strings{""});
  EXPECT_EQ(Lu(Boot()), k.octets);
  if (k.octets) {
    EXPECT_EQ(Attributs(), kSHR);
  }
  EXPECT_FALSE(fs::exists(C("tavelo/boot.tavelo")));
  EXPECT_FALSE(fs::exists(C("Boot.tavelo")));
  for (const char* cle : {"OS", "Backup"}) EXPECT_EQ(tavelo::EtatLit(cle), "unknown") << cle;
  EXPECT_TRUE((*this)["Faire"].visible());
}

INSTANTIATE_TEST_SUITE_P(Cas, SansEchecRefus, ::testing::ValuesIn(kSystemesRefuses), cas::Nommes(kSystemesRefuses));

TEST_F(SansEchec, OnAnotherSystemDriveThatDrivesBootFileIsSavedEditedAndRestored) {
  Systeme("5.1", "D:");
  const std::string autre = "[boot loader]\r\ntimeout=5\r\ndefault=x\r\n[operating systems]\r\nx=\"other\"\r\n";
  BootEcrit(autre, kSHR, 'C');
  BootEcrit(BootXP(), platform::kAttrHidden, 'D');
  Active();
  EXPECT_TRUE(journal().messages.empty());
  EXPECT_EQ(read(Boot('D')), BootXPPrepare(kLigneXP));
  EXPECT_EQ(Attributs('D'), kSHR);
  EXPECT_EQ(read(Boot('C')), autre);
  EXPECT_EQ(Lu(C("tavelo/boot.tavelo")), BootXP());
  EXPECT_EQ(Lu(drive('D') / "Boot.tavelo"), BootXP());
  EXPECT_FALSE(fs::exists(C("Boot.tavelo")));

  Restaure();
  EXPECT_TRUE(journal().messages.empty());
  EXPECT_EQ(read(Boot('D')), BootXP());
  EXPECT_EQ(Attributs('D'), platform::kAttrSystem | platform::kAttrHidden);
  EXPECT_EQ(read(Boot('C')), autre);
}

TEST_F(SansEchec, EachEditAppendsOneMoreEntryAndKeepsTheFirstCopies) {
  BootEcrit(BootXP());
  Active();
  Active();
  EXPECT_TRUE(journal().messages.empty());
  EXPECT_EQ(read(Boot()), BootXPPrepare(kLigneXP) + kLigneXP + "\r\n");
  EXPECT_EQ(Lu(C("tavelo/boot.tavelo")), BootXP());
  EXPECT_EQ(Lu(C("Boot.tavelo")), BootXP());
  EXPECT_EQ(Attributs(), kSHR);
  Active();
  EXPECT_EQ(read(Boot()), BootXPPrepare(kLigneXP) + kLigneXP + "\r\n" + kLigneXP + "\r\n");

  // An entry already there (written by hand, in another case) gets one more after it.
  SetUp();
  const std::string avecEntree = BootXP() + platform::ansi_bytes_upper(kLigneXP) + "\r\n";
  BootEcrit(avecEntree, platform::kAttrNormal);
  Active();
  EXPECT_TRUE(journal().messages.empty());
  EXPECT_EQ(read(Boot()), BootXPPrepare(platform::ansi_bytes_upper(kLigneXP)) + kLigneXP + "\r\n");
  EXPECT_EQ(Attributs(), kSHR);

  // The drive's copy gone: the program folder's copy is the way back, never replaced by an
  // edited file.
  SetUp();
  BootEcrit(BootXP());
  Active();
  fs::remove(C("Boot.tavelo"));
  Active();
  EXPECT_TRUE(journal().messages.empty());
  EXPECT_EQ(Lu(C("tavelo/boot.tavelo")), BootXP());
  EXPECT_EQ(read(Boot()), BootXPPrepare(kLigneXP) + kLigneXP + "\r\n");
}

TEST_F(SansEchec, TheEntryGoesOnALineOfItsOwn) {
  const std::string sansFin = "[boot loader]\r\ntimeout=30\r\ndefault=" + kArc + "\r\n[operating systems]\r\n" + kArc +
                              "=\"Microsoft Windows XP Professional\" /fastdetect";
  BootEcrit(sansFin);
  Active();
  EXPECT_EQ(read(Boot()), BootXPPrepare(kLigneXP));
}

struct CasCopies {
  const char* nom;
  const char* backup;  // Backup before the edit
  bool copies;         // both copies there (of an older file)
  bool reprises;       // the copies now hold the current file
};
const CasCopies kCopies[] = {
    {"first edit", nullptr, false, true},
    {"after a restore", "0", true, true},
    {"copies there", "1", true, false},
    {"recorded but gone", "1", false, true},
};

void PrintTo(const CasCopies& k, std::ostream* os) { *os << k.nom; }

class SansEchecCopies : public SansEchec, public ::testing::WithParamInterface<CasCopies> {};

TEST_P(SansEchecCopies, TheCopiesAreTakenAgainAfterARestoreOrWhenTheyAreGone) {
  const CasCopies& k = GetParam();
  const std::string ancien = BootXP("\"Ancien\" /fastdetect");
  BootEcrit(BootXP());
  if (k.backup) tavelo::EtatEcrit("Backup", k.backup);
  if (k.copies) {
    for (const char* copie : {"tavelo/boot.tavelo", "Boot.tavelo"}) write(C(copie), ancien);
    // Copies of a protected file are protected too.
    ASSERT_TRUE(platform::set_attributes("c:\\tavelo\\boot.tavelo", kSHR));
    ASSERT_TRUE(platform::set_attributes("C:\\Boot.tavelo", kSHR));
  }
  Active();
  EXPECT_TRUE(journal().messages.empty());
  EXPECT_EQ(read(Boot()), BootXPPrepare(kLigneXP));
  for (const char* copie : {"tavelo/boot.tavelo", "Boot.tavelo"})
    EXPECT_EQ(Lu(C(copie)), k.reprises ? BootXP() : ancien) << copie;
  EXPECT_EQ(tavelo::EtatLit("Backup"), "1");
}

INSTANTIATE_TEST_SUITE_P(Cas, SansEchecCopies, ::testing::ValuesIn(kCopies), cas::Nommes(kCopies));

TEST_F(SansEchec, ACopyThatCannotBeMadeLeavesTheBootFileAsItWas) {
  BootEcrit(BootXP());
  fs::create_directories(C("Boot.tavelo"));  // a folder where the copy goes
  Active();
  EXPECT_EQ(journal().messages, Strings{kInaccessible});
  EXPECT_EQ(read(Boot()), BootXP());
  EXPECT_EQ(Attributs(), kSHR);
  EXPECT_NE(tavelo::EtatLit("Backup"), "1");
  EXPECT_TRUE((*this)["Faire"].visible());
}

// The boot file's attributes before the edit.
struct CasAttributs {
  const char* nom;
  uint32_t avant;
};
const CasAttributs kAttributs[] = {{"system hidden read-only", kSHR},
                                   {"normal", uint32_t{platform::kAttrNormal}},
                                   {"read-only", uint32_t{platform::kAttrReadOnly}}};

void PrintTo(const CasAttributs& k, std::ostream* os) { *os << k.nom; }

class SansEchecRestauration : public SansEchec, public ::testing::WithParamInterface<CasAttributs> {};

TEST_P(SansEchecRestauration, TheRestorePutsTheSavedFileBackHiddenAndSystemButWritable) {
  const uint32_t avant = GetParam().avant;
  BootEcrit(BootXP(), avant);
  Active();
  Restaure();
  EXPECT_TRUE(journal().messages.empty());
  EXPECT_EQ(read(Boot()), BootXP());
  EXPECT_EQ(Attributs(), platform::kAttrSystem | platform::kAttrHidden);
  EXPECT_EQ(tavelo::EtatLit("Backup"), "0");
  EXPECT_FALSE((*this)["Faire"].visible());
  EXPECT_FALSE((*this)["QuelvoInternet"].visible());
  EXPECT_EQ((*this)["QuelvoInternet"].caption(), "Restaurer le démarrage");
  EXPECT_EQ((*this)["message"].caption(), "Restauration du fichier boot.ini terminée");
  // Nothing of the restore's own is left beside the file.
  size_t fichiers = 0;
  for (const auto& e : fs::directory_iterator(drive('C'))) fichiers += e.is_regular_file();
  EXPECT_EQ(fichiers, 2u);  // boot.ini and Boot.tavelo

  // The next edit saves the file again and works on the restored one.
  Active();
  EXPECT_EQ(read(Boot()), BootXPPrepare(kLigneXP));
  EXPECT_EQ(Attributs(), kSHR);
  EXPECT_EQ(journal().messages, Strings{});
}

INSTANTIATE_TEST_SUITE_P(Cas, SansEchecRestauration, ::testing::ValuesIn(kAttributs), cas::Nommes(kAttributs));

struct CasCopieVoisine {
  const char* nom;
  std::optional<std::string> voisine;  // C:\Boot.tavelo
};
const CasCopieVoisine kCopiesVoisines[] = {
    {"the drive's copy deleted", std::nullopt},
    {"the drive's copy different", BootXP("\"Autre\"")},
    {"the drive's copy empty", ""},
};

void PrintTo(const CasCopieVoisine& k, std::ostream* os) { *os << k.nom; }

class SansEchecCopieVoisine : public SansEchec, public ::testing::WithParamInterface<CasCopieVoisine> {};

TEST_P(SansEchecCopieVoisine, TheRestoreTakesTheProgramFoldersCopyAlone) {
  const CasCopieVoisine& k = GetParam();
  const std::string prepare = BootXPPrepare(kLigneXP);
  BootEcrit(BootXP());
  Active();
  ASSERT_EQ(read(Boot()), prepare);
  if (k.voisine)
    write(C("Boot.tavelo"), *k.voisine);
  else
    fs::remove(C("Boot.tavelo"));
  Restaure();
  EXPECT_TRUE(journal().messages.empty());
  EXPECT_EQ(read(Boot()), BootXP());
  EXPECT_EQ(Attributs(), platform::kAttrSystem | platform::kAttrHidden);
  EXPECT_EQ(tavelo::EtatLit("Backup"), "0");
  EXPECT_EQ((*this)["message"].caption(), "Restauration du fichier boot.ini terminée");
}

INSTANTIATE_TEST_SUITE_P(Cas, SansEchecCopieVoisine, ::testing::ValuesIn(kCopiesVoisines),
                         cas::Nommes(kCopiesVoisines));

struct CasRestaurationRefusee {
  const char* nom;
  std::optional<std::string> programme;  // c:\tavelo\boot.tavelo
  std::optional<std::string> voisine;    // C:\Boot.tavelo
};
const CasRestaurationRefusee kRestaurationsRefusees[] = {
    {"no copy", std::nullopt, std::nullopt},
    {"only the drive's", std::nullopt, BootXP()},
    {"a copy with no default system", "[boot loader]\r\n", BootXP()},
    {"an empty copy", "", BootXP()},
};

void PrintTo(const CasRestaurationRefusee& k, std::ostream* os) { *os << k.nom; }

class SansEchecRestaurationRefusee : public SansEchec, public ::testing::WithParamInterface<CasRestaurationRefusee> {};

TEST_P(SansEchecRestaurationRefusee, ARestoreWithoutAUsableCopyInTheProgramFolderIsRefused) {
  const CasRestaurationRefusee& k = GetParam();
  const std::string prepare = BootXPPrepare(kLigneXP);
  BootEcrit(prepare);
  tavelo::EtatEcrit("Backup", "1");
  if (k.programme) write(C("tavelo/boot.tavelo"), *k.programme);
  if (k.voisine) write(C("Boot.tavelo"), *k.voisine);
  Restaure();
  EXPECT_EQ(journal().messages, Strings{kInaccessible});
  EXPECT_EQ(read(Boot()), prepare);
  EXPECT_EQ(Attributs(), kSHR);
  EXPECT_EQ(tavelo::EtatLit("Backup"), "1");
}

INSTANTIATE_TEST_SUITE_P(Cas, SansEchecRestaurationRefusee, ::testing::ValuesIn(kRestaurationsRefusees),
                         cas::Nommes(kRestaurationsRefusees));

}  // namespace
