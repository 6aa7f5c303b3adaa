// The demonstration program run as a child process with a script and a transcript.
#include <gtest/gtest.h>

#include <string>

#include "forms_test_util.h"

using formstest::Scratch;

namespace {

// Runs forms_demo with the scratch's environment; stdout and stderr go to files.
int run_demo(const Scratch& s) {
  test_host::ProgramRun run;
  run.program = std::string(QUELVO_BIN_DIR) + "/forms_demo";
  run.output = s.dir() / "out";
  run.errors = s.dir() / "err";
  return test_host::run_program(run);
}

TEST(ScriptRoundTrip, TranscriptOfAWholeRun) {
  Scratch s;
  s.use_script(
      "# stop the long work from inside it\n"
      "click bGo\n"
      "@yield 7 click bStop\n"
      "click bPause\n"
      "answer No\n"
      "click bAsk\n"
      "select lMulti 4\n"
      "dump\n"
      "click bEnd\n");
  EXPECT_EQ(run_demo(s), 3);
  auto events = s.events();
  std::vector<std::string> kinds;
  for (auto& e : events) kinds.push_back(e["event"]);
  EXPECT_EQ(kinds, (std::vector<std::string>{"show", "beep", "sleep", "msgbox", "dump", "end"}));
  auto dump = s.events("dump").at(0);
  EXPECT_EQ(dump["form"], "Demo");
  EXPECT_EQ(dump["vars"]["Steps"], 6);
  EXPECT_EQ(dump["vars"]["Log"], "bGo,bStop,paused,No,lMulti:1");
  EXPECT_EQ(dump["controls"]["lMulti"]["selected"], nlohmann::json::parse("[false,false,false,false,true]"));
  EXPECT_EQ(dump["controls"]["lMulti"]["items"][4], "tmp");
  EXPECT_EQ(dump["controls"]["Option2(0)"]["value"], true);
  EXPECT_EQ(s.events("msgbox").at(0)["default"], false);
  EXPECT_EQ(read_file(s.dir() / "out"), "");  // the transcript replaces the account on stdout
}

TEST(ScriptRoundTrip, ReadableAccountWithoutTranscript) {
  Scratch s;
  s.use_script("click bAsk\n");
  s.env().unset("QUELVO_TRANSCRIPT");
  s.env().unset("QUELVO_SCRIPT");  // no script either: dialogs take their first button
  EXPECT_EQ(run_demo(s), 0);
  std::string out = read_file(s.dir() / "out");
  EXPECT_NE(out.find("[window] Demo \"Démonstration des contrôles\""), std::string::npos) << out;
  EXPECT_NE(out.find("[closed] Demo"), std::string::npos) << out;
  // Before the window closes, what it shows: captions, box states, list entries, texts.
  const size_t shows = out.find("[shows] Demo \"Démonstration des contrôles\"\n");
  ASSERT_NE(shows, std::string::npos) << out;
  EXPECT_LT(shows, out.find("[closed] Demo")) << out;
  for (const char* line : {"  Check1 [ ] \"Vider le dossier temp\"\n", "  Option2(0) [x] \"Choix 0\"\n",
                           "  lMulti [$$$, Bak, chk, old, tmp]\n", "  tName \"\"\n", "  Frame1 \"Mode\"\n",
                           "  lInPanel \"Dans le panneau\"\n"})
    EXPECT_NE(out.find(line, shows), std::string::npos) << line << out;
  EXPECT_EQ(out.find("  Timer1"), std::string::npos) << out;
}

TEST(ScriptRoundTrip, TextsThatAreNotUtf8ShowReplacedAndNeverStopTheRun) {
  // Bytes of another code page, as a command line can bring them in.
  const std::string script =
      "type tName caf\xE9\n"
      "dump\n"
      "answer Yes\n"
      "answer text:\xE9t\xE9\n"
      "click bAsk\n"
      "dump\n";
  for (const bool transcript : {false, true}) {
    Scratch s;
    s.use_script(script);
    if (!transcript) s.env().unset("QUELVO_TRANSCRIPT");
    EXPECT_EQ(run_demo(s), 0) << read_file(s.dir() / "err");
    if (transcript) {
      const auto dumps = s.events("dump");
      ASSERT_EQ(dumps.size(), 2u);
      EXPECT_EQ(dumps[0]["controls"]["tName"]["text"], "caf\uFFFD");
      EXPECT_EQ(s.events("inputbox").at(0)["answer"], "\uFFFDt\uFFFD");
      EXPECT_EQ(dumps[1]["controls"]["tName"]["text"], "\uFFFDt\uFFFD");
    } else {
      const std::string out = read_file(s.dir() / "out");
      EXPECT_NE(out.find("  tName \"caf\uFFFD\"\n"), std::string::npos) << out;
      EXPECT_NE(out.find("-> \"\uFFFDt\uFFFD\"\n"), std::string::npos) << out;
      EXPECT_NE(out.find("  tName \"\uFFFDt\uFFFD\"\n"), std::string::npos) << out;
    }
  }
}

TEST(ScriptRoundTrip, BadLineStopsWithAMessage) {
  struct Case {
    const char* script;
    const char* message;
  };
  const Case cases[] = {
      {"dump\nclick Nowhere\n", "line 2: no control Nowhere"},
      {"# comment\n\n@yield two click bStop\n", "line 3: @yield needs a count"},
      {"jump bGo\n", "line 1: unknown action: jump"},
  };
  for (const auto& k : cases) {
    Scratch s;
    s.use_script(k.script);
    EXPECT_EQ(run_demo(s), 2) << k.script;
    EXPECT_NE(read_file(s.dir() / "err").find(k.message), std::string::npos) << read_file(s.dir() / "err");
  }
}

}  // namespace
