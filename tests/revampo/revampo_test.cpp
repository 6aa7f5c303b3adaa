#include "revampo.h"

#include <unistd.h>

#include <platform/registry.h>
#include <platform/startup.h>

#include "machine_headless.h"
#include "ketrolib.h"

namespace fs = std::filesystem;
using nlohmann::json;
using revampo::ArgumentsDecoupe;
using Table = std::vector<std::string>;

TEST(ArgumentsDecoupe, CutsLowersAndDropsSlashes) {
  const std::string blanks(30000, ' ');
  struct Case {
    std::string text;
    int maximum;
    Table expected;
  };
  const Case cases[] = {
      {"", 10, {""}},
      {"/-DESK /C:\\Images\\Noël.BMP", 10, {"", "-desk", "c:\\images\\noël.bmp"}},
      {"/-copi\t/a.txt   /b.txt", 10, {"", "-copi", "a.txt", "b.txt"}},
      // A slash anywhere is dropped, so forward slashes of a path vanish.
      {"/-kill /c:/temp/x.txt", 10, {"", "-kill", "c:tempx.txt"}},
      // A lone slash still opens an argument, which stays empty.
      {"/-move / /b", 10, {"", "-move", "", "b"}},
      {"  -help  ", 10, {"", "-help"}},
      {"1 2 3 4 5 6 7 8 9 10 11 12", 10, {"", "1", "2", "3", "4", "5", "6", "7", "8", "9", "10"}},
      {"a b c", 2, {"", "a", "b"}},
      {blanks + "/-KILL" + blanks + "/c:\\x.txt" + blanks, 10, {"", "-kill", "c:\\x.txt"}},
  };
  for (const auto& c : cases) EXPECT_EQ(ArgumentsDecoupe(c.text, c.maximum), c.expected) << c.text.substr(0, 40);
}

TEST(RemplacementDecoupe, TwoQuotedPathsThenTheRest) {
  const std::string blanks(30000, ' ');
  struct Case {
    std::string text;
    bool valid;
    const char* source;
    const char* cible;
    const char* restants;
  };
  const Case cases[] = {
      {"\"c:\\import\\clean.exe\" \"c:\\tavelo\\clean.exe\"", true, "c:\\import\\clean.exe", "c:\\tavelo\\clean.exe", ""},
      {"  \"a b\\n.exe\"\"c\"   /AUTO  x  ", true, "a b\\n.exe", "c", "/AUTO  x"},
      {"c:\\a.exe c:\\b.exe", false, "", "", ""},
      {"\"c:\\a.exe", false, "", "", ""},
      {"\"c:\\a.exe\" c:\\b.exe", false, "", "", ""},
      {"\"c:\\a.exe\" \"c:\\b.exe", false, "", "", ""},
      {"\"\" \"c:\\b.exe\"", false, "", "", ""},
      {"\"c:\\a.exe\" \"\"", false, "", "", ""},
      {"", false, "", "", ""},
      {blanks + "\"c:\\a.exe\"" + blanks + "\"c:\\b.exe\"" + blanks + "/AUTO" + blanks, true, "c:\\a.exe", "c:\\b.exe",
       "/AUTO"},
  };
  for (const auto& c : cases) {
    const auto r = revampo::RemplacementDecoupe(c.text);
    const std::string shown = c.text.substr(0, 40);
    ASSERT_EQ(r.has_value(), c.valid) << shown;
    if (!r) continue;
    EXPECT_EQ(r->source, c.source) << shown;
    EXPECT_EQ(r->cible, c.cible) << shown;
    EXPECT_EQ(r->restants, c.restants) << shown;
  }
}

TEST(ExtensionComplete, OnlyPathsWithoutAnyDot) {
  const std::pair<const char*, const char*> cases[] = {
      {"c:\\tavelo\\clean", "c:\\tavelo\\clean.EXE"},
      {"c:\\tavelo\\clean.exe", "c:\\tavelo\\clean.exe"},
      {"c:\\v1.2\\clean", "c:\\v1.2\\clean"},
      {"clean.", "clean."},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(revampo::ExtensionComplete(in), out) << in;
}

class Revampo : public MachineHeadless {
 protected:
  void SetUp() override {
    MachineHeadless::SetUp();
    write("C:\\tavelo\\Revampo.exe", "installer");
    platform::set_program_identity(host("C:\\tavelo\\Revampo.exe"), 2, 0, 3);
  }
  void TearDown() override {
    std::error_code ec;
    fs::permissions(folder(), fs::perms::owner_all, fs::perm_options::add, ec);
    MachineHeadless::TearDown();
  }
  int revampo(const std::string& command, std::chrono::milliseconds attente = revampo::kAttenteMaximale) {
    return run(command, [attente] { revampo::Demarre(attente); });
  }
  std::vector<std::string> starts() {
    std::vector<std::string> out;
    for (auto& e : events("start")) out.push_back(e["command"]);
    return out;
  }
  std::vector<std::string> messages() {
    std::vector<std::string> out;
    for (auto& e : events("msgbox")) out.push_back(e["text"]);
    return out;
  }
  // Old program in C:\app, newer copy in C:\import.
  void old_and_new() {
    write("C:\\app\\prog.exe", "old version");
    write("C:\\import\\prog.exe", "new version, longer");
    stamp("C:\\app\\prog.exe", kT0);
    stamp("C:\\import\\prog.exe", kT0 + kHour);
  }
};

TEST_F(Revampo, MalformedCommandShowsUsageAndStartsNothing) {
  write("C:\\a.exe", "a");
  for (const char* command : {"c:\\a.exe c:\\b.exe", "\"c:\\a.exe", "\"c:\\a.exe\" c:\\b.exe", "\"\" \"c:\\a.exe\"", ""}) {
    // A script that started it hears that it could not.
    EXPECT_EQ(revampo(command), platform::kExitCommandLine) << command;
    const auto boxes = events("msgbox");
    ASSERT_EQ(boxes.size(), 1u) << command;
    EXPECT_EQ(boxes[0]["text"],
              "Donnez le programme source entre guillements, un espace, et le programme destination entre "
              "guillemets en paramètre svp.");
    EXPECT_EQ(boxes[0]["icon"], "information");
    EXPECT_EQ(boxes[0]["title"], "Revampo");
    EXPECT_TRUE(starts().empty()) << command;
    EXPECT_TRUE(events("show").empty()) << command;
  }
}

TEST_F(Revampo, NothingToReplaceOnlyRestarts) {
  struct Case {
    const char* name;
    std::string command;
    std::string started;
    const char* result;  // what the journal says became of the replacement
  };
  old_and_new();
  write("C:\\app\\same", "x");
  write("C:\\app\\same.EXE", "x");
  write("C:\\app\\equal.exe", "equal dest");
  write("C:\\import\\equal.exe", "equal source");
  stamp("C:\\app\\equal.exe", kT0);
  stamp("C:\\import\\equal.exe", kT0);
  const Case cases[] = {
      {"same text, .EXE appended", "\"C:\\app\\same\" \"C:\\app\\same\" /AUTO", "\"C:\\app\\same.EXE\" /AUTO",
       "same file"},
      {"source missing", "\"C:\\import\\none.exe\" \"C:\\app\\prog.exe\"", "\"C:\\app\\prog.exe\" ", "no source"},
      {"source older", "\"C:\\app\\prog.exe\" \"C:\\import\\prog.exe\"", "\"C:\\import\\prog.exe\" ",
       "not newer"},
      {"equal time stamps", "\"C:\\import\\equal.exe\" \"C:\\app\\equal.exe\" /x", "\"C:\\app\\equal.exe\" /x",
       "not newer"},
  };
  for (const auto& c : cases) {
    revampo(c.command);
    EXPECT_EQ(starts(), std::vector<std::string>{c.started}) << c.name;
    EXPECT_EQ(sequence(), "replace start end") << c.name;
    EXPECT_EQ(events("replace").at(0)["result"], c.result) << c.name;
  }
  EXPECT_EQ(read("C:\\app\\prog.exe"), "old version");
  EXPECT_EQ(read("C:\\app\\equal.exe"), "equal dest");
}

TEST_F(Revampo, ReplacesAndRestartsWithTheFurtherArguments) {
  old_and_new();
  script("@yield 1 dump\n");
  EXPECT_EQ(revampo("  \"C:\\import\\prog.exe\"   \"C:\\app\\prog.exe\"  /AUTO  "), 0);
  EXPECT_EQ(read("C:\\app\\prog.exe"), "new version, longer");
  EXPECT_EQ(platform::get_write_time("C:\\app\\prog.exe"), kT0 + kHour);
  EXPECT_FALSE(exists("C:\\app\\prog.exe.new"));
  EXPECT_EQ(sequence(), "show beep sleep beep replace start end");
  EXPECT_EQ(events("replace").at(0),
            (nlohmann::json{{"event", "replace"},
                            {"source", "C:\\import\\prog.exe"},
                            {"target", "C:\\app\\prog.exe"},
                            {"result", "replaced"}}));
  EXPECT_EQ(events("sleep").at(0)["ms"], 2000);
  EXPECT_EQ(starts(), std::vector<std::string>{"\"C:\\app\\prog.exe\" /AUTO"});
  const auto dumps = events("dump");
  ASSERT_EQ(dumps.size(), 1u);
  const json& d = dumps[0];
  EXPECT_EQ(d["form"], "F_Main");
  EXPECT_EQ(d["caption"], "Mise à jour automatique de programme 32bits");
  EXPECT_EQ(d["controls"]["E(0)"]["caption"], "Installation de la nouvelle version de C:\\app\\prog.exe");
  EXPECT_EQ(d["controls"]["E(1)"]["caption"], "(Copie de C:\\import\\prog.exe dans C:\\app\\prog.exe)");
  EXPECT_EQ(d["controls"]["E(0)"]["forecolor"], 255);
  EXPECT_EQ(d["vars"]["ArgumentsRestants"], "/AUTO");
  EXPECT_EQ(forms::ScreenMousePointer(), forms::vbDefault);
}

TEST_F(Revampo, CommandTextOfManyBlanksReplacesAsUsual) {
  old_and_new();
  const std::string blanks(30000, ' ');
  EXPECT_EQ(revampo(blanks + "\"C:\\import\\prog.exe\"" + blanks + "\"C:\\app\\prog.exe\"" + blanks + "/AUTO" + blanks), 0);
  EXPECT_EQ(read("C:\\app\\prog.exe"), "new version, longer");
  EXPECT_EQ(starts(), std::vector<std::string>{"\"C:\\app\\prog.exe\" /AUTO"});
}

TEST_F(Revampo, MissingDestinationIsCreated) {
  write("C:\\import\\new.exe", "brand new");
  fs::create_directories(host("C:\\app"));
  revampo("\"C:\\import\\new\" \"C:\\app\\new\"");
  EXPECT_EQ(read("C:\\app\\new.EXE"), "brand new");
  EXPECT_EQ(starts(), std::vector<std::string>{"\"C:\\app\\new.EXE\" "});
  EXPECT_EQ(sequence(), "show beep sleep beep replace start end");
}

TEST_F(Revampo, FolderWithADotKeepsThePathAsGiven) {
  write("C:\\v1.2\\prog", "new");
  fs::create_directories(host("C:\\app"));
  revampo("\"C:\\v1.2\\prog\" \"C:\\app\\prog.exe\"");
  EXPECT_EQ(read("C:\\app\\prog.exe"), "new");
}

TEST_F(Revampo, FailedCopyKeepsTheOldProgram) {
  write("C:\\real\\prog.exe", "old version");
  write("C:\\import\\prog.exe", "new version, longer");
  stamp("C:\\real\\prog.exe", kT0);
  stamp("C:\\import\\prog.exe", kT0 + kHour);
  // The destination's folder is reached through a link: nothing may be written there.
  fs::create_directory_symlink(host("C:\\real"), host("C:\\app"));
  revampo("\"C:\\import\\prog.exe\" \"C:\\app\\prog.exe\"");
  EXPECT_EQ(read("C:\\real\\prog.exe"), "old version");
  EXPECT_EQ(sequence(), "show beep sleep msgbox replace start end");
  EXPECT_EQ(events("replace").at(0)["result"], "failed");
  const auto box = events("msgbox").at(0);
  EXPECT_EQ(box["text"], "Accès refusé.\r\nCopy C:\\import\\prog.exe, C:\\app\\prog.exe");
  EXPECT_EQ(box["icon"], "warning");
  EXPECT_EQ(box["title"], "Revampo");
  EXPECT_EQ(starts(), std::vector<std::string>{"\"C:\\app\\prog.exe\" "});
}

// The stage has a name of its own: neither the new version nor a user's file named like
// an old stage is touched, and no stage is left behind.
TEST_F(Revampo, TheStageNeverTakesAnExistingName) {
  old_and_new();
  write("C:\\app\\prog.exe.new", "the user's own");
  ASSERT_TRUE(platform::set_attributes("C:\\app\\prog.exe.new", platform::kAttrReadOnly));
  revampo("\"C:\\import\\prog.exe\" \"C:\\app\\prog.exe\"");
  EXPECT_EQ(read("C:\\app\\prog.exe"), "new version, longer");
  EXPECT_EQ(read("C:\\app\\prog.exe.new"), "the user's own");

  write("C:\\t\\app.exe", "old");
  write("C:\\t\\app.exe.new", "the new version");
  stamp("C:\\t\\app.exe", kT0);
  stamp("C:\\t\\app.exe.new", kT0 + kHour);
  revampo("\"C:\\t\\app.exe.new\" \"C:\\t\\app.exe\"");
  EXPECT_EQ(read("C:\\t\\app.exe"), "the new version");
  EXPECT_EQ(read("C:\\t\\app.exe.new"), "the new version");
  EXPECT_EQ(sequence(), "show beep sleep beep replace start end");
  for (const char* folder : {"C:\\app", "C:\\t"})
    for (auto& e : fs::directory_iterator(host(folder)))
      EXPECT_NE(e.path().filename().string().rfind(".~", 0), 0u) << e.path();
}

TEST_F(Revampo, DestinationThatNeverFreesIsGivenUp) {
  old_and_new();
  ASSERT_TRUE(platform::set_attributes("C:\\app\\prog.exe", platform::kAttrReadOnly));
  const auto debut = std::chrono::steady_clock::now();
  revampo("\"C:\\import\\prog.exe\" \"C:\\app\\prog.exe\" /AUTO", std::chrono::milliseconds(300));
  EXPECT_GE(std::chrono::steady_clock::now() - debut, std::chrono::milliseconds(300));
  EXPECT_EQ(read("C:\\app\\prog.exe"), "old version");
  for (auto& e : fs::directory_iterator(host("C:\\app"))) EXPECT_EQ(e.path().filename(), "prog.exe");
  EXPECT_EQ(sequence(), "show msgbox replace start end");
  EXPECT_EQ(events("replace").at(0)["result"], "in use");
  EXPECT_EQ(messages(), std::vector<std::string>{
                            "Le programme \"C:\\app\\prog.exe\" n'a pas pu être mis à jour car il est toujours en "
                            "cours d'utilisation.\r\n\r\nL'ancienne version va être relancée."});
  EXPECT_EQ(starts(), std::vector<std::string>{"\"C:\\app\\prog.exe\" /AUTO"});
}

TEST_F(Revampo, DestinationThatCannotStartIsReported) {
  revampo("\"C:\\app\\gone\" \"C:\\app\\gone\"");
  EXPECT_EQ(sequence(), "replace msgbox end");
  EXPECT_EQ(messages(), std::vector<std::string>{
                            "Je ne peux pas lancer le programme \"C:\\app\\gone.EXE\" !\r\n\r\n(Le fichier spécifié "
                            "est introuvable.)"});
}

TEST_F(Revampo, SameSourceAndDestinationRestartAtOnce) {
  write("C:\\app\\same.exe", "x");
  revampo("\"C:\\app\\same.exe\" \"C:\\app\\same.exe\"");
  EXPECT_EQ(starts(), std::vector<std::string>{"\"C:\\app\\same.exe\" "});
}

// ---- Administrative commands

const std::string kAide =
    "Ce programme contient des paramètres cachés pour la messagerie...\r\n\r\n"
    "Si une commande doit recevoir plusieurs arguments, il faut les séparer par un espace,\r\n"
    "puis mettre un / avant l'argument suivant\r\n\r\n"
    "/-help\t\t\t\tAffiche cette fenêtre\r\n"
    "/-desk\t/FICHIER1  \t\tChange le papier peint, (Donner le chemin réseau complet)\r\n"
    "/-copi\t/FICHIER1   /FICHIER2\tCopie un fichier vers... (Donner les chemins complets)\r\n"
    "/-kill\t/FICHIER1  \t\tEfface le fichier défini avec sin chemin complet\r\n"
    "/-mdir\t/REPERTOIRE\t\tCrée un répertoire\r\n"
    "/-rdir\t/REPERTOIRE\t\tEfface un répertoire et tout son contenu\r\n"
    "/-move\t/FICHIER1   /FICHIER2\tRenommer, déplacer un fichier vers...\r\n"
    "/-quit\t\t\t\tQuitter Windows\r\n"
    "\t\t\t\t\r\n";

std::string erreur(const std::string& description) {
  return description +
         "\r\n\r\nLes paramètres que vous avez donnés contiennent au moins une erreur !\r\n\r\n"
         "Contactez votre administrateur et transmettez-lui ce message d'erreur...";
}

TEST_F(Revampo, HelpInAnyCase) {
  for (const char* command : {"/-help", "/-HeLp", "  /-HELP  "}) {
    EXPECT_EQ(revampo(command), 0) << command;
    const auto boxes = events("msgbox");
    ASSERT_EQ(boxes.size(), 1u) << command;
    EXPECT_EQ(boxes[0]["text"], kAide);
    EXPECT_EQ(boxes[0]["icon"], "none");
    EXPECT_EQ(boxes[0]["buttons"], "OK");
    EXPECT_EQ(boxes[0]["title"], "Revampo");
    EXPECT_TRUE(events("show").empty());
  }
}

TEST_F(Revampo, UnknownCommandEndsSilently) {
  for (const char* command : {"/-nope /x", "/-", "/-kil /c:\\a.exe"}) {
    EXPECT_EQ(revampo(command), platform::kExitCommandLine) << command;
    EXPECT_EQ(sequence(), "end") << command;
  }
}

TEST_F(Revampo, DeskCopiesThePictureAndSetsTheWallpaper) {
  write("C:\\Images\\Noel.BMP", "picture");
  revampo("/-DESK /C:\\Images\\Noel.BMP");
  EXPECT_EQ(read("C:\\WINDOWS\\noel.bmp"), "picture");
  const auto w = events("wallpaper");
  ASSERT_EQ(w.size(), 1u);
  EXPECT_EQ(w[0]["picture"], "C:\\WINDOWS\\noel.bmp");
  EXPECT_EQ(RegistreLit(platform::RegRoot::CurrentUser, "Control Panel\\desktop", "Wallpaper").texte(),
            "C:\\WINDOWS\\noel.bmp");
  EXPECT_TRUE(events("msgbox").empty());
  // The journal names the picture as the transcript does.
  EXPECT_EQ(transcript_events(root_ / "journal.log"), w);

  // A picture of that name already in the Windows folder is used as it is.
  write("C:\\Images\\Noel.BMP", "another picture");
  revampo("/-desk /C:\\Images\\Noel.BMP");
  EXPECT_EQ(read("C:\\WINDOWS\\noel.bmp"), "picture");
  EXPECT_EQ(events("wallpaper").size(), 1u);
}

TEST_F(Revampo, DeskWithoutPictureDoesNothing) {
  revampo("/-desk /C:\\Images\\none.bmp");
  EXPECT_EQ(sequence(), "end");
  revampo("/-desk");
  EXPECT_EQ(messages(), std::vector<std::string>{erreur("L'indice n'appartient pas à la sélection.")});
  EXPECT_TRUE(events("wallpaper").empty());
}

TEST_F(Revampo, CopyKeepsTheReplacedDestinationAsBackup) {
  write("C:\\data\\a.txt", "new");
  write("C:\\data\\b.txt", "previous");
  write("C:\\data\\b.txt.tav", "older backup");
  revampo("/-copi /C:\\data\\a.txt /C:\\data\\b.txt");
  EXPECT_EQ(read("C:\\data\\b.txt"), "new");
  EXPECT_EQ(read("C:\\data\\b.txt.tav"), "previous");
  EXPECT_EQ(read("C:\\data\\a.txt"), "new");
  EXPECT_TRUE(events("msgbox").empty());
}

TEST_F(Revampo, CommandErrorsAreReportedAndStopTheGuardedSteps) {
  struct Case {
    const char* name;
    std::string command;
    std::vector<std::string> messages;
  };
  write("C:\\data\\b.txt", "previous");
  const Case cases[] = {
      {"copy of a missing file", "/-copi /C:\\data\\none.txt /C:\\data\\c.txt",
       {erreur("Le fichier spécifié est introuvable.")}},
      {"move of a missing file", "/-move /C:\\data\\none.txt /C:\\data\\d.txt",
       {erreur("Le fichier spécifié est introuvable.")}},
      {"move without target", "/-move /C:\\data\\b.txt", {erreur("L'indice n'appartient pas à la sélection.")}},
      {"kill without file", "/-kill", {erreur("L'indice n'appartient pas à la sélection.")}},
      {"quit without Rundll32", "/-quit", {erreur("Le fichier spécifié est introuvable.")}},
  };
  for (const auto& c : cases) {
    revampo(c.command);
    EXPECT_EQ(messages(), c.messages) << c.name;
    for (auto& e : events("msgbox")) {
      EXPECT_EQ(e["icon"], "none");
      EXPECT_EQ(e["title"], "Revampo");
    }
  }
  EXPECT_EQ(read("C:\\data\\b.txt"), "previous");

  // A backup that cannot be deleted: that error, then the rename's; the copy is skipped.
  write("C:\\data\\a.txt", "new");
  write("C:\\data\\b.txt.tav", "locked backup");
  ASSERT_TRUE(platform::set_attributes("C:\\data\\b.txt.tav", platform::kAttrReadOnly));
  revampo("/-copi /C:\\data\\a.txt /C:\\data\\b.txt");
  EXPECT_EQ(messages(), (std::vector<std::string>{erreur("Accès refusé."), erreur("Impossible de créer un fichier déjà existant.")}));
  EXPECT_EQ(read("C:\\data\\b.txt"), "previous");
}

TEST_F(Revampo, KillMdirMoveAndQuit) {
  write("C:\\data\\x.txt", "x");
  write("C:\\data\\m.txt", "m");
  write("C:\\WINDOWS\\Rundll32.exe", "placeholder");
  revampo("/-kill /C:\\data\\x.txt");
  EXPECT_FALSE(exists("C:\\data\\x.txt"));
  revampo("/-kill /C:\\data\\x.txt");  // already gone: nothing to say
  EXPECT_TRUE(events("msgbox").empty());
  revampo("/-mdir /C:\\un\\deux\\trois");
  EXPECT_TRUE(fs::is_directory(host("C:\\un\\deux\\trois")));
  revampo("/-move /C:\\data\\m.txt /C:\\un\\deux\\moved.txt");
  EXPECT_EQ(read("C:\\un\\deux\\moved.txt"), "m");
  EXPECT_FALSE(exists("C:\\data\\m.txt"));
  revampo("/-quit");
  EXPECT_EQ(starts(), std::vector<std::string>{"C:\\WINDOWS\\Rundll32.exe User.exe,ExitWindows"});
  EXPECT_FALSE(events("start").at(0)["run"].get<bool>());
  EXPECT_TRUE(events("msgbox").empty());
}

TEST_F(Revampo, RdirRemovesEverythingButNeverFollowsALink) {
  write("C:\\old\\a.txt", "a");
  write("C:\\old\\sub\\deep\\b.txt", "b");
  write("C:\\old\\sub\\hidden.txt", "h");
  ASSERT_TRUE(platform::set_attributes("C:\\old\\sub\\hidden.txt", platform::kAttrHidden | platform::kAttrReadOnly));
  write("C:\\old\\ro.txt", "r");
  ASSERT_TRUE(platform::set_attributes("C:\\old\\ro.txt", platform::kAttrReadOnly));
  // Someone else's files, reached through a link inside the folder.
  write("C:\\precious\\keep.txt", "keep");
  write("C:\\precious\\inner\\keep2.txt", "keep2");
  fs::create_directory_symlink(host("C:\\precious"), host("C:\\old\\sub\\link"));
  fs::create_symlink(host("C:\\precious\\keep.txt"), host("C:\\old\\filelink.txt"));

  EXPECT_TRUE(revampo::DossierSupprime("C:\\old"));
  EXPECT_FALSE(exists("C:\\old"));
  EXPECT_EQ(read("C:\\precious\\keep.txt"), "keep");
  EXPECT_EQ(read("C:\\precious\\inner\\keep2.txt"), "keep2");

  // Through the command, a file whose name starts with a dot stays, and so does its folder.
  write("C:\\old2\\.keep", "k");
  write("C:\\old2\\x.txt", "x");
  write("C:\\old2\\sub\\y.txt", "y");
  fs::create_directory_symlink(host("C:\\precious"), host("C:\\old2\\sub\\link"));
  revampo("/-rdir /C:\\old2");
  EXPECT_TRUE(events("msgbox").empty());
  EXPECT_EQ(read("C:\\old2\\.keep"), "k");
  EXPECT_FALSE(exists("C:\\old2\\x.txt"));
  EXPECT_FALSE(exists("C:\\old2\\sub"));
  EXPECT_EQ(read("C:\\precious\\keep.txt"), "keep");
  EXPECT_EQ(read("C:\\precious\\inner\\keep2.txt"), "keep2");
  EXPECT_FALSE(revampo::DossierSupprime("C:\\old2\\"));

  // A link given as the folder itself: only the link goes.
  fs::create_directory_symlink(host("C:\\precious"), host("C:\\alias"));
  EXPECT_TRUE(revampo::DossierSupprime("C:\\alias"));
  EXPECT_FALSE(exists("C:\\alias"));
  EXPECT_EQ(read("C:\\precious\\keep.txt"), "keep");
}

// Every command that changes something, aimed outside the machine through a link in the
// middle of its path or through the drive that maps the host's root: nothing there moves.
TEST_F(Revampo, CommandsChangeNothingOutsideTheMachine) {
  // Lower case: the commands read their arguments in lower case.
  const fs::path outside = folder() / "outside";
  fs::create_directories(outside / "od");
  std::ofstream(outside / "od" / "inner.txt") << "precious";
  std::ofstream(outside / "victim.txt") << "precious";
  write("C:\\mine.txt", "mine");
  write("C:\\WINDOWS\\pic.bmp", "picture");
  fs::create_directory_symlink(outside, host("C:\\L2"));
  std::string z = std::string(1, static_cast<char>(std::tolower(platform::host_root_drive()))) + ":";
  for (auto& part : outside.relative_path()) z += "\\" + part.string();
  for (const std::string& via : {std::string("c:\\l2"), z}) {
    const std::string commands[] = {
        "/-rdir /" + via + "\\od",
        "/-kill /" + via + "\\victim.txt",
        "/-copi /c:\\mine.txt /" + via + "\\victim.txt",
        "/-move /" + via + "\\victim.txt /c:\\taken.txt",
        "/-move /c:\\mine.txt /" + via + "\\mine.txt",
        "/-mdir /" + via + "\\made\\here",
    };
    for (const std::string& command : commands) {
      revampo(command);
      std::vector<std::string> names;
      for (auto& e : fs::recursive_directory_iterator(outside)) names.push_back(fs::relative(e.path(), outside).string());
      std::sort(names.begin(), names.end());
      EXPECT_EQ(names, (std::vector<std::string>{"od", "od/inner.txt", "victim.txt"})) << command;
      EXPECT_EQ(read_host(outside / "victim.txt"), "precious") << command;
    }
  }
  EXPECT_EQ(read("C:\\mine.txt"), "mine");
}
