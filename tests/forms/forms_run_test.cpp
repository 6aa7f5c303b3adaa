// Runs of the demonstration window in this process, driven by a script.
#include <gtest/gtest.h>

#include <algorithm>

#include "demo_form.h"
#include "forms_test_util.h"

using namespace forms;
using formstest::Scratch;

namespace {

// The entries of a list, in list order.
std::vector<std::string> entries(const Control& list) { return {list.items().begin(), list.items().end()}; }

bool has(const std::vector<std::string>& log, const std::string& entry) {
  return std::find(log.begin(), log.end(), entry) != log.end();
}

class RunTest : public ::testing::Test {
 protected:
  Scratch scratch;
  demo::DemoForm form;

  int run(const std::string& script) {
    scratch.use_script(script);
    char prog[] = "forms_demo";
    char* argv[] = {prog, nullptr};
    return forms::Run(1, argv, [&] { form.show(); });
  }
};

TEST_F(RunTest, EndFromDeepInsideAHandlerEndsTheRunOnly) {
  EXPECT_EQ(run("click bEnd\nclick bStop\n"), 3);
  EXPECT_TRUE(has(form.log, "before end"));
  for (const auto& entry : form.log) EXPECT_TRUE(entry == "before end") << "ran after End: " << entry;
  EXPECT_FALSE(form.loaded());
  EXPECT_TRUE(Form::loaded_forms().empty());
  auto events = scratch.events();
  ASSERT_FALSE(events.empty());
  EXPECT_EQ(events.front(), nlohmann::json::parse(R"({"event":"show","form":"Demo"})"));
  EXPECT_EQ(events.back(), nlohmann::json::parse(R"({"event":"end"})"));
  EXPECT_TRUE(scratch.events("unload").empty());  // End runs no Unload
}

TEST_F(RunTest, YieldActsInsideTheNthDoEventsOfTheLongWork) {
  struct Case {
    int n;
    int steps;
  };
  for (Case k : {Case{1, 0}, Case{5, 4}, Case{40, 39}}) {
    demo::DemoForm f;
    scratch.use_script("click bGo\n@yield " + std::to_string(k.n) + " click bStop\ndump\n");
    char prog[] = "forms_demo";
    char* argv[] = {prog, nullptr};
    EXPECT_EQ(forms::Run(1, argv, [&] { f.show(); }), 0);
    EXPECT_EQ(f.steps, k.steps) << "@yield " << k.n;
    auto dumps = scratch.events("dump");
    ASSERT_EQ(dumps.size(), 1u);
    EXPECT_EQ(dumps[0]["vars"]["Steps"], k.steps);
    EXPECT_EQ(dumps[0]["vars"]["Stopped"], true);
    EXPECT_EQ(dumps[0]["controls"]["lblStatus"]["caption"], "Étapes " + std::to_string(k.steps));
  }
}

TEST_F(RunTest, YieldOnAFirstLineCountsFromTheFirstWindow) {
  // Work starts from Load's end here: the 3rd DoEvents after the show presses bStop.
  scratch.use_script("@yield 3 click bStop\n");
  char prog[] = "forms_demo";
  char* argv[] = {prog, nullptr};
  EXPECT_EQ(forms::Run(1, argv, [&] {
              DoEvents();  // before any window: not counted
              form.show();
              form["bGo"].press();
            }),
            0);
  EXPECT_EQ(form.steps, 2);
}

TEST_F(RunTest, UsedUpScriptClosesTheWindow) {
  EXPECT_EQ(run("# nothing but a comment\n\n"), 0);
  ASSERT_GE(form.log.size(), 2u);
  EXPECT_EQ(form.log[form.log.size() - 2], "QueryUnload:0");
  EXPECT_EQ(form.log.back(), "Unload");
  auto events = scratch.events();
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[1], nlohmann::json::parse(R"({"event":"unload","form":"Demo"})"));
}

TEST_F(RunTest, DialogsTakeQueuedAnswersOrTheFirstButton) {
  struct Case {
    const char* script;
    const char* answer;
    bool defaulted;
    const char* name;  // tName's text afterwards
  };
  const Case cases[] = {
      {"click bAsk\n", "Yes", true, "Anonyme"},
      {"answer No\nclick bAsk\n", "No", false, ""},
      {"click bAsk\nanswer Yes\nanswer text:Zoé Müller\n", "Yes", false, "Zoé Müller"},
      {"answer Yes\nanswer Cancel\nclick bAsk\n", "Yes", false, ""},
      {"answer Yes\nanswer OK\nclick bAsk\n", "Yes", false, "Anonyme"},
  };
  for (const auto& k : cases) {
    demo::DemoForm f;
    scratch.use_script(k.script);
    char prog[] = "forms_demo";
    char* argv[] = {prog, nullptr};
    EXPECT_EQ(forms::Run(1, argv, [&] { f.show(); }), 0) << k.script;
    auto boxes = scratch.events("msgbox");
    ASSERT_EQ(boxes.size(), 1u) << k.script;
    EXPECT_EQ(boxes[0]["answer"], k.answer) << k.script;
    EXPECT_EQ(boxes[0]["default"], k.defaulted) << k.script;
    EXPECT_EQ(boxes[0]["title"], "Démo");
    EXPECT_EQ(boxes[0]["text"], "Continuer ?");
    EXPECT_EQ(boxes[0]["icon"], "question");
    EXPECT_EQ(boxes[0]["buttons"], "YesNo");
    EXPECT_EQ(f["tName"].text(), k.name) << k.script;
    auto inputs = scratch.events("inputbox");
    if (std::string(k.answer) == "Yes") {
      ASSERT_EQ(inputs.size(), 1u) << k.script;
      EXPECT_EQ(inputs[0]["value"], "Anonyme");
      EXPECT_EQ(inputs[0]["prompt"], "Votre nom ?");
      EXPECT_EQ(inputs[0]["answer"], k.name);
    } else {
      EXPECT_TRUE(inputs.empty());
    }
  }
}

TEST_F(RunTest, PausesAndBeepsAreRecordedNotWaited) {
  EXPECT_EQ(run("click bPause\n"), 0);
  EXPECT_TRUE(has(form.log, "paused"));
  ASSERT_EQ(scratch.events("beep").size(), 1u);
  auto sleeps = scratch.events("sleep");
  ASSERT_EQ(sleeps.size(), 1u);
  EXPECT_EQ(sleeps[0]["ms"], 2000);
}

TEST_F(RunTest, ModalWindowWaitsForItsOwnButton) {
  EXPECT_EQ(run("click bHelp\ndump\nclick bOk\n"), 0);
  EXPECT_TRUE(has(form.log, "help closed"));
  auto dumps = scratch.events("dump");
  ASSERT_EQ(dumps.size(), 2u);  // both open windows
  auto help = std::find_if(dumps.begin(), dumps.end(), [](auto& d) { return d["form"] == "F_Help"; });
  ASSERT_NE(help, dumps.end());
  EXPECT_EQ((*help)["controls"]["t"]["text"], "Première ligne\r\nDeuxième ligne");
  auto unloads = scratch.events("unload");
  ASSERT_EQ(unloads.size(), 2u);
  EXPECT_EQ(unloads[0]["form"], "F_Help");
  EXPECT_EQ(unloads[1]["form"], "Demo");
}

TEST_F(RunTest, UserActionsOfTheScript) {
  EXPECT_EQ(run("select lSingle 1\n"
                "click lMulti 0\n"
                "type tName  Jean Dupont \n"
                "dblclick lSingle 2\n"
                "click Option2(2)\n"
                "click Demo.Check1\n"
                "timer Timer1\n"
                "timer Timer2\n"
                "key Escape\n"),
            0);
  std::vector<std::string> expected = {"lSingle:1",      "lMulti:1",   "tName: Jean Dupont ", "lSingle:2",
                                       "lSingle dbl:trois", "Option2(2)", "Check1=1",            "Check2=1",
                                       "bStop",          "QueryUnload:0", "Unload"};
  EXPECT_EQ(form.log, expected);
  EXPECT_EQ(form.ticks, 1);
  EXPECT_EQ(entries(form["lSingle"]), (std::vector<std::string>{"un", "deux"}));
}

TEST_F(RunTest, UnreachableControlsIgnoreTheScript) {
  // The last extension off disables bGo; a hidden panel hides its label.
  EXPECT_EQ(run("click lMulti 0\nclick lMulti 0\nclick bGo\nclick lInPanel\n"), 0);
  EXPECT_FALSE(has(form.log, "bGo"));
  EXPECT_TRUE(has(form.log, "lInPanel"));
  demo::DemoForm f;
  scratch.use_script("click lInPanel\n");
  char prog[] = "forms_demo";
  char* argv[] = {prog, nullptr};
  forms::Run(1, argv, [&] {
    f["pPanel"].set_visible(false);
    f.show();
  });
  EXPECT_FALSE(has(f.log, "lInPanel"));
}

TEST_F(RunTest, BadScriptsStopTheRun) {
  const char* scripts[] = {
      "frobnicate bGo\n",
      "click NoSuchControl\n",
      "@yield x click bGo\n",
      "@yield 0 click bGo\n",
      "@yield 3\n",
      "@later 3 click bGo\n",
      "select lSingle\n",
      "select lSingle 99\n",
      "select bGo 1\n",
      "type bGo texte\n",
      "key Space\n",
      "answer Maybe\n",
      "timer bGo\n",
      "dump now\n",
      "answer OK\nclick bAsk\n",  // an OK does not fit a Yes/No box
  };
  for (const char* s : scripts) {
    demo::DemoForm f;
    scratch.use_script(s);
    char prog[] = "forms_demo";
    char* argv[] = {prog, nullptr};
    EXPECT_EQ(forms::Run(1, argv, [&] { f.show(); }), 2) << s;
    EXPECT_FALSE(f.loaded()) << s;
  }
}

TEST_F(RunTest, ApplicationObject) {
  scratch.use_script("");
  char prog[] = "/opt/somewhere/forms_demo";
  char a1[] = "/AUTO";
  char a2[] = "x";
  char* argv[] = {prog, a1, a2, nullptr};
  Application seen;
  forms::Run(3, argv, [&] { seen = App(); });
  EXPECT_EQ(seen.Command, "/AUTO x");
  EXPECT_FALSE(seen.EXEName.empty());
  EXPECT_EQ(seen.Title, seen.EXEName);
  EXPECT_FALSE(seen.PrevInstance);
  EXPECT_EQ(TwipsPerPixel(), 15);
  EXPECT_EQ(ScreenWidth(), 1024 * 15);
}

}  // namespace
