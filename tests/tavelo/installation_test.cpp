// The first installation of the suite, end to end: the built assistant started by hand from
// a download folder, against a release tree made by scripts/publish.sh and served by a real
// FTP server on loopback.
#include "ketrolib.h"
#include "depot.h"

#include <fstream>
#include <memory>

namespace {

namespace fs = std::filesystem;
using programme::json;

class Installation : public depot::ReleaseServie {
 protected:

  static std::string Registre(const std::string& cle, const std::string& nom) {
    return RegistreLit(platform::RegRoot::LocalMachine, cle, nom).texte();
  }
  // Every check box of the panel Install, in order: visible and ticked.
  static std::vector<std::pair<bool, int>> Coches(const json& controles) {
    std::vector<std::pair<bool, int>> c;
    for (const char* nom : {"Check", "Check1", "Check2", "Check3", "Check4"})
      c.emplace_back(controles[nom]["visible"].get<bool>(), controles[nom]["value"].get<int>());
    return c;
  }
  std::vector<long long> Pauses() const {
    std::vector<long long> ms;
    for (const json& e : Evenements("sleep")) ms.push_back(e["ms"].get<long long>());
    return ms;
  }

};

const char* const kRun = "Software\\Microsoft\\Windows\\CurrentVersion\\Run";
const char* const kGroupe = "WINDOWS/menu démarrer/programmes/Quelvo";

TEST_F(Installation, AnEmptyMachineGetsTheWholeSuiteAndTheNextAutomaticStartUsesIt) {
  ASSERT_EQ(Lance("2024-03-06", "", "dump\nclick Faire\ndump\nclick Option1(2)\ndump\n", Installeur()), 0);
  const std::vector<json> dumps = Evenements("dump");
  ASSERT_EQ(dumps.size(), 3u);
  EXPECT_EQ(dumps[0]["vars"]["CodeModule"], "intro");
  EXPECT_EQ(dumps[0]["controls"]["Faire"]["caption"], "Installer");

  // The programs in place are the released ones, each beside its record.
  for (const char* p : {"clean", "revampo", "tavelo"}) {
    EXPECT_EQ(read(Tavelo(std::string(p) + ".exe")), read(depot_ / "download" / (std::string(p) + ".exe"))) << p;
    EXPECT_EQ(read(Tavelo(std::string("import/") + p + ".exe")), read(depot_ / "download" / (std::string(p) + ".exe")))
        << p;
  }
  EXPECT_EQ(read(Tavelo("import/clean.ini")), read(depot_ / "download" / "clean.1st"));
  EXPECT_EQ(read(Tavelo("import/spybots.ini")), read(depot_ / "download" / "spybots.1st"));
  EXPECT_EQ(read(Tavelo("import/tavelo.ini")), read(depot_ / "download" / "tavelo.ini"));
  EXPECT_EQ(read(Tavelo("l125.tav")), read(depot_ / "download" / "l125.tav"));
  EXPECT_EQ(read(Tavelo("import/Débloquez TAVELO.url")), read(depot_ / "download" / "Débloquez TAVELO.url"));
  EXPECT_EQ(read(Tavelo("import/Mettre à jour Tavelo.url")), read(depot_ / "download" / "maj.url"));

  // The end of the installation: every stage ticked, the connection question, Démarrer.
  const json& fin = dumps[1]["controls"];
  EXPECT_EQ(Coches(fin), (std::vector<std::pair<bool, int>>(5, {true, 1})));
  EXPECT_EQ(fin["message"]["caption"], "Installation terminée, cliquez sur Démarrer pour voir le programme.");
  EXPECT_EQ(fin["Internet"]["caption"], "Démarrer");
  EXPECT_TRUE(fin["Internet"]["visible"].get<bool>());
  EXPECT_FALSE(fin["Faire"]["visible"].get<bool>());
  EXPECT_TRUE(fin["Option1(2)"]["visible"].get<bool>());
  EXPECT_EQ(fin["Install"]["top"], 360);
  EXPECT_EQ(fin["Intro"]["top"], 6360);
  EXPECT_EQ(Pauses(), (std::vector<long long>{2000, 2000, 2000, 2000, 2000, 2000}));

  // Settings, registry and shortcuts.
  EXPECT_EQ(Ini("setup"), "complete");
  EXPECT_EQ(Ini("delete"), "C:\\Telechargements");
  EXPECT_EQ(Ini("ConNet"), "2");
  EXPECT_EQ(dumps[2]["vars"]["ModeConnexion"], "2");
  EXPECT_EQ(Registre(kRun, "Quelvo - 127.0.0.1"), "c:\\tavelo\\tavelo.exe /AUTO");
  EXPECT_EQ(Registre("Software\\Quelvo\\Quelvo", "RépertoireMiseAJour"), "c:\\tavelo\\import\\");
  const std::vector<json> questions = Evenements("msgbox");
  ASSERT_FALSE(questions.empty());
  EXPECT_EQ(questions.back()["text"],
            "Désirez-vous que ce programme soit lancé automatiquement à chaque démarrage de Windows ?");
  EXPECT_EQ(read(drive_c() / kGroupe / "tavelo.lnk"), read(depot_ / "download" / "tavelo.url"));
  EXPECT_EQ(read(drive_c() / kGroupe / "Mettre à jour Tavelo.lnk"), read(depot_ / "download" / "maj.url"));
  EXPECT_TRUE(fs::exists(drive_c() / kGroupe / "Débloquez TAVELO.url"));
  EXPECT_EQ(read(drive_c() / "WINDOWS" / "tavelo.lnk"), read(depot_ / "download" / "tavelo.url"));

  // The journal, field for field the transcript's: every download came whole and genuine,
  // then the installation ended complete.
  const std::vector<json> journal = transcript_events(root_ / "journal.log");
  EXPECT_EQ(journal, journaled_events(transcript_events(Transcript())));
  std::vector<std::string> verdicts;
  for (const json& e : transcript_events(root_ / "journal.log", "download")) verdicts.push_back(e["verdict"]);
  // The start-up's background picture and installer record, then the installation's fifteen.
  EXPECT_EQ(verdicts, std::vector<std::string>(17, "ok")) << read(root_ / "journal.log");
  EXPECT_EQ(transcript_events(root_ / "journal.log", "install"),
            (std::vector<json>{{{"event", "install"}, {"result", "complete"}, {"cause", ""}}}));

  // The next start at log-on, a week later, is the installed copy's own: it removes the
  // installer it was installed from and makes the weekly proposal.
  ASSERT_EQ(Lance("2024-03-13", "/AUTO", "dump\n"), 0);
  ASSERT_EQ(Evenements("dump").size(), 1u);
  EXPECT_EQ(Evenements("dump")[0]["vars"]["CodeModule"], "1");
  EXPECT_EQ(Ini("LastExec"), "1");
}

TEST_F(Installation, AStagedUpdateFolderIsUsedAsItIs) {
  // Everything staged, with shortcuts under .tav; the server is out of reach.
  Machine("connected=1\n");
  fs::create_directories(Tavelo("import"));
  for (const char* f : {"clean.exe", "revampo.exe", "tavelo.exe", "cwshredder.exe", "revampo.ini", "tavelo.ini"})
    fs::copy_file(depot_ / "download" / f, Tavelo(std::string("import/") + f));
  for (const char* f : {"l096.tav", "l125.tav"}) fs::copy_file(depot_ / "download" / f, Tavelo(f));
  write(Tavelo("import/tavelo.tav"), "raccourci préparé");
  write(Tavelo("import/Débloquez TAVELO.tav"), "déblocage préparé");
  write(Tavelo("import/Mettre à jour Tavelo.url"), "mise à jour déjà là");
  write(Tavelo("import/tavelo.set"), "");

  ASSERT_EQ(Lance("2024-03-06", "", "click Faire\ndump\n", Installeur()), 0);
  EXPECT_FALSE(fs::exists(Tavelo("import/tavelo.set")));  // used up by the start
  for (const char* p : {"clean.exe", "revampo.exe", "tavelo.exe"})
    EXPECT_EQ(read(Tavelo(p)), read(depot_ / "download" / p)) << p;
  EXPECT_EQ(read(Tavelo("import/tavelo.url")), "raccourci préparé");
  EXPECT_EQ(read(Tavelo("import/Débloquez TAVELO.url")), "déblocage préparé");
  EXPECT_EQ(read(drive_c() / kGroupe / "tavelo.lnk"), "raccourci préparé");
  EXPECT_EQ(read(drive_c() / kGroupe / "Mettre à jour Tavelo.lnk"), "mise à jour déjà là");
  // Nothing was asked of the server, which would have said it cannot be reached.
  for (const json& b : Evenements("msgbox"))
    EXPECT_EQ(b["text"].get<std::string>().find("Firewall"), std::string::npos) << b["text"];
  EXPECT_EQ(Evenements("msgbox").size(), 1u);  // the automatic start question only
  EXPECT_EQ(Ini("setup"), "complete");
}

TEST_F(Installation, ShortcutsRefusedToAUserThenCompletedByAnAdministrator) {
  // All users' folders named in the registry, and a user who is not an administrator.
  const std::string dossiers = "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";
  ASSERT_EQ(RegistreEcrit(platform::RegRoot::LocalMachine, dossiers, "Common Programs",
                          "C:\\ProgramData\\Microsoft\\Windows\\Start Menu\\Programs"),
            0);
  ASSERT_EQ(RegistreEcrit(platform::RegRoot::LocalMachine, dossiers, "Common Desktop", "C:\\Users\\Public\\Desktop"), 0);
  fs::create_directories(drive_c() / "ProgramData" / "Microsoft" / "Windows" / "Start Menu" / "Programs");
  fs::create_directories(drive_c() / "Users" / "Public" / "Desktop");
  Machine("connected=1\nadmin=0\n", serveur_->base("ftp") + "/download");

  ASSERT_EQ(Lance("2024-03-06", "", "click Faire\ndump\n", Installeur()), 0);
  const json fin = Evenements("dump").at(0);
  EXPECT_EQ(fin["vars"]["CodeModule"], "vista");
  EXPECT_EQ(fin["controls"]["Internet"]["caption"], "Fermer");
  EXPECT_EQ(fin["controls"]["message"]["caption"],
            "Installation non terminée, Vous devez Exécuter Tavelo en tant que Administrateur pour terminer cette "
            "installation.");
  EXPECT_EQ(fin["controls"]["Check3"]["value"], 0);
  EXPECT_EQ(fin["controls"]["Check4"]["value"], 0);
  EXPECT_EQ(Ini("setup"), "vista");
  EXPECT_TRUE(fs::exists(Tavelo("tavelo.exe")));  // the rest of the installation is there
  EXPECT_EQ(Registre(kRun, "Quelvo - 127.0.0.1"), "");
  const fs::path groupe = drive_c() / "ProgramData" / "Microsoft" / "Windows" / "Start Menu" / "Programs" / "Quelvo";
  EXPECT_FALSE(fs::exists(groupe));

  // The administrator runs the installed copy: the completion page, then only the stages
  // that needed the rights; the working folder is not touched again.
  Machine("connected=1\n", serveur_->base("ftp") + "/download");
  fs::remove(Tavelo("import/tavelo.ini"));
  const std::string programme = read(Tavelo("tavelo.exe"));
  const auto date = fs::last_write_time(Tavelo("tavelo.exe"));
  ASSERT_EQ(Lance("2024-03-06", "", "dump\nclick Faire\ndump\n"), 0);
  const std::vector<json> dumps = Evenements("dump");
  ASSERT_EQ(dumps.size(), 2u);
  EXPECT_EQ(dumps[0]["vars"]["CodeModule"], "vista");
  EXPECT_EQ(dumps[0]["controls"]["Faire"]["caption"], "Compléter l'installation");
  EXPECT_EQ(Coches(dumps[1]["controls"]), (std::vector<std::pair<bool, int>>(5, {true, 1})));
  EXPECT_EQ(dumps[1]["controls"]["Internet"]["caption"], "Démarrer");
  EXPECT_EQ(Pauses(), (std::vector<long long>{2000, 1000, 1000, 1000, 1000, 2000, 2000}));
  EXPECT_EQ(Ini("setup"), "complete");
  EXPECT_EQ(Registre(kRun, "Quelvo - 127.0.0.1"), "c:\\tavelo\\tavelo.exe /AUTO");
  EXPECT_EQ(read(groupe / "tavelo.lnk"), read(depot_ / "download" / "tavelo.url"));
  EXPECT_EQ(read(drive_c() / "Users" / "Public" / "Desktop" / "tavelo.lnk"), read(depot_ / "download" / "tavelo.url"));
  EXPECT_EQ(read(Tavelo("tavelo.exe")), programme);
  EXPECT_EQ(fs::last_write_time(Tavelo("tavelo.exe")), date);
  EXPECT_FALSE(fs::exists(Tavelo("import/tavelo.ini")));  // nothing downloaded
  EXPECT_EQ(transcript_events(root_ / "journal.log", "install"),
            (std::vector<json>{{{"event", "install"}, {"result", "incomplete"}, {"cause", "administrator needed"}},
                               {{"event", "install"}, {"result", "complete"}, {"cause", ""}}}));
}

// An installation that cannot get the suite stops at the first essential download with one
// message that names the cause, says nothing is finished, and is offered again at the next
// start; it never ends with "Installation terminée" nor with the administrator's message.
struct CasEchec {
  const char* nom;
  const char* systeme;        // the [system] lines of machine.ini
  bool serveurFerme;          // the download server is a closed port
  const char* falsifie;       // a file of the release changed after it was signed, "" none
  const char* cause;          // a part of the message's text
};

const CasEchec kCasEchecs[] = {
    {"sans_connexion", "connected=0\n", false, "", "votre ordinateur n'est pas connecté à Internet"},
    {"serveur_ferme", "connected=1\n", true, "", "le serveur de téléchargement n'a pas fourni le fichier « clean.1st »"},
    {"cleaner_falsifie", "connected=1\n", false, "clean.exe", "le fichier « clean.exe » reçu n'est pas authentique"},
    {"fiche_falsifiee", "connected=1\n", false, "revampo.ini", "le fichier « revampo.ini » reçu n'est pas authentique"},
};

void PrintTo(const CasEchec& c, std::ostream* os) { *os << c.nom; }

class InstallationEchouee : public Installation, public ::testing::WithParamInterface<CasEchec> {};

TEST_P(InstallationEchouee, UnSeulMessageQuiDitPourquoi) {
  const CasEchec& c = GetParam();
  std::unique_ptr<ServeurLocal> falsifie;
  std::string serveur = serveur_->base("ftp") + "/download";
  if (*c.falsifie) {
    const fs::path copie = root_ / "release";
    fs::copy(depot_ / "download", copie, fs::copy_options::recursive);
    std::ofstream(copie / c.falsifie, std::ios::binary | std::ios::app) << "x";
    falsifie = std::make_unique<ServeurLocal>("serveur_ftp.py", copie);
    serveur = falsifie->base("ftp");
  }
  if (c.serveurFerme) serveur = "ftp://127.0.0.1:9";
  Machine(c.systeme, serveur);

  ASSERT_EQ(Lance("2024-03-06", "", "dump\nclick Faire\ndump\n", Installeur()), 0);

  // The boxes of the installation itself: between the dump before Exécuter and the one after
  // (the start-up's own request comes before).
  std::vector<json> boites;
  int dumps = 0;
  for (const json& e : Evenements(""))
    if (e["event"] == "dump")
      ++dumps;
    else if (e["event"] == "msgbox" && dumps == 1)
      boites.push_back(e);
  ASSERT_EQ(boites.size(), 1u) << boites.size() << " boxes, the first: " << (boites.empty() ? json() : boites[0]);
  const std::string texte = boites[0]["text"];
  EXPECT_EQ(texte.rfind("L'installation n'a pas pu être terminée : ", 0), 0u) << texte;
  EXPECT_NE(texte.find(c.cause), std::string::npos) << texte;
  const json fin = Evenements("dump").at(1)["controls"];
  EXPECT_EQ(fin["message"]["caption"], "Installation non terminée : relancez Tavelo pour la reprendre.");
  EXPECT_FALSE(fs::exists(Tavelo("revampo.exe"))) << "stopped before the installer was in place";
  if (std::string(c.falsifie) == "clean.exe") {
    EXPECT_FALSE(fs::exists(Tavelo("clean.exe")));
  }
  EXPECT_EQ(Ini("setup"), "unknown");
  EXPECT_EQ(Registre(kRun, "Quelvo - 127.0.0.1"), "") << "nothing past the downloads was done";

  // The next start offers the installation again.
  Machine(c.systeme, serveur);
  ASSERT_EQ(Lance("2024-03-06", "", "dump\n", Installeur()), 0);
  EXPECT_EQ(Evenements("dump").at(0)["vars"]["CodeModule"], "intro");
}

INSTANTIATE_TEST_SUITE_P(Cas, InstallationEchouee, ::testing::ValuesIn(kCasEchecs),
                         [](const auto& info) { return std::string(info.param.nom); });

// Shortcuts that fail for another reason than rights name it, never the administrator.
TEST_F(Installation, RaccourcisImpossiblesSansQuestionDeDroits) {
  // The Start menu's folder is a file: the group cannot be made beneath it.
  const std::string dossiers = "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";
  ASSERT_EQ(RegistreEcrit(platform::RegRoot::LocalMachine, dossiers, "Common Programs", "C:\\menu"), 0);
  write(drive_c() / "menu", "pas un dossier");

  ASSERT_EQ(Lance("2024-03-06", "", "click Faire\ndump\n", Installeur()), 0);
  const std::string message = Evenements("dump").at(0)["controls"]["message"]["caption"];
  EXPECT_EQ(message.find("Administrateur"), std::string::npos) << message;
  EXPECT_EQ(message.rfind("Installation non terminée : les icônes n'ont pas pu être créées (", 0), 0u) << message;
  EXPECT_TRUE(fs::exists(Tavelo("clean.exe")));
}

}  // namespace
