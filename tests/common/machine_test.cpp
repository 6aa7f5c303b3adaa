// Profiles, registry, files and drives on a temporary simulated machine.
#include "ketrolib.h"

#include <gtest/gtest.h>
#include <platform/error.h>
#include <platform/fs.h>
#include <platform/machine.h>
#include <platform/registry.h>

#include <filesystem>
#include <fstream>

#include "machine_fixture.h"

namespace fs = std::filesystem;
using platform::RegRoot;

namespace {

class Machine : public MachineTest {
 protected:
  static constexpr const char* kSysteme =
      "platform=nt\r\nversion=5.1\r\nwindows=C:\\WINDOWS\r\nsystem=C:\\WINDOWS\\system32\r\n"
      "systemdrive=C:\r\nadmin=1\r\n";

  void SetUp() override { Demarre(); }

  // A fresh machine with these [system] keys and drives besides C.
  void Demarre(const std::string& systeme = kSysteme, const std::string& lecteurs = "A=2,nomedia\r\nD=5\r\nE=3\r\nN=4\r\nR=6\r\n") {
    MachineTest::SetUp();
    use_machine_ini("[system]\r\n" + systeme + "[drives]\r\nC=3\r\n" + lecteurs);
    ASSERT_TRUE(platform::create_directory("C:\\tavelo"));
    platform::set_program_identity(*platform::resolve_path("C:\\tavelo\\clean.exe"), 3, 1, 5);
  }

  static void Ecrit(const std::string& chemin, const std::string& contenu) {
    std::ofstream f(*platform::resolve_path(chemin), std::ios::binary);
    f << contenu;
  }
};

TEST_F(Machine, IniLitAbsentEmptyAndLongValues) {
  const std::string fichier = "c:\\tavelo\\tavelo.ini";
  const std::string long300(300, 'x');
  std::string accents300;
  for (int i = 0; i < 300; ++i) accents300 += "é";
  IniEcrit("TAVELO", "Connet", "2", fichier);
  IniEcrit("TAVELO", "vide", "", fichier);
  IniEcrit("TAVELO", "long", long300, fichier);
  IniEcrit("TAVELO", "accents", accents300, fichier);
  IniEcrit("TAVELO", "Compteur", Valeur(int16_t{12}), fichier);

  struct Cas {
    const char* cle;
    const char* fichier;
    int16_t nombre;
    std::string attendu;
  };
  std::string accents254;
  for (int i = 0; i < 254; ++i) accents254 += "é";
  const Cas cas[] = {
      {"Connet", "c:\\tavelo\\tavelo.ini", 0, "2"},
      {"CONNET", "C:\\TAVELO\\TAVELO.INI", -1, "2"},
      {"Compteur", "c:\\tavelo\\tavelo.ini", 0, "12"},
      {"absente", "c:\\tavelo\\tavelo.ini", 0, "unknown"},
      {"absente", "c:\\tavelo\\tavelo.ini", -1, "0"},
      {"vide", "c:\\tavelo\\tavelo.ini", 0, "unknown"},
      {"vide", "c:\\tavelo\\tavelo.ini", -1, "0"},
      {"Connet", "c:\\tavelo\\absent.ini", 0, "unknown"},
      {"long", "c:\\tavelo\\tavelo.ini", 0, std::string(254, 'x')},
      {"accents", "c:\\tavelo\\tavelo.ini", 0, accents254},
  };
  for (const Cas& c : cas) EXPECT_EQ(IniLit("TAVELO", c.cle, c.fichier, c.nombre), c.attendu) << c.cle;
  EXPECT_EQ(IniLit("AUTRE", "Connet", fichier), "unknown");
}

TEST_F(Machine, IniLitReadsAFileWrittenOnWindows) {
  Ecrit("c:\\tavelo\\w.ini", std::string("[Tavelo]\r\n  Semaine = 12 \r\nnom=\"R\xe9pertoire\"\r\n"));
  EXPECT_EQ(IniLit("TAVELO", "semaine", "c:\\tavelo\\w.ini"), "12");
  EXPECT_EQ(IniLit("TAVELO", "nom", "c:\\tavelo\\w.ini"), "Répertoire");
}

TEST_F(Machine, RegistreValuesReadBackUnchanged) {
  struct Cas {
    RegRoot racine;
    const char* cle;
    const char* nom;
    const char* texte;
  };
  const Cas cas[] = {
      {RegRoot::LocalMachine, "Software\\Quelvo\\Quelvo", "RépertoireMiseAJour", "c:\\tavelo\\import\\"},
      {RegRoot::LocalMachine, "Software\\Quelvo\\Clean\\", "Nettoyés", "  12 "},
      {RegRoot::CurrentUser, "Software\\Quelvo\\clean", "Extensions", "bak\ttmp\t"},
      {RegRoot::CurrentUser, "Software\\Quelvo\\clean", "vide", ""},
  };
  for (const Cas& c : cas) {
    EXPECT_EQ(RegistreEcrit(c.racine, c.cle, c.nom, c.texte), 0) << c.nom;
    const Valeur lu = RegistreLit(c.racine, c.cle, c.nom);
    ASSERT_TRUE(lu.estTexte()) << c.nom;
    EXPECT_EQ(lu.texteBrut(), c.texte);
  }
  // A key written with a trailing backslash is the same key.
  EXPECT_EQ(ParamLit("Nettoyés", Valeur("Clean"), Valeur(true)).texteBrut(), "  12 ");
}

// reg import can store a string without its final zero; it reads whole.
TEST_F(Machine, RegistreLitOfAStringWithoutItsFinalZero) {
  platform::RegKey cle;
  ASSERT_EQ(platform::reg_create_key(RegRoot::CurrentUser, "Software\\Test", platform::kKeyAllAccess0x3F, cle), 0);
  struct Cas {
    const char* nom;
    std::string stocke;
    const char* lu;
  };
  const Cas cas[] = {
      {"sans", "abc", "abc"},
      {"avec", std::string("abc\0", 4), "abc"},
      {"un", "x", "x"},
      {"accent", "R\xE9p", "Rép"},
  };
  for (const Cas& c : cas) ASSERT_EQ(cle.set(c.nom, platform::kRegSz, c.stocke), 0) << c.nom;
  cle.close();
  for (const Cas& c : cas) {
    const Valeur lu = RegistreLit(RegRoot::CurrentUser, "Software\\Test", c.nom);
    ASSERT_TRUE(lu.estTexte()) << c.nom;
    EXPECT_EQ(lu.texteBrut(), c.lu) << c.nom;
  }
}

TEST_F(Machine, RegistreLitOfOtherTypesGivesTheMessage) {
  platform::RegKey cle;
  ASSERT_EQ(platform::reg_create_key(RegRoot::CurrentUser, "Software\\Test", platform::kKeyAllAccess0x3F, cle), 0);
  ASSERT_EQ(cle.set("expand", platform::kRegExpandSz, platform::reg_sz_bytes("%TEMP%")), 0);
  ASSERT_EQ(cle.set("dword", platform::kRegDword, std::string("\x01\x00\x00\x00", 4)), 0);
  ASSERT_EQ(cle.set("binaire", platform::kRegBinary, std::string("ab")), 0);
  cle.close();
  for (const char* nom : {"expand", "dword", "binaire"}) {
    const Valeur lu = RegistreLit(RegRoot::CurrentUser, "Software\\Test", nom);
    EXPECT_EQ(lu.texteBrut(), "La valeur du registre recherchée n'est pas de type STRING !") << nom;
  }
}

TEST_F(Machine, MissingRegistryValueIsNoValue) {
  RegistreEcrit(RegRoot::CurrentUser, "Software\\Quelvo\\clean", "présent", "x");
  const Valeur cas[] = {
      RegistreLit(RegRoot::CurrentUser, "Software\\Quelvo\\clean", "absent"),
      RegistreLit(RegRoot::CurrentUser, "Software\\Absent", "absent"),
      ParamLit("absent"),
      ReglageLit("absent"),
  };
  for (const Valeur& v : cas) {
    EXPECT_TRUE(v.estVide());
    EXPECT_TRUE(v == "");
    EXPECT_EQ(v.nombre(), 0);
    EXPECT_EQ(v.entier(), 0);
  }
}

TEST_F(Machine, NonAdministratorCannotOpenLocalMachine) {
  if (!test_host::kSimulatedMachine) GTEST_SKIP() << "the user's rights come from machine.ini only on the simulated machine";
  RegistreEcrit(RegRoot::LocalMachine, "Software\\Quelvo\\Quelvo", "clean", "5");
  ASSERT_EQ(RegistreLit(RegRoot::LocalMachine, "Software\\Quelvo\\Quelvo", "clean").texteBrut(), "5");
  // Same store, but the user is no administrator any more.
  {
    std::ofstream ini(root_ / "machine.ini", std::ios::binary);
    ini << "[system]\r\nadmin=0\r\n[drives]\r\nC=3\r\n";
  }
  platform::machine_reload();
  EXPECT_TRUE(RegistreLit(RegRoot::LocalMachine, "Software\\Quelvo\\Quelvo", "clean").estVide());
  EXPECT_NE(RegistreEcrit(RegRoot::LocalMachine, "Software\\Quelvo\\Quelvo", "clean", "6"), 0);
  EXPECT_EQ(ParamEcrit("x", Valeur("y"), std::nullopt, Valeur(false)), platform::kErrorAccessDenied);
  EXPECT_EQ(ReglageEcrit("x", Valeur("y")), 0);
}

TEST_F(Machine, ParamLitResolvesProgramNameAndRoot) {
  RegistreEcrit(RegRoot::LocalMachine, "Software\\Quelvo\\Quelvo", "V", "hklm-quelvo");
  RegistreEcrit(RegRoot::CurrentUser, "Software\\Quelvo\\Quelvo", "V", "hkcu-quelvo");
  RegistreEcrit(RegRoot::LocalMachine, "Software\\Quelvo\\clean", "V", "hklm-clean");
  RegistreEcrit(RegRoot::CurrentUser, "Software\\Quelvo\\clean", "V", "hkcu-clean");
  struct Cas {
    Optionnel programme;
    Optionnel machine;
    const char* attendu;
  };
  const Cas cas[] = {
      {std::nullopt, std::nullopt, "hkcu-clean"},
      {Valeur(" \\Quelvo"), std::nullopt, "hkcu-quelvo"},
      {Valeur(" \\Quelvo"), Valeur(false), "hklm-quelvo"},  // a flag given as false still means the machine
      {Valeur("Quelvo"), Valeur(true), "hklm-quelvo"},
      {Valeur("quelvo"), Valeur(0), "hklm-quelvo"},
      {Valeur(""), std::nullopt, "hkcu-clean"},
      {Valeur(" \\ \\"), Valeur(true), "hklm-clean"},
      {Valeur(12), std::nullopt, "hkcu-clean"},            // not a text: the program's own name
      {std::nullopt, Valeur(), "hklm-clean"},
  };
  for (const Cas& c : cas)
    EXPECT_EQ(ParamLit("V", c.programme, c.machine).texteBrut(), c.attendu)
        << (c.programme ? c.programme->texte() : "omis") << " / " << (c.machine ? "machine" : "utilisateur");
  EXPECT_EQ(ReglageLit("V").texteBrut(), "hkcu-clean");
}

TEST_F(Machine, ParamEcritStoresTheTextFormOfEachType) {
  struct Cas {
    Valeur valeur;
    const char* stocke;
  };
  const Cas cas[] = {
      {Valeur(true), "-1"},
      {Valeur(false), "0"},
      {Valeur(DateSerie{*JourSerie(2024, 12, 14) + (15 * 60 + 53) / 1440.0}), "14.12.2024 15:53"},
      {Valeur(DateSerie{*JourSerie(2005, 3, 5)}), "05.03.2005 00:00"},
      {Valeur(uint8_t{7}), ""},
      {Valeur(), ""},
      {Valeur(Nul{}), ""},
      {Valeur(Erreur{5}), ""},
      {Valeur(int16_t{-42}), "-42"},
      {Valeur(70000), "70000"},
      {Valeur(1.5), "1.5"},
      {Valeur(Monnaie::de(12.25)), "12.25"},
      {Valeur("  texte tel quel "), "  texte tel quel "},
  };
  for (const Cas& c : cas) {
    EXPECT_EQ(ParamEcrit("V", c.valeur), 0);
    EXPECT_EQ(RegistreLit(RegRoot::CurrentUser, "Software\\Quelvo\\clean", "V").texteBrut(), c.stocke)
        << c.valeur.texte();
    EXPECT_EQ(ParamEcrit("V", c.valeur, Valeur("\\Clean"), Valeur(true)), 0);
    EXPECT_EQ(RegistreLit(RegRoot::LocalMachine, "Software\\Quelvo\\Clean", "V").texteBrut(), c.stocke);
  }
  ReglageEcrit("Unités sélectionnées", Valeur("C:\tD:\t"));
  EXPECT_EQ(ReglageLit("Unités sélectionnées").texteBrut(), "C:\tD:\t");
}

TEST_F(Machine, RevampoWriteTakesTheWholeSubkey) {
  struct Cas {
    Optionnel sousCle;
    const char* cle;
  };
  const Cas cas[] = {
      {Valeur("Control Panel\\desktop"), "Control Panel\\desktop"},
      {Valeur(" \\Control Panel\\desktop"), "Control Panel\\desktop"},
      {Valeur(" \\"), "clean"},
      {std::nullopt, "Software\\Quelvo\\clean"},
      {Valeur(3), "Software\\Quelvo\\clean"},
  };
  int n = 0;
  for (const Cas& c : cas) {
    const std::string valeur = "C:\\WINDOWS\\fond" + std::to_string(++n) + ".bmp";
    EXPECT_EQ(ParamEcritRevampo("Wallpaper", Valeur(valeur), c.sousCle), 0);
    EXPECT_EQ(RegistreLit(RegRoot::CurrentUser, c.cle, "Wallpaper").texteBrut(), valeur) << c.cle;
  }
}

TEST_F(Machine, CounterTextsStayDecimalNumbers) {
  struct Cas {
    const char* stocke;
    int16_t lu;
  };
  const Cas cas[] = {{"41", 41}, {"32767", 32767}, {"40000", 32767}, {"-40000", -32768}, {"abc", 0}, {"12.5", 13}};
  for (const Cas& c : cas) {
    RegistreEcrit(RegRoot::LocalMachine, "Software\\Quelvo\\Quelvo\\", "clean", c.stocke);
    EXPECT_EQ(ParamLit("clean", Valeur("Quelvo"), Valeur(true)).entier(), c.lu) << c.stocke;
  }
}

TEST_F(Machine, SystemFolders) {
  if (!test_host::kSimulatedMachine) GTEST_SKIP() << "the Windows folder comes from machine.ini only on the simulated machine";
  EXPECT_EQ(WindowsRep(), "C:\\WINDOWS\\");
  EXPECT_EQ(SystemeRep(), "C:\\WINDOWS\\system32\\");
  EXPECT_EQ(WindowsChemin(), "C:\\WINDOWS");
  Demarre("windows=C:\\WINNT\\\r\nsystem=C:\\WINNT\\system32\r\n");
  EXPECT_EQ(WindowsRep(), "C:\\WINNT\\");
}

TEST_F(Machine, ExistenceTests) {
  if (!test_host::kSimulatedMachine) GTEST_SKIP() << "makes its links through the host's file system, which links the simulated machine's folders";
  Ecrit("C:\\tavelo\\a.txt", "x");
  // Links answer as what they lead to, as on Windows.
  fs::create_directory_symlink(*platform::resolve_path("C:\\tavelo"), *platform::resolve_path("C:\\lien"));
  fs::create_symlink(*platform::resolve_path("C:\\tavelo\\a.txt"), *platform::resolve_path("C:\\lien.txt"));
  struct Cas {
    const char* chemin;
    bool fichier, dossier, trouve;
  };
  const Cas cas[] = {
      {"C:\\", false, true, false},
      {"c:", false, true, false},
      {"C:\\tavelo", false, true, true},
      {"C:\\TAVELO\\", false, true, false},
      {"C:\\tavelo\\a.txt", true, false, true},
      {"c:\\TAVELO\\A.TXT", true, false, true},
      {"C:\\tavelo\\a.txt\\", false, false, false},
      {"C:\\tavelo\\*.txt", false, false, true},
      {"C:\\tavelo\\a?txt", false, false, true},
      {"C:\\tavelo\\*.doc", false, false, false},
      {"C:\\absent", false, false, false},
      {"C:\\lien", false, true, true},
      {"C:\\lien\\", false, true, false},
      {"C:\\lien.txt", true, false, true},
      {"C:\\ta<>", false, false, false},
      {"Q:\\", false, false, false},
      {"", false, false, false},
  };
  for (const Cas& c : cas) {
    EXPECT_EQ(FichierExiste(c.chemin), c.fichier) << c.chemin;
    EXPECT_EQ(DossierExiste(c.chemin), c.dossier) << c.chemin;
    EXPECT_EQ(FichierTrouve(c.chemin), c.trouve) << c.chemin;
  }
}

TEST_F(Machine, CheminCreeMakesEveryMissingLevel) {
  CheminCree("C:\\un\\deux\\trois");
  for (const char* d : {"C:\\un", "C:\\un\\deux", "C:\\un\\deux\\trois"}) EXPECT_TRUE(DossierExiste(d)) << d;

  Ecrit("C:\\un\\deux\\trois\\garde.txt", "x");
  CheminCree("C:\\un\\deux\\trois");  // an existing path is left alone
  EXPECT_TRUE(FichierExiste("C:\\un\\deux\\trois\\garde.txt"));

  CheminCree("  C:\\Été\\Sous\\  ");
  EXPECT_TRUE(DossierExiste("c:\\été\\sous"));
  EXPECT_TRUE(fs::is_directory(*platform::resolve_path("C:\\Été\\Sous")));

  CheminCree("");
  CheminCree("C:");
  CheminCree("Q:\\x\\y");  // no such drive: nothing happens
  EXPECT_FALSE(DossierExiste("Q:\\x"));
}

// A registry value that names a chain of folders deeper than MAX_PATH allows fails at once
// with Windows' own error and makes nothing; a legal deep chain is made whole.
TEST_F(Machine, CheminCreeMakesADeepChainAndNothingPastMaxPath) {
  std::string profond = "C:\\Profond";
  std::vector<std::string> niveaux{profond};
  for (int i = 1; i <= 20; ++i) niveaux.push_back(profond += "\\n" + std::to_string(i));
  CheminCree(profond + "\\");
  for (const std::string& n : niveaux) EXPECT_TRUE(DossierExiste(n)) << n;

  std::string demesure = "C:\\Menu";
  for (int i = 0; i < 2000; ++i) demesure += "\\d";
  CheminCree(demesure);
  EXPECT_EQ(platform::last_error(), platform::kErrorFilenameExcedRange);
  EXPECT_FALSE(DossierExiste("C:\\Menu"));
  EXPECT_FALSE(fs::exists(*platform::resolve_path("C:\\Menu")));
}

TEST_F(Machine, DrivesPresentTypeAndReady) {
  if (!test_host::kSimulatedMachine) GTEST_SKIP() << "the drives come from machine.ini only on the simulated machine";
  Ecrit("C:\\boot.ini", "x");
  struct Cas {
    const char* lecteur;
    bool present;
    const char* type;
    bool pret;
  };
  const Cas cas[] = {
      {"C:\\", true, "3 - disque dur", true},
      {"c:\\", true, "3 - disque dur", true},
      {"A:\\", true, "2 - lecteur de disquettes", false},  // no medium
      {"D:\\", true, "5 - CD-Rom", true},                  // an empty root is ready
      {"N:\\", true, "4 - lecteur réseau", true},
      {"R:\\", true, "6 - disque virtuel en mémoire", true},
      {"Q:\\", false, "1 - disque non présent", false},
  };
  for (const Cas& c : cas) {
    EXPECT_EQ(LecteurPresent(c.lecteur), c.present) << c.lecteur;
    EXPECT_EQ(LecteurType(c.lecteur), c.type) << c.lecteur;
    EXPECT_EQ(LecteurPret(c.lecteur), c.pret) << c.lecteur;
  }
  EXPECT_EQ(LecteurType("e"), "3 - disque dur");
  EXPECT_EQ(LecteurTypeTexte(0), "0 - disque de type inconnu (0)");
  EXPECT_EQ(LecteurTypeTexte(7), "0 - disque de type inconnu (7)");
}

TEST_F(Machine, LecteurPresentIsFalseWhenTheDriveListOverflows) {
  if (!test_host::kSimulatedMachine) GTEST_SKIP() << "the drives come from machine.ini only on the simulated machine";
  std::string seize;
  for (char c = 'D'; c < 'D' + 15; ++c) seize += std::string(1, c) + "=3\r\n";
  Demarre(kSysteme, seize);  // C and 15 more: 16 roots fill the buffer exactly
  EXPECT_TRUE(LecteurPresent("C:\\"));
  Demarre(kSysteme, seize + "T=3\r\n");
  EXPECT_FALSE(LecteurPresent("C:\\"));
}

TEST_F(Machine, VersionTexteNamesTheProgram) {
  EXPECT_EQ(VersionTexte(), "(clean v3.1.5)");
  EXPECT_EQ(ProgrammeNom(), "clean");
}

}  // namespace
