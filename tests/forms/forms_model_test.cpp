// The event rules of the form model, driven directly (no run loop).
#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <random>
#include <functional>
#include <nlohmann/json.hpp>

#include "demo_form.h"
#include "forms/list_mirror.h"
#include "forms/renderer.h"

using namespace forms;

namespace {

// The entries of a list, in list order.
std::vector<std::string> entries(const Control& list) { return {list.items().begin(), list.items().end()}; }

class ModelTest : public ::testing::Test {
 protected:
  demo::DemoForm form;
  Control& c(const char* name) { return form[name]; }
};

// A control put into the state it already has runs nothing.
struct SameState {
  const char* what;
  std::function<void(demo::DemoForm&)> prepare;
  std::function<void(demo::DemoForm&)> repeat;
};

TEST_F(ModelTest, SameStateRunsNothing) {
  const SameState cases[] = {
      {"check box", [](demo::DemoForm& f) { f["Check1"].set_value(1); },
       [](demo::DemoForm& f) { f["Check1"].set_value(1); }},
      {"unchecked box", [](demo::DemoForm&) {}, [](demo::DemoForm& f) { f["Check2"].set_value(0); }},
      {"selected option", [](demo::DemoForm&) {}, [](demo::DemoForm& f) { f("Option2", 0).set_value(1); }},
      {"deselected option", [](demo::DemoForm&) {}, [](demo::DemoForm& f) { f("Option2", 2).set_value(0); }},
      {"text", [](demo::DemoForm& f) { f["tName"].set_text("Léa"); },
       [](demo::DemoForm& f) { f["tName"].set_text("Léa"); }},
      {"list index", [](demo::DemoForm& f) { f["lSingle"].set_list_index(1); },
       [](demo::DemoForm& f) { f["lSingle"].set_list_index(1); }},
      {"no list index", [](demo::DemoForm&) {}, [](demo::DemoForm& f) { f["lSingle"].set_list_index(-1); }},
      {"selected entry", [](demo::DemoForm& f) { f["lMulti"].set_selected(2, true); },
       [](demo::DemoForm& f) { f["lMulti"].set_selected(2, true); }},
      {"deselected entry", [](demo::DemoForm&) {}, [](demo::DemoForm& f) { f["lMulti"].set_selected(0, false); }},
  };
  for (const auto& k : cases) {
    demo::DemoForm f;
    k.prepare(f);
    f.log.clear();
    k.repeat(f);
    EXPECT_TRUE(f.log.empty()) << k.what << ": " << (f.log.empty() ? "" : f.log.front());
  }
}

TEST_F(ModelTest, CheckBoxChangeRunsClickAndTwinsSettle) {
  c("Check1").set_value(1);
  EXPECT_EQ(form.log, (std::vector<std::string>{"Check1=1", "Check2=1"}));
  EXPECT_EQ(c("Check2").value(), 1);
  form.log.clear();
  c("Check2").user_click();  // the user unticks the twin
  EXPECT_EQ(form.log, (std::vector<std::string>{"Check2=0", "Check1=0"}));
  EXPECT_EQ(c("Check1").value(), 0);
}

TEST_F(ModelTest, UserClickOnGreyedBoxUnchecksIt) {
  c("Check1").set_value(vbGrayed);
  form.log.clear();
  c("Check1").user_click();
  EXPECT_EQ(c("Check1").value(), vbUnchecked);
  ASSERT_FALSE(form.log.empty());
  EXPECT_EQ(form.log.front(), "Check1=0");
}

TEST_F(ModelTest, OptionGroupIsPerContainer) {
  EXPECT_TRUE(form("Option2", 0).checked());
  form("Option2", 1).user_click();
  EXPECT_EQ(form.log, (std::vector<std::string>{"Option2(1)"}));
  EXPECT_FALSE(form("Option2", 0).checked());
  EXPECT_TRUE(form("Option2", 1).checked());
  // Option3 lies on the form, not in the frame: a group of its own.
  form.log.clear();
  c("Option3").set_value(1);
  EXPECT_EQ(form.log, (std::vector<std::string>{"Option3"}));
  EXPECT_TRUE(form("Option2", 1).checked());
  // Deselecting runs nothing; clicking the selected one again runs nothing either.
  form.log.clear();
  form("Option2", 1).set_value(0);
  c("Option3").user_click();
  EXPECT_TRUE(form.log.empty());
  EXPECT_FALSE(form("Option2", 1).checked());
}

TEST_F(ModelTest, CommandButtonValuePresses) {
  bool pressed = false;
  c("bStop").press();
  EXPECT_TRUE(form.stop_requested);
  EXPECT_EQ(c("bStop").value(), 0);
  c("bStop").on_click = [&] { pressed = true; };
  c("bStop").set_value(0);
  EXPECT_FALSE(pressed);
  c("bStop").set_value(-1);  // True
  EXPECT_TRUE(pressed);
}

TEST_F(ModelTest, DisabledControlIgnoresTheUser) {
  c("bStop").set_enabled(false);
  c("bStop").user_click();
  EXPECT_FALSE(form.stop_requested);
  c("bStop").press();  // code still presses it
  EXPECT_TRUE(form.stop_requested);
}

TEST_F(ModelTest, SortedListInsertsWithoutRegardToCase) {
  EXPECT_EQ(entries(c("lMulti")), (std::vector<std::string>{"$$$", "Bak", "chk", "old", "tmp"}));
  Control& l = c("lMulti");
  EXPECT_EQ(l.add_item("BAK"), 2);  // after the equal entry
  EXPECT_EQ(l.add_item("a"), 1);
  EXPECT_EQ(l.new_index(), 1);
  EXPECT_EQ(l.add_item("Zip"), 7);
  EXPECT_EQ(entries(l), (std::vector<std::string>{"$$$", "a", "Bak", "BAK", "chk", "old", "tmp", "Zip"}));
  // The position asked for is ignored by a sorted list and honoured by an unsorted one.
  EXPECT_EQ(l.add_item("b", 0), 2);  // a prefix sorts first
  EXPECT_EQ(c("lSingle").add_item("zéro", 0), 0);
  EXPECT_EQ(c("lSingle").list(0), "zéro");
}

TEST_F(ModelTest, SortedListFilesAccentsWithTheirLetter) {
  struct Case {
    std::vector<std::string> added;
    std::vector<std::string> shown;
  };
  const Case cases[] = {
      {{"œa", "Œb"}, {"œa", "Œb"}},
      {{"zip", "été", "abc", "Écu"}, {"abc", "Écu", "été", "zip"}},
      {{"Zèbre", "zebre", "Ærbe", "aerbe", "ad"}, {"ad", "aerbe", "Ærbe", "zebre", "Zèbre"}},
      {{"été", "ETE", "Éte", "ete"}, {"ete", "ETE", "Éte", "été"}},
      {{"b1", "B", "_b", "b", "ß", "st"}, {"_b", "b", "B", "b1", "ß", "st"}},
  };
  Control& l = c("lMulti");
  for (const auto& k : cases) {
    l.clear();
    for (const auto& e : k.added) l.add_item(e);
    EXPECT_EQ(entries(l), k.shown);
    // The order does not depend on the order of the additions.
    l.clear();
    for (auto e = k.added.rbegin(); e != k.added.rend(); ++e) l.add_item(*e);
    EXPECT_EQ(entries(l), k.shown);
  }
}

TEST_F(ModelTest, SingleSelectionList) {
  Control& l = c("lSingle");
  l.user_select(2);
  EXPECT_EQ(form.log, (std::vector<std::string>{"lSingle:2"}));
  EXPECT_EQ(l.text(), "trois");
  l.user_select(0);
  EXPECT_TRUE(l.selected(0));
  EXPECT_FALSE(l.selected(2));
  EXPECT_EQ(l.selected_count(), 1);
  // Removing entries moves the selection with them, or clears it.
  l.set_item_data(2, 42);
  form.log.clear();
  l.add_item("avant", 0);
  EXPECT_EQ(l.list_index(), 1);
  EXPECT_EQ(l.item_data(3), 42);
  l.remove_item(1);
  EXPECT_EQ(l.list_index(), -1);
  EXPECT_EQ(l.selected_count(), 0);
  EXPECT_TRUE(form.log.empty());
  l.user_select(1);
  l.user_dbl_click();
  EXPECT_EQ(form.log.back(), "lSingle dbl:deux");
  EXPECT_EQ(entries(l), (std::vector<std::string>{"avant", "trois"}));
  l.clear();
  EXPECT_EQ(l.list_count(), 0);
  EXPECT_EQ(l.list_index(), -1);
}

TEST_F(ModelTest, SimpleMultipleSelectionToggles) {
  Control& l = c("lMulti");
  l.user_select(1);
  l.user_select(3);
  EXPECT_TRUE(l.selected(1));
  EXPECT_TRUE(l.selected(3));
  EXPECT_EQ(l.list_index(), 3);
  EXPECT_TRUE(c("bGo").enabled());
  l.user_select(1);
  l.user_select(3);  // the last one off disables bGo
  EXPECT_EQ(form.log, (std::vector<std::string>{"lMulti:1", "lMulti:2", "lMulti:1", "lMulti:0"}));
  EXPECT_FALSE(c("bGo").enabled());
  l.set_selected(4, true);
  EXPECT_TRUE(c("bGo").enabled());
  EXPECT_EQ(l.list_index(), 3);  // selecting from code leaves the focus
}

TEST_F(ModelTest, TextChangeRunsOnEveryDifferentText) {
  c("tName").set_text("a");
  c("tName").user_type("ab");
  c("tName").user_type("ab");
  EXPECT_EQ(form.log, (std::vector<std::string>{"tName:a", "tName:ab"}));
  c("tName").set_locked(true);
  c("tName").user_type("zz");
  EXPECT_EQ(c("tName").text(), "ab");
}

TEST_F(ModelTest, TimerFiresOnlyWhenRunning) {
  Control& t1 = c("Timer1");
  Control& t2 = c("Timer2");
  t1.fire_timer();
  t2.fire_timer();
  EXPECT_EQ(form.ticks, 1);
  EXPECT_EQ(c("lblStatus").caption(), "Tic 1");
  EXPECT_TRUE(form.log.empty());
  t2.set_enabled(true);
  t2.fire_timer();
  EXPECT_EQ(form.log, (std::vector<std::string>{"Timer2"}));
  t1.set_interval(0);
  t1.fire_timer();
  EXPECT_EQ(form.ticks, 1);
}

TEST_F(ModelTest, ContainersHideWhatTheyHold) {
  Control& inside = c("lInPanel");
  EXPECT_TRUE(inside.shown());
  c("pPanel").set_visible(false);
  EXPECT_TRUE(inside.visible());
  EXPECT_FALSE(inside.shown());
  EXPECT_FALSE(c("Timer1").shown());
}

TEST_F(ModelTest, ArrayMembersByDumpName) {
  EXPECT_EQ(form.find_dump_name("Option2(2)"), form.find("Option2", 2));
  EXPECT_EQ(form.find_dump_name("bGo"), form.find("bGo"));
  EXPECT_EQ(form.find_dump_name("Option2"), nullptr);
  EXPECT_EQ(form.find_dump_name("Option2(x)"), nullptr);
  EXPECT_EQ(form.find_dump_name("Option2(7)"), nullptr);
  EXPECT_EQ(form.array("Option2").size(), 3u);
  EXPECT_EQ(form("Option2", 1).dump_name(), "Option2(1)");
}

TEST_F(ModelTest, DefaultAndCancelAreUniqueAndKeyed) {
  EXPECT_EQ(form.default_button(), form.find("bGo"));
  c("bAsk").set_default(true);
  EXPECT_FALSE(c("bGo").is_default());
  EXPECT_EQ(form.cancel_button(), form.find("bStop"));
  form.user_key_escape();
  EXPECT_TRUE(form.stop_requested);
}

TEST_F(ModelTest, DumpHasEachKindsProperties) {
  c("Check1").set_value(1);
  c("lMulti").set_selected(0, true);
  nlohmann::json d = dump_form(form);
  EXPECT_EQ(d["event"], "dump");
  EXPECT_EQ(d["form"], "Demo");
  EXPECT_EQ(d["caption"], "Démonstration des contrôles");
  const auto& k = d["controls"];
  EXPECT_EQ(k["Check1"]["value"], 1);
  EXPECT_EQ(k["Option2(0)"]["value"], true);
  EXPECT_EQ(k["Option2(1)"]["value"], false);
  EXPECT_EQ(k["lblStatus"]["forecolor"], 255);
  EXPECT_EQ(k["bAsk"]["backcolor"], 12632256);
  EXPECT_EQ(k["bGo"]["left"], 4320);
  EXPECT_EQ(k["bGo"]["caption"], "Travailler");
  EXPECT_FALSE(k["bGo"].contains("value"));
  EXPECT_EQ(k["tName"]["tooltip"], "Votre nom");
  EXPECT_EQ(k["tName"]["text"], "");
  EXPECT_EQ(k["lMulti"]["items"][0], "$$$");
  EXPECT_EQ(k["lMulti"]["selected"], nlohmann::json::parse("[true,false,false,false,false]"));
  EXPECT_EQ(k["lMulti"]["listindex"], -1);
  EXPECT_EQ(k["lMulti"]["topindex"], 0);
  EXPECT_EQ(k["Timer1"]["interval"], 1000);
  EXPECT_FALSE(k["Timer1"].contains("left"));
  EXPECT_EQ(d["vars"]["Stopped"], false);
  EXPECT_EQ(d["vars"]["Steps"], 0);
  EXPECT_EQ(d["vars"]["Log"], "Check1=1,Check2=1,lMulti:1");
}

// A window designed by its client area gets the frame of its border style around it.
TEST(FormSize, ClientSizeAddsTheFrameOfTheBorderStyle) {
  struct Case {
    BorderStyle style;
    int outer_width, outer_height;  // for a client area of 7965 x 6060 twips at 15 twips a pixel
  };
  const Case cases[] = {
      {BorderStyle::None, 7965, 6060},
      {BorderStyle::FixedSingle, 7965 + 6 * 15, 6060 + 25 * 15},
      {BorderStyle::FixedDialog, 7965 + 6 * 15, 6060 + 25 * 15},
      {BorderStyle::Sizable, 7965 + 8 * 15, 6060 + 27 * 15},
  };
  for (const Case& k : cases) {
    Form form("F");
    form.move(120, 240, 1000, 1000);
    form.set_border_style(k.style);
    form.set_client_size(7965, 6060);
    EXPECT_EQ(form.width(), k.outer_width) << static_cast<int>(k.style);
    EXPECT_EQ(form.height(), k.outer_height) << static_cast<int>(k.style);
    EXPECT_EQ(form.scale_width(), 7965) << static_cast<int>(k.style);
    EXPECT_EQ(form.scale_height(), 6060) << static_cast<int>(k.style);
    EXPECT_EQ(form.left(), 120);
    EXPECT_EQ(form.top(), 240);
  }
}

TEST(MsgBoxFlags, ButtonsIconsAndDefaults) {
  struct Case {
    int flags;
    std::vector<int> buttons;
    const char* icon;
    const char* name;
    int default_answer;
  };
  const Case cases[] = {
      {vbOKOnly, {vbOK}, "none", "OK", vbOK},
      {vbOKCancel | vbCritical, {vbOK, vbCancel}, "critical", "OKCancel", vbOK},
      {vbYesNoCancel | vbQuestion | vbDefaultButton2, {vbYes, vbNo, vbCancel}, "question", "YesNoCancel", vbNo},
      {vbYesNo | vbExclamation, {vbYes, vbNo}, "warning", "YesNo", vbYes},
      {vbInformation | vbDefaultButton2, {vbOK}, "information", "OK", vbOK},
  };
  for (const auto& k : cases) {
    EXPECT_EQ(msgbox_buttons(k.flags), k.buttons) << k.flags;
    EXPECT_EQ(msgbox_icon_name(k.flags), k.icon) << k.flags;
    EXPECT_EQ(msgbox_buttons_name(k.flags), k.name) << k.flags;
    EXPECT_EQ(msgbox_default(k.flags), k.default_answer) << k.flags;
  }
  EXPECT_EQ(msgbox_button_caption(vbYes), "Oui");
  EXPECT_EQ(msgbox_button_caption(vbCancel), "Annuler");
}

}  // namespace

// A copy of a list that records what the mirror did to it.
struct CopiedLines : ListMirror::Sink {
  std::deque<std::string> lines;
  std::deque<bool> marks;
  int rebuilt = 0, touched = 0;
  void clear() override {
    ++rebuilt;
    lines.clear();
    marks.clear();
  }
  void remove_first() override {
    ++touched;
    lines.pop_front();
    marks.pop_front();
  }
  void append(const std::string& line) override {
    ++touched;
    lines.push_back(line);
    marks.push_back(false);
  }
  bool selected(int line) const override { return marks[static_cast<size_t>(line)]; }
  void select(int line, bool on) override { marks[static_cast<size_t>(line)] = on; }
};

// Whatever the program does to a list between two renderer updates, the copy ends equal
// to it, entries and selection; growing at the end and losing entries from the front
// never rebuild it.
TEST(ListMirror, KeepsACopyEqualToTheListAtTheCostOfWhatChanged) {
  Form form("F");
  Control& list = form.add(Kind::ListBox, "l");
  list.set_multi_select(MultiSelect::Simple);
  ListMirror mirror;
  CopiedLines copy;
  std::mt19937 random(7);
  int next = 0;
  for (int round = 0; round < 400; ++round) {
    const int kind = static_cast<int>(random() % 8);
    const int steps = 1 + static_cast<int>(random() % 4);
    for (int s = 0; s < steps; ++s) {
      const int n = list.list_count();
      switch (kind) {
        case 0: case 1: case 2: list.add_item("e" + std::to_string(next++)); break;
        case 3: list.remove_item(0); break;
        case 4: if (n) list.add_item("m" + std::to_string(next++), static_cast<int>(random() % n)); break;
        case 5: if (n) list.remove_item(static_cast<int>(random() % n)); break;
        case 6: if (n) list.set_selected(static_cast<int>(random() % n), random() % 2 == 0); break;
        default: if (n) list.set_list(static_cast<int>(random() % n), "r" + std::to_string(next++)); break;
      }
    }
    if (round % 97 == 0) list.clear();
    const int rebuilt = copy.rebuilt;
    mirror.sync(list, copy);
    ASSERT_EQ(copy.lines, list.items()) << "round " << round;
    for (int i = 0; i < list.list_count(); ++i) {
      ASSERT_EQ(copy.marks[i], list.selected(i)) << i;
    }
    if (kind <= 3 && round % 97 != 0 && round > 0) {
      EXPECT_EQ(copy.rebuilt, rebuilt) << "round " << round;
    }
  }
  // A long list that grows by one line per update costs one line per update.
  list.clear();
  mirror.sync(list, copy);
  for (int i = 0; i < 1000; ++i) list.add_item("f" + std::to_string(i));
  mirror.sync(list, copy);
  copy.touched = 0;
  list.add_item("last");
  list.remove_item(0);
  mirror.sync(list, copy);
  EXPECT_EQ(copy.touched, 2);
  EXPECT_EQ(copy.lines, list.items());
}

// A list that has never had an entry, and a control that is no list, answer every list
// query and ignore every change as an empty list does; the first entry then behaves as in
// any list.
TEST(EmptyList, AnswersAndIgnoresUntilItsFirstEntry) {
  struct Cas {
    const char* what;
    std::function<void(Control&)> act;
  };
  const Cas cases[] = {
      {"nothing", [](Control&) {}},
      {"index", [](Control& c) { c.set_list_index(0); }},
      {"selection", [](Control& c) { c.set_selected(0, true); }},
      {"user click", [](Control& c) { c.user_select(0); }},
      {"removal", [](Control& c) { c.remove_item(0); }},
      {"data", [](Control& c) { c.set_item_data(0, 5); }},
      {"entry text", [](Control& c) { c.set_list(0, "x"); }},
      {"clear", [](Control& c) { c.clear(); }},
      {"top", [](Control& c) { c.set_top_index(1); }},
  };
  for (const Kind kind : {Kind::ListBox, Kind::Label}) {
    for (const auto& k : cases) {
      SCOPED_TRACE(std::string(k.what) + (kind == Kind::ListBox ? " on a list" : " on a label"));
      Form form("F");
      Control& c = form.add(kind, "c");
      int clicks = 0;
      c.on_click = [&] { ++clicks; };
      k.act(c);
      EXPECT_EQ(clicks, 0);
      EXPECT_EQ(c.list_count(), 0);
      EXPECT_TRUE(c.items().empty());
      EXPECT_EQ(c.list(0), "");
      EXPECT_FALSE(c.selected(0));
      EXPECT_EQ(c.item_data(0), 0);
      EXPECT_EQ(c.selected_count(), 0);
      EXPECT_EQ(c.list_index(), -1);
      EXPECT_EQ(c.top_index(), 0);
      if (kind == Kind::ListBox) {
        EXPECT_EQ(c.text(), "");
      }

      EXPECT_EQ(c.add_item("un"), 0);
      c.set_item_data(0, 7);
      c.set_selected(0, true);
      EXPECT_EQ(entries(c), std::vector<std::string>{"un"});
      EXPECT_EQ(c.item_data(0), 7);
      EXPECT_TRUE(c.selected(0));
      EXPECT_EQ(c.list_index(), 0);
      EXPECT_EQ(clicks, 1);
    }
  }
}
