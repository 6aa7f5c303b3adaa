// The built assistant's start-up on simulated machines: the weekly cycle with QUELVO_DATE, the
// outcomes that end before any window, the first start, the hand-over and the reminder.
#include "programme.h"
#include "serveurs.h"
#include "signature.h"

namespace {

using programme::json;
namespace fs = std::filesystem;
constexpr const char* kIni = programme::kIni;
using Demarrage = programme::Programme;

// The weekly cycle of an installed copy started with "/AUTO" at log-on.
TEST_F(Demarrage, WeeklyCycleProposesOncePerWeekAndOffersTheYearEndPage) {
  struct Cas {
    const char* nom;
    const char* date;
    const char* semaine;  // stored before the start
    bool fenetre;
    const char* semaineApres;
    const char* code;      // CodeModule of the page shown
    const char* lastExec;  // after the start ("unknown": not written)
  } const cas[] = {
      {"week 10, last proposal in week 9", "2024-03-06", "9", true, "10", "5", "5"},
      {"three weeks off: one proposal", "2024-03-06", "7", true, "10", "5", "5"},
      {"served week: no window", "2024-03-06", "10", false, "10", "", "unknown"},
      {"week 50", "2026-12-09", "49", true, "50", "5", "5"},
      {"week 51 after 50: the year-end page", "2026-12-15", "50", true, "51", "noel", "unknown"},
      {"week 52 after 51", "2026-12-22", "51", true, "52", "noel", "unknown"},
      {"week 53 after 52", "2026-12-30", "52", true, "53", "noel", "unknown"},
      {"week 1 after week 53 of the old year", "2027-01-06", "53", true, "1", "5", "5"},
      {"year change from week 52 into week 2", "2026-01-07", "52", true, "2", "5", "5"},
      {"stored week 0 of a new year's first days", "2027-01-06", "0", true, "1", "5", "5"},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.nom);
    Installe({{"Semaine", c.semaine}});
    EXPECT_EQ(Lance(c.date, "/AUTO"), 0);
    EXPECT_EQ(FenetreMontree(), c.fenetre);
    EXPECT_EQ(Ini("Semaine"), c.semaineApres);
    EXPECT_EQ(Ini("Compteur"), "4");  // every start counts, even the served week
    EXPECT_EQ(Ini("LastExec"), c.lastExec);
    if (c.fenetre) {
      EXPECT_EQ(Vars()["CodeModule"], c.code);
    }
    IniEcrit("TAVELO", "LastExec", "", kIni);
  }
}

TEST_F(Demarrage, OnlyASlashAutoAtTheVeryStartIsTheAutomaticStart) {
  struct Cas {
    const char* commande;
    bool page;  // the weekly page prepared
  } const cas[] = {{"/AUTO", true}, {"/auto", true}, {"/Auto extra", true}, {" /AUTO", false}, {"-AUTO", false}};
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.commande);
    Installe({{"Semaine", "9"}});
    EXPECT_EQ(Lance("2024-03-06", c.commande), 0);
    ASSERT_TRUE(FenetreMontree());
    const json controles = Controles();
    // Any other command line shows the window with no page prepared: no title, no menu.
    EXPECT_EQ(controles["NomProg"]["caption"], c.page ? "Spybot by Patrick M. Kolla" : "");
    EXPECT_EQ(Ini("Semaine"), c.page ? "10" : "9");
    EXPECT_FALSE(controles["Pmenu"]["visible"].get<bool>());
  }
}

TEST_F(Demarrage, QuittingAnAutomaticRunMovesTheProposalOnAndAManualRunDoesNot) {
  Installe({{"Semaine", "9"}, {"Proposition", "12"}});
  EXPECT_EQ(Lance("2024-03-06", "/AUTO", "key Escape\n"), 0);
  EXPECT_EQ(Ini("Proposition"), "1");
  EXPECT_EQ(Ini("LastExec"), "12");

  EXPECT_EQ(Lance("2024-03-06", "", "key Escape\n"), 0);
  EXPECT_EQ(Ini("Proposition"), "1");
}

TEST_F(Demarrage, FirstStartOnANewMachineCreatesTheFolderAndAsksForTheFirewall) {
  // Not installed: the program runs from outside c:\tavelo and no settings file exists.
  const fs::path ailleurs = machine_->folder() / "telechargement" / "tavelo.exe";
  fs::create_directories(ailleurs.parent_path());
  fs::copy_file(fs::path(QUELVO_BIN_DIR) / "tavelo", ailleurs);
  EXPECT_EQ(Lance("2024-03-06", "", "dump\nclose\n", ailleurs), 0);

  EXPECT_TRUE(fs::is_directory(drive_c() / "tavelo"));
  EXPECT_EQ(Ini("Compteur"), "1");
  EXPECT_EQ(Ini("Semaine"), "9");
  EXPECT_EQ(Ini("Version"), "4012");
  const auto boites = Evenements("msgbox");
  ASSERT_FALSE(boites.empty());
  EXPECT_EQ(boites[0]["title"], "Mise à jour de Tavelo, besoin d'aide");
  EXPECT_EQ(boites[0]["icon"], "information");
  EXPECT_TRUE(fs::is_directory(drive_c() / "tavelo" / "import"));
  // The installation page; the background picture is fetched after it, so the status line
  // ends with that download's text.
  EXPECT_EQ(Vars()["CodeModule"], "intro");
  const json controles = Controles();
  EXPECT_EQ(controles["Faire"]["caption"], "Installer");
  EXPECT_EQ(controles["message"]["caption"], "Pas de connexion Internet");
  EXPECT_EQ(controles["Intro"]["top"], 360);
  EXPECT_TRUE(controles["QuelvoInternet"]["enabled"].get<bool>());
  EXPECT_EQ(controles["QuelvoInternet"]["caption"], "Mode emploi");
  EXPECT_FALSE(controles["info"]["visible"].get<bool>());
}

TEST_F(Demarrage, TheFirstStartOfAVersionFetchesTheInstallerRecordAndTheBackground) {
  // The download server on loopback, with signed files.
  const fs::path depot = machine_->folder() / "depot";
  write(depot / "revampo.ini", "[REVAMPO]\r\nversion=203\r\n");
  write(depot / "l096.tav", "BM picture bytes");
  ASSERT_TRUE(SigneFichier(depot / "revampo.ini"));
  ASSERT_TRUE(SigneFichier(depot / "l096.tav"));
  ServeurLocal ftp("serveur_ftp.py", depot);
  Machine("connected=1\n", ftp.base("ftp"));
  Installe({{"Semaine", "9"}, {"Connet", "2"}, {"Version", ""}});
  fs::remove(drive_c() / "tavelo" / "l096.tav");

  EXPECT_EQ(Lance("2024-03-06", ""), 0);
  EXPECT_EQ(read(drive_c() / "tavelo" / "import" / "revampo.ini"), "[REVAMPO]\r\nversion=203\r\n");
  EXPECT_EQ(read(drive_c() / "tavelo" / "l096.tav"), "BM picture bytes");
  EXPECT_EQ(Ini("Version"), "4012");
  const auto boites = Evenements("msgbox");
  ASSERT_EQ(boites.size(), 1u);  // the firewall notice only: both downloads went through
  EXPECT_EQ(boites[0]["title"], "Mise à jour de Tavelo, besoin d'aide");
  EXPECT_EQ(Controles()["message"]["caption"], "Téléchargement terminé");

  // The next start of the same version asks nothing and fetches nothing.
  fs::remove(drive_c() / "tavelo" / "import" / "revampo.ini");
  EXPECT_EQ(Lance("2024-03-06", ""), 0);
  EXPECT_TRUE(Evenements("msgbox").empty());
  EXPECT_FALSE(fs::exists(drive_c() / "tavelo" / "import" / "revampo.ini"));
}

TEST_F(Demarrage, ManualStartOfTheInstalledCopyShowsTheGroupMenu) {
  Installe({{"Semaine", "9"}});
  EXPECT_EQ(Lance("2024-03-06", ""), 0);
  const json controles = Controles();
  EXPECT_TRUE(controles["Pmenu"]["visible"].get<bool>());
  EXPECT_EQ(controles["Pmenu"]["top"], 360);
  EXPECT_FALSE(controles["menu"]["visible"].get<bool>());
  // The code is the stored proposal even on the menu.
  EXPECT_EQ(controles["version"]["caption"], "(tavelo v4.0.12) / 5 / XP1");
  EXPECT_TRUE(Evenements("msgbox").empty());  // a pre-seen version and no waiting message
}

TEST_F(Demarrage, TheCompletionPageFollowsAFailedVistaInstallation) {
  Installe({{"Semaine", "9"}, {"setup", "vista"}});
  EXPECT_EQ(Lance("2024-03-06", ""), 0);
  EXPECT_EQ(Vars()["CodeModule"], "vista");
  const json controles = Controles();
  EXPECT_EQ(controles["Faire"]["caption"], "Compléter l'installation");
  EXPECT_EQ(controles["message"]["caption"], "Voulez-vous terminer l'installation de cet outil ?");
  EXPECT_EQ(controles["intro2"]["caption"].get<std::string>().rfind("Maleureusement, un problème", 0), 0u);
}

TEST_F(Demarrage, TheReminderShowsTheProposalNotCarriedOutInRed) {
  struct Cas {
    const char* lastExec;
    const char* bouton;  // shown in red, or none
    const char* cadre;
  } const cas[] = {{"3", "Command7", "A faire"},
                   {"1", "Command1", "A faire"},
                   {"9", nullptr, "A faire"},
                   {"OK", nullptr, "Sélectionner une tâche"}};
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.lastExec);
    Installe({{"Semaine", "9"}, {"LastExec", c.lastExec}});
    EXPECT_EQ(Lance("2024-03-06", ""), 0);
    const json controles = Controles();
    EXPECT_EQ(controles["Frame1"]["caption"], c.cadre);
    EXPECT_EQ(controles["Label11"]["visible"].get<bool>(), std::string(c.lastExec) == "OK");
    for (const char* b : {"Command1", "Command3", "Command5", "Command7", "Command8", "Command9", "Command10",
                          "Command24", "LireRep", "BtnSafeMode"}) {
      const bool rouge = c.bouton && std::string(b) == c.bouton;
      EXPECT_EQ(controles[b]["visible"].get<bool>(), rouge) << b;
      if (rouge) {
        EXPECT_EQ(controles[b]["backcolor"], 255);
      }
    }
  }
}

TEST_F(Demarrage, AFinishedUpdateIsAnnouncedAndTheProgramQuits) {
  Installe({{"Semaine", "9"}, {"LastExec", "OKmaj"}});
  EXPECT_EQ(Lance("2024-03-06", ""), 0);
  EXPECT_FALSE(FenetreMontree());
  const auto boites = Evenements("msgbox");
  ASSERT_EQ(boites.size(), 1u);
  EXPECT_EQ(boites[0]["text"], "Votre programme est maintenant à jour !");
  EXPECT_EQ(Ini("LastExec"), "OK");
  EXPECT_EQ(Evenements("end").size(), 1u);
}

TEST_F(Demarrage, TheWaitingMessageGreetsAnAutomaticStartWithAConnection) {
  Machine("connected=1\n");
  Installe({{"Semaine", "9"}, {"Connet", "2"}});
  EXPECT_EQ(Lance("2024-03-06", "/AUTO"), 0);
  const auto boites = Evenements("msgbox");
  ASSERT_EQ(boites.size(), 1u);
  EXPECT_EQ(boites[0]["text"],
            "Veuillez attendre la fin du chargement de votre pc\r\navant de cliquer sur les outils de Tavelo.\r\n\r\n"
            "En effet, ce dernier a besoin de la connexion\r\nà Internet pour bien fonctionner !");
  EXPECT_EQ(Vars()["ModeConnexion"], "2");

  // A permanent connection that the machine does not report is dial-up for this run only.
  Machine("connected=0\n");
  Installe({{"Semaine", "9"}, {"Connet", "2"}});
  EXPECT_EQ(Lance("2024-03-06", "/AUTO"), 0);
  EXPECT_EQ(Vars()["ModeConnexion"], 1);
  EXPECT_EQ(Ini("Connet"), "2");
}

// The waiting copy in the update folder against the running 4.0.12 (4012).
TEST_F(Demarrage, ANewerWaitingCopyIsHandedToTheUpdateInstaller) {
  struct Cas {
    const char* nom;
    const char* record;
    const char* connet;
    int cleanboot;
    bool remise;
    bool enPlace = false;  // the waiting copy is the running one, as the installer left it
  } const cas[] = {
      {"newer", "4013", "2", 0, true},      {"same", "4012", "2", 0, false},
      {"4.1.0 is older", "410", "1", 0, false}, {"damaged record", "4013x", "2", 0, false},
      {"no connection type", "4013", "0", 0, false}, {"safe mode", "4013", "2", 1, false},
      {"safe mode with network", "4013", "2", 2, false},
      // Beyond the 16-bit range, or no number at all: no hand-over on such a record's word.
      {"huge record", "99999", "2", 0, false}, {"record of junk", "\x01\xff\xfe", "2", 0, false},
      {"empty record", "", "2", 0, false},
      // A record that claims more than the program in place carries: handing over again
      // would restart the same copy at every start.
      {"copy already in place", "4013", "2", 0, false, true},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.nom);
    Machine("connected=0\ncleanboot=" + std::to_string(c.cleanboot) + "\n");
    Installe({{"Semaine", "9"}, {"Connet", c.connet}});
    write(drive_c() / "tavelo" / "Revampo.exe", "installer placeholder");
    const fs::path attente = drive_c() / "tavelo" / "import" / "tavelo.exe";
    if (c.enPlace) {
      fs::copy_file(Executable(), attente, fs::copy_options::overwrite_existing);
      fs::last_write_time(attente, fs::last_write_time(Executable()));
    } else {
      write(attente, "waiting copy");
    }
    IniEcrit("Tavelo", "version", c.record, "c:\\tavelo\\import\\tavelo.ini");
    EXPECT_EQ(Lance("2024-03-06", "/AUTO"), 0);
    const auto departs = Evenements("start");
    EXPECT_EQ(!departs.empty(), c.remise);
    EXPECT_EQ(FenetreMontree(), !c.remise);
    const auto remises = Evenements("handover");
    EXPECT_EQ(remises.size(), c.remise ? 1u : 0u);
    if (c.remise) {
      EXPECT_EQ(departs[0]["command"],
                "c:\\tavelo\\Revampo.exe \"c:\\tavelo\\import\\tavelo.exe\" \"c:\\tavelo\\tavelo.exe\"");
      EXPECT_EQ(remises.at(0), (json{{"event", "handover"}, {"command", departs[0]["command"]}, {"started", true}}));
      EXPECT_EQ(Ini("Compteur"), "3");  // the hand-over comes before the count is written
      EXPECT_EQ(Ini("Proposition"), "5");
    }
  }
}

TEST_F(Demarrage, TheFirstStartMakesNoHandOverEvenWithANewerCopyWaiting) {
  Installe({{"Connet", "2"}});
  IniEcrit("TAVELO", "Compteur", "", kIni);
  write(drive_c() / "tavelo" / "Revampo.exe", "installer placeholder");
  write(drive_c() / "tavelo" / "import" / "tavelo.exe", "waiting copy");
  IniEcrit("Tavelo", "version", "4013", "c:\\tavelo\\import\\tavelo.ini");
  EXPECT_EQ(Lance("2024-03-06", ""), 0);
  EXPECT_TRUE(Evenements("start").empty());
  EXPECT_EQ(Ini("Compteur"), "1");
}

TEST_F(Demarrage, HandEditedNumbersStayDecimalNumbers) {
  Installe({{"Semaine", "abc"}, {"Compteur", "40000"}});
  EXPECT_EQ(Lance("2024-03-06", "/AUTO"), 0);
  EXPECT_EQ(Ini("Compteur"), "32767");  // stays at the top
  EXPECT_EQ(Ini("Semaine"), "10");      // "abc" reads 0, clamped to last week, then proposed
  EXPECT_TRUE(FenetreMontree());
}

TEST_F(Demarrage, PendingDeletionsAreHandledOnce) {
  // The Windows folder's wininit.ini named by `delete` is removed at any start.
  Installe({{"Semaine", "9"}, {"delete", "C:\\WINDOWS\\wininit.ini"}});
  write(drive_c() / "WINDOWS" / "wininit.ini", "[rename]\r\n");
  EXPECT_EQ(Lance("2024-03-06", "/AUTO"), 0);
  EXPECT_FALSE(fs::exists(drive_c() / "WINDOWS" / "wininit.ini"));
  EXPECT_EQ(Ini("delete"), "unknown");

  // The folder the installer ran from: its tavelo.exe goes and the new user is greeted.
  Installe({{"Semaine", "10"}, {"delete", "C:\\Telechargements"}});
  write(drive_c() / "Telechargements" / "tavelo.exe", "installer");
  write(drive_c() / "Telechargements" / "autre.txt", "kept");
  EXPECT_EQ(Lance("2024-03-06", ""), 0);
  EXPECT_FALSE(fs::exists(drive_c() / "Telechargements" / "tavelo.exe"));
  EXPECT_TRUE(fs::exists(drive_c() / "Telechargements" / "autre.txt"));
  ASSERT_EQ(Evenements("msgbox").size(), 1u);
  EXPECT_EQ(Evenements("msgbox")[0]["text"].get<std::string>().rfind("Bonjour, votre pc a besoin", 0), 0u);
  EXPECT_EQ(Ini("delete"), "unknown");

  // The installed copy itself is never deleted.
  Installe({{"Semaine", "10"}, {"delete", "C:\\TAVELO"}});
  EXPECT_EQ(Lance("2024-03-06", ""), 0);
  EXPECT_TRUE(fs::exists(Executable()));
  EXPECT_TRUE(Evenements("msgbox").empty());
  EXPECT_EQ(Ini("delete"), "unknown");
}

}  // namespace

namespace {

// A damaged settings file never stops the start and never loses what it holds.
TEST_F(Demarrage, ADamagedSettingsFileNeitherStopsTheStartNorLosesItsSettings) {
  std::string octets;
  for (int i = 0; i < 4096; ++i) octets += static_cast<char>((i * 37 + 11) % 256);
  struct Cas {
    const char* nom;
    std::string contenu;
  } const cas[] = {
      {"binary junk", octets},
      {"a 10 MB line before the section", std::string(10 * 1024 * 1024, 'x') + "\r\n[TAVELO]\r\nSemaine=9\r\n"},
      {"no section", "Semaine=9\r\nCompteur=3\r\n"},
      {"junk around the section", octets + "\r\n[TAVELO]\r\nSemaine=9\r\nCompteur=3\r\n" + octets},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.nom);
    Installe();
    write(drive_c() / "tavelo" / "tavelo.ini", c.contenu);
    EXPECT_EQ(Lance("2024-03-06", "/AUTO"), 0);
    EXPECT_TRUE(FenetreMontree());
    const std::string apres = read(drive_c() / "tavelo" / "tavelo.ini");
    // What was there is still there, byte for byte; the start only added or changed its keys.
    const std::string avant = c.contenu.substr(0, c.contenu.find("[TAVELO]"));
    EXPECT_EQ(apres.substr(0, avant.size()), avant);
    EXPECT_NE(Ini("Compteur"), "unknown");
    EXPECT_EQ(Ini("Semaine"), "10");
  }
}

}  // namespace
