#include "platform/process.h"

#include <chrono>
#include <thread>

#include "machine_fixture.h"
#include "platform/desktop.h"
#include "platform/error.h"
#include "platform/events.h"
#include "platform/fs.h"

namespace fs = std::filesystem;
using namespace platform;
using Args = std::vector<std::string>;

TEST(SplitCommandLine, FollowsTheWindowsRules) {
  struct Case {
    const char* command;
    Args expected;
  };
  const Case cases[] = {
      {"", {}},
      {"prog", {"prog"}},
      {"prog a  b\tc", {"prog", "a", "b", "c"}},
      {"\"c:\\Program Files\\x.exe\" /AUTO", {"c:\\Program Files\\x.exe", "/AUTO"}},
      // The program name takes backslashes literally, even before a quote.
      {"\"c:\\dir\\\" next", {"c:\\dir\\", "next"}},
      {"c:\\a\\b.exe \"c:\\new file.exe\" \"c:\\old.exe\"", {"c:\\a\\b.exe", "c:\\new file.exe", "c:\\old.exe"}},
      {"p a\\\\b", {"p", "a\\\\b"}},                 // backslashes without a quote stay
      {"p \"a\\\\\" b", {"p", "a\\", "b"}},          // 2n backslashes + quote: n, quote toggles
      {"p a\\\\\\\"b", {"p", "a\\\"b"}},             // 2n+1 backslashes + quote: n and a quote
      {"p a\\\"b", {"p", "a\"b"}},
      {"p \"\"", {"p", ""}},                          // an empty quoted argument
      {"p \"a\"\"b\" c", {"p", "a\"b c"}},             // "" inside quotes: a quote, and quotes close
      {"p \"\"\"\" x", {"p", "\" x"}},                 // four quotes: one quote, still quoted
      {"p \"\"\"a\"\"\" x", {"p", "\"a\"", "x"}},
      {"p \"a b\"c d", {"p", "a bc", "d"}},
      {"p \"unterminated arg", {"p", "unterminated arg"}},
      {"p trailing   ", {"p", "trailing"}},
      {"/-desk \"C:\\pic ture.bmp\"", {"/-desk", "C:\\pic ture.bmp"}},
  };
  for (const auto& c : cases) EXPECT_EQ(split_command_line(c.command), c.expected) << c.command;
}

TEST(OwnCommandText, PrefersTheVariableAndRemovesIt) {
  if (!test_host::kSimulatedMachine) GTEST_SKIP() << "on Windows the command text is the system's own (GetCommandLine)";
  char a0[] = "prog", a1[] = "/U:c", a2[] = "x y";
  char* argv[] = {a0, a1, a2, nullptr};
  test_host::unset_env("QUELVO_CMDLINE");
  EXPECT_EQ(own_command_text(3, argv), "/U:c x y");
  test_host::set_env("QUELVO_CMDLINE", "\"c:\\a b.exe\"  /AUTO");
  EXPECT_EQ(own_command_text(3, argv), "\"c:\\a b.exe\"  /AUTO");
  EXPECT_EQ(test_host::get_env("QUELVO_CMDLINE"), std::nullopt);
}

TEST(ErrorDescription, FrenchTexts) {
  EXPECT_EQ(error_description(2), "Le fichier spécifié est introuvable.");
  EXPECT_EQ(error_description(3), "Le chemin d’accès spécifié est introuvable.");
  EXPECT_EQ(error_description(5), "Accès refusé.");
  EXPECT_EQ(error_description(32),
            "Le processus ne peut pas accéder au fichier car ce fichier est utilisé par un autre processus.");
  EXPECT_EQ(error_description(21), "Le périphérique n’est pas prêt.");
  EXPECT_EQ(error_description(80), "Le fichier existe.");
  EXPECT_EQ(error_description(123), "La syntaxe du nom de fichier, de répertoire ou de volume est incorrecte.");
  EXPECT_EQ(error_description(145), "Le répertoire n’est pas vide.");
  EXPECT_EQ(error_description(183), "Impossible de créer un fichier déjà existant.");
  EXPECT_EQ(error_description(206), "Le nom de fichier ou l’extension est trop long.");
  EXPECT_EQ(error_description(9999), "Erreur 9999.");
}

class ProcessTest : public MachineTest {
 protected:
  void SetUp() override {
    MachineTest::SetUp();
    set_event_observer([this](const Event& e) {
      events_.push_back(e);
      return true;
    });
  }
  void TearDown() override {
    set_event_observer(nullptr);
    // On Windows the echo was installed in the machine's own Program Files.
    std::error_code ec;
    if (!echo_installed_.empty()) fs::remove(echo_installed_, ec);
    MachineTest::TearDown();
  }
  std::vector<std::string> journal() {
    std::vector<std::string> lines;
    std::istringstream in(read(machine_root() / "journal.log"));
    std::string line;
    while (std::getline(in, line)) lines.push_back(line);
    return lines;
  }
  // The echo child installed as a suite program under a name with a blank.
  void install_echo() {
    const fs::path dst = drive('C') / "Program Files" / "Echo Tool.exe";
    fs::create_directories(dst.parent_path());
    fs::copy_file(fs::path(QUELVO_BIN_DIR) / test_host::program_file("platform_cmdline_echo"), dst);
    echo_installed_ = dst;
    fs::permissions(dst, fs::perms::owner_all, fs::perm_options::add);
  }
  static bool wait_for(const fs::path& p) {
    for (int i = 0; i < 500 && !fs::exists(p); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return fs::exists(p);
  }
  std::vector<Event> events_;
  fs::path echo_installed_;
};

TEST_F(ProcessTest, HostProgramReceivesTheExactCommandText) {
  install_echo();
  const fs::path echo = root_ / "echo.txt";
  env().set("QUELVO_TEST_ECHO", echo.string());
  const std::string command = "\"C:\\program files\\echo tool\" \"c:\\new file.exe\"  \"a \\\"q\\\" b\" /x";
  ASSERT_TRUE(start_process(command));
  ASSERT_TRUE(wait_for(echo));
  EXPECT_EQ(read(echo), command + "\n" + machine_root().string() + "\nremoved\n");
  ASSERT_EQ(events_.size(), 1u);
  EXPECT_EQ(events_[0].kind, Event::Kind::Start);
  EXPECT_EQ(events_[0].text, command);
  EXPECT_TRUE(events_[0].run);
  EXPECT_EQ(journal(), (std::vector<std::string>{
                           "{\"event\":\"start\",\"command\":\"\\\"C:\\\\program files\\\\echo tool\\\" "
                           "\\\"c:\\\\new file.exe\\\"  \\\"a \\\\\\\"q\\\\\\\" b\\\" /x\",\"run\":true}"}));
}

TEST_F(ProcessTest, UnquotedNameWithBlanksIsFoundAsWindowsDoes) {
  install_echo();
  const fs::path echo = root_ / "echo2.txt";
  env().set("QUELVO_TEST_ECHO", echo.string());
  ASSERT_TRUE(start_process("C:\\Program Files\\Echo Tool.exe /AUTO"));
  ASSERT_TRUE(wait_for(echo));
  EXPECT_EQ(read(echo).substr(0, read(echo).find('\n')), "C:\\Program Files\\Echo Tool.exe /AUTO");
}

TEST_F(ProcessTest, PlaceholderIsRecordedButNotRun) {
  if (!test_host::kSimulatedMachine) GTEST_SKIP() << "placeholders of the outside tools are the simulated machine's: Windows runs its own";
  write(drive('C') / "WINDOWS" / "system32" / "cleanmgr.exe", "MZ placeholder");
  fs::permissions(drive('C') / "WINDOWS" / "system32" / "cleanmgr.exe", fs::perms::owner_all, fs::perm_options::add);
  // A process killed while writing its line left only the start of it.
  write(machine_root() / "journal.log", "{\"event\":\"open\",\"u");
  EXPECT_TRUE(start_process("cleanmgr.exe /sagerun:1"));
  EXPECT_TRUE(start_process("C:\\WINDOWS\\system32\\CLEANMGR"));
  ASSERT_EQ(events_.size(), 2u);
  EXPECT_FALSE(events_[0].run);
  EXPECT_EQ(journal(), (std::vector<std::string>{
                           "{\"event\":\"open\",\"u",
                           "{\"event\":\"start\",\"command\":\"cleanmgr.exe /sagerun:1\",\"run\":false}",
                           "{\"event\":\"start\",\"command\":\"C:\\\\WINDOWS\\\\system32\\\\CLEANMGR\",\"run\":false}"}));
}

TEST_F(ProcessTest, MissingProgramFails) {
  EXPECT_FALSE(start_process("C:\\tavelo\\absent.exe /x"));
  EXPECT_EQ(last_error(), kErrorFileNotFound);
  EXPECT_TRUE(events_.empty());
  EXPECT_FALSE(fs::exists(machine_root() / "journal.log"));
}

TEST_F(ProcessTest, PagesAndWallpaperAreRecorded) {
  if (!test_host::kSimulatedMachine) GTEST_SKIP() << "on Windows the page would go to the desktop's browser and the wallpaper change";
  EXPECT_TRUE(open_page("http://www.quelvo.ch/aide.htm?a=\"1\""));
  EXPECT_TRUE(set_desktop_wallpaper("C:\\WINDOWS\\noël.bmp"));
  ASSERT_EQ(events_.size(), 2u);
  EXPECT_EQ(events_[0].kind, Event::Kind::Open);
  EXPECT_EQ(events_[1].kind, Event::Kind::Wallpaper);
  EXPECT_EQ(journal(), (std::vector<std::string>{"{\"event\":\"open\",\"url\":\"http://www.quelvo.ch/aide.htm?a=\\\"1\\\"\"}",
                                                 "{\"event\":\"wallpaper\",\"picture\":\"C:\\\\WINDOWS\\\\noël.bmp\"}"}));
}

// What the programs tell of their work reaches the observer and the journal with the same
// fields; pauses and beeps stay out of the journal.
TEST_F(ProcessTest, TheProgramsEventsGoToTheJournalWithTheirFields) {
  struct Case {
    Event event;
    const char* line;
  };
  const Case cases[] = {
      {download_event("ftp://h/clean.exe", "c:\\tavelo\\import\\clean.exe", 12345, "ok"),
       R"({"event":"download","url":"ftp://h/clean.exe","target":"c:\\tavelo\\import\\clean.exe","bytes":12345,"verdict":"ok"})"},
      {download_event("http://h/tavelo.ini", "", 0, "not genuine"),
       R"({"event":"download","url":"http://h/tavelo.ini","target":"","bytes":0,"verdict":"not genuine"})"},
      {install_event("incomplete", "administrator needed"),
       R"({"event":"install","result":"incomplete","cause":"administrator needed"})"},
      {update_event("up to date"), R"({"event":"update","result":"up to date"})"},
      {handover_event("c:\\tavelo\\Revampo.exe \"a\" \"b\"", false),
       R"({"event":"handover","command":"c:\\tavelo\\Revampo.exe \"a\" \"b\"","started":false})"},
      {replace_event("N:\\a.exe", "C:\\a.exe", "in use"),
       R"({"event":"replace","source":"N:\\a.exe","target":"C:\\a.exe","result":"in use"})"},
      {delete_event("C:\\FOUND.000", 2, 4096, true),
       R"({"event":"delete","folder":"C:\\FOUND.000","count":2,"bytes":4096,"to":"bin"})"},
      {delete_event("C:\\Temp", 1, 0, false),
       R"({"event":"delete","folder":"C:\\Temp","count":1,"bytes":0,"to":"permanent"})"},
  };
  std::vector<std::string> expected;
  for (const Case& c : cases) {
    record(c.event);
    expected.push_back(c.line);
  }
  record(Event{Event::Kind::Sleep, {}, false, 2000});
  record(Event{Event::Kind::Beep, {}, false, 0});
  EXPECT_EQ(journal(), expected);
  ASSERT_EQ(events_.size(), std::size(cases) + 2);
  EXPECT_EQ(events_[0].kind, Event::Kind::Download);
  EXPECT_EQ(event_name(events_[6].kind), "delete");
  EXPECT_EQ(events_.back().kind, Event::Kind::Beep);
}

// With QUELVO_OPEN=xdg-open the page goes to the desktop's opener, found on the PATH.
TEST_F(ProcessTest, PagesGoToTheDesktopWhenAsked) {
  if (!test_host::kSimulatedMachine) GTEST_SKIP() << "QUELVO_OPEN and xdg-open are the simulated machine's way to the desktop";
  const fs::path bin = root_ / "bin";
  fs::create_directories(bin);
  const fs::path got = root_ / "opened.txt";
  std::ofstream(bin / "xdg-open") << "#!/bin/sh\nprintf '%s' \"$1\" > '" << got.string() << ".part' && mv '"
                                  << got.string() << ".part' '" << got.string() << "'\n";
  fs::permissions(bin / "xdg-open", fs::perms::owner_all);
  ScopedEnvironment opener;
  opener.set("PATH", bin.string() + ":" + test_host::get_env("PATH").value_or(""));
  opener.set("QUELVO_OPEN", "xdg-open");
  EXPECT_TRUE(open_page("http://www.quelvo.ch/aide.htm?a=1&b=2"));
  opener.restore();
  for (int i = 0; i < 200 && !fs::exists(got); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_EQ(read(got), "http://www.quelvo.ch/aide.htm?a=1&b=2");
}

TEST_F(ProcessTest, PreviousInstanceSeesAnotherProcessHoldingTheFlag) {
  // Another program run, not a fork: a fork shares this process's lock.
  auto in_child = [](const char* name) {
    test_host::ProgramRun run;
    run.program = std::string(QUELVO_BIN_DIR) + "/platform_cmdline_echo";
    run.env = {{"QUELVO_TEST_INSTANCE", name}};
    const int status = test_host::run_program(run);
    EXPECT_TRUE(status == 0 || status == 1) << name << ": " << status;
    return status == 1;
  };
  EXPECT_FALSE(in_child("tavelo"));  // nobody holds it; the child's lock ends with it
  EXPECT_FALSE(previous_instance("tavelo"));
  EXPECT_FALSE(previous_instance("TAVELO"));  // this process holds it already
  EXPECT_TRUE(in_child("Tavelo"));
  EXPECT_FALSE(in_child("clean"));
}

TEST_F(ProcessTest, ArgumentsAreWhatFollowsTheProgram) {
  if (!test_host::kSimulatedMachine) GTEST_SKIP() << "on Windows the command text is the system's own (GetCommandLine)";
  // This test program, installed under a folder name with a blank.
  const fs::path installed = drive('C') / "Program Files" / "Quelvo" / "clean.exe";
  fs::create_directories(installed.parent_path());
  ASSERT_TRUE(test_host::make_link(fs::canonical("/proc/self/exe"), installed, false));
  // Installed where Windows could not start it: its path passes MAX_PATH.
  const std::string distant = "C:\\Program Files\\" + std::string(250, 'f') + "\\clean.exe";
  const fs::path far_installed = drive('C') / "Program Files" / std::string(250, 'f') / "clean.exe";
  fs::create_directories(far_installed.parent_path());
  ASSERT_TRUE(test_host::make_link(fs::canonical("/proc/self/exe"), far_installed, false));
  const std::string blanks(30000, ' ');
  struct Case {
    std::string command;
    std::string arguments;
  };
  const Case cases[] = {
      {"\"c:\\a b.exe\"  /AUTO", "/AUTO"},
      {"c:\\tavelo\\clean.exe /U:c  /E:tmp", "/U:c  /E:tmp"},
      {"C:\\Program Files\\Quelvo\\clean.exe /AUTO", "/AUTO"},
      {"C:\\Program Files\\Quelvo\\clean /SYM", "/SYM"},
      {"\"c:\\tavelo\\Revampo.exe\" \"c:\\new.exe\" \"c:\\old.exe\"", "\"c:\\new.exe\" \"c:\\old.exe\""},
      {"c:\\tavelo\\clean.exe", ""},
      {"C:\\Program Files\\Quelvo\\clean.exe" + blanks + "/AUTO" + blanks, "/AUTO" + blanks},
      {"c:\\absent\\clean.exe" + blanks + "\"c:\\new.exe\"", "\"c:\\new.exe\""},
      {"c:\\absent" + blanks + "x" + blanks + "y", "x" + blanks + "y"},
      {blanks + "\"c:\\a b.exe\"" + blanks + "/SYM", "/SYM"},
      {distant + " /AUTO", "Files\\" + std::string(250, 'f') + "\\clean.exe /AUTO"},
  };
  char a0[] = "prog", a1[] = "x";
  char* argv[] = {a0, a1, nullptr};
  for (const auto& c : cases) {
    test_host::set_env("QUELVO_CMDLINE", c.command);
    EXPECT_EQ(own_arguments(2, argv), c.arguments) << c.command.substr(0, 80);
    EXPECT_EQ(test_host::get_env("QUELVO_CMDLINE"), std::nullopt);
  }
  EXPECT_EQ(own_arguments(2, argv), "x");  // started from a shell: its arguments as given
}
