// Start-up and exit of the cleaner: remembered settings, command line, counters, guards.
#include "depart.h"

#include <platform/startup.h>

using depart::Depart;
using depart::Entrees;
using depart::Liste;

namespace {

nlohmann::json json_list(std::initializer_list<const char*> v) {
  nlohmann::json j = nlohmann::json::array();
  for (const char* s : v) j.push_back(s);
  return j;
}

const char* const kInterditesDefaut =
    "ACL,BAT,CAB,CFG,CNT,COM,CPL,DA0,DAK,DAT,DLL,DOC,TAV,DOS,DOT,DRV,EXE,FON,GDI,GIF,ICM,ICO,INF,INI,JPG,LNK,LST,NLS,"
    "MPD,OCA,OCX,OLB,PCX,PDR,PIF,PPT,REG,RSC,SCF,SCR,SRG,SYS,TLB,TRN,TTF,TWD,TXT,VDX,XLM,XLS,XLW,";

TEST_F(Depart, FirstStartShowsDefaultsAndRemembersThemAtExit) {
  clean::FMain f;
  EXPECT_EQ(Lance(f, ""), 0);
  auto dumps = Evts("dump");
  ASSERT_EQ(dumps.size(), 1u);
  const auto& c = dumps[0]["controls"];
  EXPECT_EQ(dumps[0]["caption"], "(clean v3.1.5) Suppression des fichiers temporaires");
  // Floppy E and network N are listed; A has no medium and D is a CD-ROM.
  EXPECT_EQ(c["lUnités"]["items"], json_list({"C:", "E:", "N:"}));
  EXPECT_EQ(c["lUnités"]["selected"], nlohmann::json::parse("[true,false,false]"));
  EXPECT_EQ(c["lExt"]["items"], json_list({"$$$", "bak", "chk", "log", "old", "syd", "tmp", "wbk"}));
  EXPECT_EQ(c["lExt"]["selected"], nlohmann::json::parse("[true,false,true,false,true,true,true,false]"));
  EXPECT_EQ(c["basic"]["top"], 0);
  EXPECT_TRUE(c["basic"]["visible"]);
  EXPECT_EQ(c["pSaisie"]["top"], 0);
  EXPECT_EQ(c["pExec"]["top"], 0);
  EXPECT_FALSE(c["pExec"]["visible"]);
  EXPECT_EQ(c["bAuto"]["caption"], "Auto");
  for (const char* b : {"CleanIE", "CleanTP", "CleanVir"}) EXPECT_EQ(c[b]["value"], 1) << b;
  EXPECT_EQ(dumps[0]["vars"]["OptionTemp"], true);
  EXPECT_EQ(dumps[0]["vars"]["OptionSymantec"], false);
  EXPECT_EQ(f.height(), 4320);
  // Left at a quarter and top at a third of the free screen (1024 x 768 pixels headless).
  EXPECT_EQ(f.left(), (1024 * 15 - 7455) / 4);
  EXPECT_EQ(f.top(), (768 * 15 - 4320) / 3);

  EXPECT_EQ(Reglage("Extensions interdites"), kInterditesDefaut);
  EXPECT_EQ(Reglage("Unités sélectionnées"), "C:\t");
  EXPECT_EQ(Reglage("Extensions"), "$$$\tbak\tchk\tlog\told\tsyd\ttmp\twbk\t");
  EXPECT_EQ(Reglage("Extensions sélectionnées"), "$$$\tchk\told\tsyd\ttmp\t");
  EXPECT_EQ(Compteur("Software\\Quelvo\\Quelvo", "clean"), "1");
  EXPECT_EQ(Compteur("Software\\Quelvo\\Clean", "Nettoyés"), "0");
}

TEST_F(Depart, CommandLineSelectsAndAddsButNeverStoresSettings) {
  struct Cas {
    std::string commande;
    Liste unites, extensions, extensionsChoisies;
  };
  const Cas cas[] = {
      {"/E:exe", {"C:", "E:", "N:"}, {"bak", "exe", "tmp"}, {"exe"}},
      {"/e:", {"C:", "E:", "N:"}, {"bak", "tmp"}, {"bak", "tmp"}},
      {"/u:c,z", {"C:"}, {"bak", "tmp"}, {"tmp"}},
      {"/U:", {"C:"}, {"bak", "tmp"}, {"tmp"}},
      {"/U: e , n", {"C:"}, {"bak", "tmp"}, {"tmp"}},  // a blank ends the parameter: " e" is a new one
      {"/u:e,N /E:TMP,,log", {"E:", "N:"}, {"bak", "log", "tmp"}, {"log", "tmp"}},
      {"\"/U:E\"", {"E:"}, {"bak", "tmp"}, {"tmp"}},
      {"/TAVELO", {"C:"}, {"bak", "tmp"}, {"tmp"}},
  };
  for (const Cas& k : cas) {
    SetUp();
    // Remembered: EXE and DLL are forbidden, so never listed from the settings.
    ReglageEcrit("Extensions", "tmp\tEXE\tdll\tbak\t");
    ReglageEcrit("Extensions sélectionnées", "tmp\t");
    clean::FMain f;
    Lance(f, k.commande);
    if (k.commande == "/U: e , n") {
      auto msgs = Evts("msgbox");
      ASSERT_EQ(msgs.size(), 1u);
      EXPECT_NE(msgs[0]["text"].get<std::string>().find("\"e\""), std::string::npos);
      continue;
    }
    EXPECT_TRUE(Evts("msgbox").empty()) << k.commande;
    EXPECT_EQ(Selection(f["lUnités"]), k.unites) << k.commande;
    EXPECT_EQ(Entrees(f["lExt"]), k.extensions) << k.commande;
    EXPECT_EQ(Selection(f["lExt"]), k.extensionsChoisies) << k.commande;
    EXPECT_EQ(Reglage("Extensions"), "tmp\tEXE\tdll\tbak\t") << k.commande;
    EXPECT_EQ(Reglage("Extensions sélectionnées"), "tmp\t") << k.commande;
    EXPECT_EQ(Reglage("Unités sélectionnées"), "") << k.commande;
    EXPECT_TRUE(f.Auto) << k.commande;
    // Nothing to list on empty drives: the census ends the program through its exit steps.
    EXPECT_EQ(Compteur("Software\\Quelvo\\Clean", "Nettoyés"), "0") << k.commande;
    TearDown();
  }
}

TEST_F(Depart, UnattendedRunsKeepTheRememberedDrivesAndWarnAboutExtraText) {
  struct Cas {
    std::string commande;
    Liste unites;
    std::string avertissement;  // title of the one message box, or empty
  };
  const Cas cas[] = {
      {"/AUTO", {"E:", "N:"}, ""},
      {"/auto /U:C", {"E:", "N:"}, "(clean v3.1.5) Avertissement !"},
      {"/TAVELO /U:C", {"E:", "N:"}, ""},
  };
  for (const Cas& k : cas) {
    SetUp();
    ReglageEcrit("Unités sélectionnées", "e:\tN:\tQ:\t");
    RegistreEcrit(platform::RegRoot::LocalMachine, "Software\\Quelvo\\Quelvo", "clean", "5");
    RegistreEcrit(platform::RegRoot::LocalMachine, "Software\\Quelvo\\Clean", "Nettoyés", "7");
    clean::FMain f;
    EXPECT_EQ(Lance(f, k.commande), 0);
    auto msgs = Evts("msgbox");
    if (k.avertissement.empty()) {
      EXPECT_TRUE(msgs.empty()) << k.commande;
    } else {
      ASSERT_EQ(msgs.size(), 1u) << k.commande;
      EXPECT_EQ(msgs[0]["title"], k.avertissement);
      EXPECT_EQ(msgs[0]["text"], "La présence du paramètre /AUTO fait ignorer les autres paramètres.");
      EXPECT_EQ(msgs[0]["icon"], "warning");
    }
    EXPECT_EQ(Selection(f["lUnités"]), k.unites) << k.commande;
    EXPECT_EQ(f["bAuto"].caption(), "Manuel");
    EXPECT_EQ(f.height(), f.height() - f.scale_height() + f["lDel"].top());
    EXPECT_EQ(Reglage("Unités sélectionnées"), "e:\tN:\tQ:\t") << k.commande;
    EXPECT_EQ(Compteur("Software\\Quelvo\\Quelvo", "clean"), "6") << k.commande;
    EXPECT_EQ(Compteur("Software\\Quelvo\\Clean", "Nettoyés"), "7") << k.commande;
    TearDown();
  }
}

TEST_F(Depart, TaveloPresetDeletesForGoodWithTheFolderOptions) {
  clean::FMain f;
  Lance(f, "/tavelo");
  EXPECT_EQ(Selection(f["lExt"]), Liste({"$$$", "chk", "old", "syd", "tmp"}));
  EXPECT_FALSE(f.OptionCorbeille);
  EXPECT_EQ(f["poubel"].value(), 0);
  EXPECT_EQ(f["Poubel2"].value(), 0);
  EXPECT_EQ(f["Check5"].value(), 0);
  EXPECT_TRUE(f.OptionTemp && f.OptionIE && f.OptionQuarantaine);
}

TEST_F(Depart, UnrecognisedParameterEndsWithoutExitSteps) {
  struct Cas {
    std::string commande, parametre;
  };
  const Cas cas[] = {{"/U:C /SYM", "/SYM"}, {"/U:C  /E:tmp", ""}, {"/X", "/X"}};
  for (const Cas& k : cas) {
    SetUp();
    clean::FMain f;
    // After the message, a script that started it hears that it could not.
    EXPECT_EQ(Lance(f, k.commande), platform::kExitCommandLine);
    auto msgs = Evts("msgbox");
    ASSERT_EQ(msgs.size(), 1u) << k.commande;
    EXPECT_EQ(msgs[0]["title"], "(clean v3.1.5) Erreur !");
    EXPECT_EQ(msgs[0]["icon"], "warning");
    EXPECT_EQ(msgs[0]["text"], "Je ne comprend pas le paramètre \"" + k.parametre +
                                   "\" !\r\n\r\nArrêt du programme.\r\n\r\nRelancez le programme sans paramètre et "
                                   "cliquez sur le bouton AIDE ou demandez une mise à jour du programme.");
    EXPECT_TRUE(Evts("show").empty()) << k.commande;
    // The launch counter was raised; the exit steps did not run.
    EXPECT_EQ(Compteur("Software\\Quelvo\\Quelvo", "clean"), "1");
    EXPECT_EQ(Compteur("Software\\Quelvo\\Clean", "Nettoyés"), "");
    TearDown();
  }
}

TEST_F(Depart, SymSwitchIsAnInteractiveStartWithTheSymantecOption) {
  ReglageEcrit("Unités sélectionnées", "E:\t");
  clean::FMain f;
  Lance(f, "/sym /U:C");
  EXPECT_TRUE(Evts("msgbox").empty());
  EXPECT_TRUE(f.OptionSymantec);
  EXPECT_TRUE(f["Check1"].visible());
  EXPECT_TRUE(f["CleanSym"].visible());
  EXPECT_EQ(f["Check1"].value(), 1);
  EXPECT_EQ(f["CleanSym"].value(), 1);
  EXPECT_EQ(f["bAuto"].caption(), "Auto");
  EXPECT_FALSE(f.Auto);
  // bLocal replaces the remembered drives; the settings stay as the last interactive run left them.
  EXPECT_EQ(Selection(f["lUnités"]), Liste({"C:"}));
  EXPECT_EQ(Reglage("Unités sélectionnées"), "E:\t");
}

TEST_F(Depart, DamagedSettingsNeverStopTheStart) {
  struct Cas {
    std::string unites, interdites, extensions, choisies, lancements, nettoyes;
    Liste listees, choisiesAttendues;
    std::string lancementsApres, nettoyesApres;
  };
  const Cas cas[] = {
      {"\t\t", "TMP", "tmp\t\t  \tbak", "\t", "abc", "x1", {"bak"}, {}, "1", "0"},
      {"C:", "EXE,", " log \tEXE\texe", "LOG", "40000", "32767", {"log"}, {"log"}, "32767", "32767"},
      {"zz\t", ",bak", "\t \t", "tmp", "-3", "12", {}, {}, "-2", "12"},
  };
  for (const Cas& k : cas) {
    SetUp();
    ReglageEcrit("Unités sélectionnées", k.unites);
    ReglageEcrit("Extensions interdites", k.interdites);
    ReglageEcrit("Extensions", k.extensions);
    ReglageEcrit("Extensions sélectionnées", k.choisies);
    RegistreEcrit(platform::RegRoot::LocalMachine, "Software\\Quelvo\\Quelvo", "clean", k.lancements);
    RegistreEcrit(platform::RegRoot::LocalMachine, "Software\\Quelvo\\Clean", "Nettoyés", k.nettoyes);
    clean::FMain f;
    EXPECT_EQ(Lance(f, ""), 0) << k.extensions;
    EXPECT_EQ(Entrees(f["lExt"]), k.listees) << k.extensions;
    EXPECT_EQ(Selection(f["lExt"]), k.choisiesAttendues) << k.extensions;
    EXPECT_EQ(f["bGo"].enabled(), !k.choisiesAttendues.empty()) << k.extensions;
    EXPECT_EQ(Reglage("Extensions interdites"), k.interdites) << "a stored list is never rewritten";
    EXPECT_EQ(Compteur("Software\\Quelvo\\Quelvo", "clean"), k.lancementsApres) << k.lancements;
    EXPECT_EQ(Compteur("Software\\Quelvo\\Clean", "Nettoyés"), k.nettoyesApres) << k.nettoyes;
    TearDown();
  }
}

TEST_F(Depart, PendingWindowsUpdateStopsEveryStart) {
  struct Cas {
    std::string cleAvant, cleApres;
  };
  const Cas cas[] = {{"", "C:\\WINDOWS\\wininit.ini"}, {"c:\\autre.ini", "c:\\autre.ini"}};
  for (const Cas& k : cas) {
    SetUp();
    write_file(Lecteur("c/WINDOWS/wininit.ini"), "[rename]\r\n");
    if (!k.cleAvant.empty()) IniEcrit("TAVELO", "delete", k.cleAvant, "c:\\tavelo\\tavelo.ini");
    clean::FMain f;
    EXPECT_EQ(Lance(f, "/AUTO"), 0);
    auto msgs = Evts("msgbox");
    ASSERT_EQ(msgs.size(), 1u);
    EXPECT_EQ(msgs[0]["title"], "Clean by Quelvo");
    EXPECT_EQ(msgs[0]["icon"], "critical");
    EXPECT_EQ(msgs[0]["buttons"], "OK");
    EXPECT_EQ(msgs[0]["text"],
              "Clean à détecté la présence de mises à jour non terminée et ne peut s'éxécuter avant le prochain "
              "redémarrage de Windows.\r\n\r\nIl est conseillé de redémarrer Windows dès maintenant !\r\n\r\n"
              "Veuillez ne pas ré-exécuter Clean aujourd'hui sans avoir redémarré Windows... Le non respect de cette "
              "règle peut engendrer une perte de mises à jour et une panne fatale de Windows");
    EXPECT_EQ(IniLit("TAVELO", "delete", "c:\\tavelo\\tavelo.ini", 0), k.cleApres);
    EXPECT_TRUE(Evts("show").empty());
    EXPECT_EQ(Compteur("Software\\Quelvo\\Clean", "Nettoyés"), "");
    TearDown();
  }
}

}  // namespace
