// The reading of QUELVO_SCRIPT alone, before anything plays it.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "forms/runtime.h"
#include "headless/script.h"

using forms::headless::answer_code;
using forms::headless::parse_script;
using forms::headless::ScriptLine;
using forms::headless::Verb;
using forms::headless::verb_name;

namespace {

std::vector<ScriptLine> parsed(const std::string& script) {
  std::istringstream in(script);
  return parse_script(in);
}

// The message of the ScriptError the script stops with.
std::string error_of(const std::string& script) {
  try {
    parsed(script);
  } catch (const forms::ScriptError& error) {
    return error.message;
  }
  return "(read without error)";
}

TEST(ScriptParser, GoodLinesGiveTheirFields) {
  struct Case {
    const char* line;
    int yield;
    Verb verb;
    const char* name;
    const char* arg;
    int entry;
  };
  const Case cases[] = {
      {"click bGo", 0, Verb::Click, "bGo", "", -1},
      {"  \tclick  bGo \t", 0, Verb::Click, "bGo", "", -1},
      {"click Demo.bGo", 0, Verb::Click, "Demo.bGo", "", -1},
      {"click lMulti 3", 0, Verb::Click, "lMulti", "", 3},
      {"dblclick lMulti 0", 0, Verb::DblClick, "lMulti", "", 0},
      {"dblclick bGo", 0, Verb::DblClick, "bGo", "", -1},
      {"select lMulti 004", 0, Verb::Select, "lMulti", "", 4},
      {"select\tlMulti\t123456789", 0, Verb::Select, "lMulti", "", 123456789},
      // The text is all that follows the one blank after the name, blanks kept.
      {"type tName  deux  mots ", 0, Verb::Type, "tName", " deux  mots ", -1},
      {"type\ttName\tcafé", 0, Verb::Type, "tName", "café", -1},
      {"type tName ", 0, Verb::Type, "tName", "", -1},
      {"type tName", 0, Verb::Type, "tName", "", -1},
      {"type tName # not a comment", 0, Verb::Type, "tName", "# not a comment", -1},
      {"answer OK", 0, Verb::Answer, "", "OK", -1},
      {"answer  Ignore \t", 0, Verb::Answer, "", "Ignore", -1},
      {"answer text: deux mots ", 0, Verb::Answer, "", "text: deux mots", -1},
      {"answer text:", 0, Verb::Answer, "", "text:", -1},
      {"timer Timer1", 0, Verb::Timer, "Timer1", "", -1},
      {"key Escape", 0, Verb::Key, "", "Escape", -1},
      {"key Enter ", 0, Verb::Key, "", "Enter", -1},
      {"dump", 0, Verb::Dump, "", "", -1},
      {"close\t", 0, Verb::Close, "", "", -1},
      {"@yield 7 click bStop", 7, Verb::Click, "bStop", "", -1},
      {"  @yield\t1\tselect lMulti 2", 1, Verb::Select, "lMulti", "", 2},
      {"@yield 3 answer Yes", 3, Verb::Answer, "", "Yes", -1},
      {"@yield 2 type tName  a b", 2, Verb::Type, "tName", " a b", -1},
      {"@yield 10 dump", 10, Verb::Dump, "", "", -1},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.line);
    for (const char* end : {"", "\n", "\r\n"}) {
      const auto lines = parsed(k.line + std::string(end));
      ASSERT_EQ(lines.size(), 1u) << "line end " << (*end ? "given" : "missing");
      const ScriptLine& l = lines[0];
      EXPECT_EQ(l.number, 1);
      EXPECT_EQ(l.yield, k.yield);
      EXPECT_EQ(l.verb, k.verb) << verb_name(l.verb);
      EXPECT_EQ(l.name, k.name);
      EXPECT_EQ(l.arg, k.arg);
      EXPECT_EQ(l.entry, k.entry);
    }
  }
}

TEST(ScriptParser, CommentsAndBlankLinesCountInTheNumbers) {
  const auto lines = parsed(
      "# comment\r\n"
      "\r\n"
      "   \t\n"
      "\t# indented comment\n"
      "click bGo\r\n"
      "\r\n"
      "type tName x \r\r\n"
      "@yield 2 dump");
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0].number, 5);
  EXPECT_EQ(lines[0].verb, Verb::Click);
  EXPECT_EQ(lines[1].number, 7);
  EXPECT_EQ(lines[1].arg, "x ");  // every carriage return goes, the blank stays
  EXPECT_EQ(lines[2].number, 8);
  EXPECT_EQ(lines[2].verb, Verb::Dump);
  EXPECT_EQ(lines[2].yield, 2);
  EXPECT_TRUE(parsed("").empty());
  EXPECT_TRUE(parsed("# only a comment\n\n").empty());
}

TEST(ScriptParser, BadLinesStopWithTheirMessage) {
  struct Case {
    const char* script;
    const char* message;
  };
  const Case cases[] = {
      {"wait 5", "line 1: unknown action: wait"},
      {"Click bGo", "line 1: unknown action: Click"},
      {"click", "line 1: click needs a control name"},
      {"dblclick \t", "line 1: dblclick needs a control name"},
      {"select", "line 1: select needs a control name"},
      {"select lMulti", "line 1: select needs an entry number"},
      {"click lMulti x", "line 1: not an entry number: x"},
      {"click lMulti -1", "line 1: not an entry number: -1"},
      {"dblclick lMulti 1234567890", "line 1: not an entry number: 1234567890"},
      {"click lMulti 1 2", "line 1: unexpected text after click"},
      {"select lMulti 1 x", "line 1: unexpected text after select"},
      {"dblclick lMulti 1 now", "line 1: unexpected text after dblclick"},
      {"type", "line 1: type needs a control name"},
      {"type   ", "line 1: type needs a control name"},
      {"answer", "line 1: unknown answer: "},
      {"answer ok", "line 1: unknown answer: ok"},
      {"answer Text:x", "line 1: unknown answer: Text:x"},
      {"answer Yes No", "line 1: unknown answer: Yes No"},
      {"timer", "line 1: timer needs a control name"},
      {"timer Timer1 now", "line 1: unexpected text after timer"},
      {"key", "line 1: key is Escape or Enter, not: "},
      {"key escape", "line 1: key is Escape or Enter, not: escape"},
      {"key Escape Enter", "line 1: key is Escape or Enter, not: Escape Enter"},
      {"dump all", "line 1: unexpected text after dump"},
      {"close Demo", "line 1: unexpected text after close"},
      {"@yield", "line 1: @yield needs a count of 1 or more, not: "},
      {"@yield 0 click bGo", "line 1: @yield needs a count of 1 or more, not: 0"},
      {"@yield -3 dump", "line 1: @yield needs a count of 1 or more, not: -3"},
      {"@yield 1234567890 dump", "line 1: @yield needs a count of 1 or more, not: 1234567890"},
      {"@yield 5", "line 1: @yield needs an action"},
      {"@yield 5 \r\n", "line 1: @yield needs an action"},
      {"@yield 2 @yield 3 dump", "line 1: unknown action: @yield"},
      {"@wait 5 dump", "line 1: unknown directive: @wait"},
      {"@ yield 5 dump", "line 1: unknown directive: @"},
      // The first bad line stops the reading, counted among comments and blanks.
      {"# c\n\r\ndump\n  \nclick\njump\n", "line 5: click needs a control name"},
      {"dump\r\njump\r\nalso bad\r\n", "line 2: unknown action: jump"},
  };
  for (const Case& k : cases) EXPECT_EQ(error_of(k.script), k.message) << k.script;
}

TEST(ScriptParser, AnswerWordsPressTheirButton) {
  struct Case {
    const char* word;
    int code;
  } cases[] = {{"OK", forms::vbOK},       {"Cancel", forms::vbCancel}, {"Yes", forms::vbYes},      {"No", forms::vbNo},
               {"Abort", forms::vbAbort}, {"Retry", forms::vbRetry},   {"Ignore", forms::vbIgnore}};
  for (const Case& k : cases) {
    EXPECT_EQ(answer_code(k.word), k.code) << k.word;
    const auto lines = parsed(std::string("answer ") + k.word);
    ASSERT_EQ(lines.size(), 1u) << k.word;
    EXPECT_EQ(lines[0].arg, k.word);
  }
  for (const char* other : {"", "ok", "text:OK", "Oui"}) EXPECT_EQ(answer_code(other), 0) << other;
}

TEST(ScriptParser, VerbNamesAreTheScriptWords) {
  struct Case {
    Verb verb;
    const char* word;
  } cases[] = {{Verb::Click, "click"}, {Verb::DblClick, "dblclick"}, {Verb::Select, "select"},
               {Verb::Type, "type"},   {Verb::Answer, "answer"},     {Verb::Timer, "timer"},
               {Verb::Key, "key"},     {Verb::Dump, "dump"},         {Verb::Close, "close"}};
  for (const Case& k : cases) EXPECT_STREQ(verb_name(k.verb), k.word);
}

}  // namespace
