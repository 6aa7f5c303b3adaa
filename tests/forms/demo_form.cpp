#include "demo_form.h"

#include <functional>

using namespace forms;

namespace demo {

HelpForm::HelpForm() : Form("F_Help") {
  set_caption("Aide");
  set_border_style(BorderStyle::FixedSingle);
  move(0, 0, 4500, 3000);
  Control& t = add(Kind::TextBox, "t");
  t.move(0, 0, 4400, 2100);
  t.set_multi_line(true);
  t.set_scroll_bars(ScrollBars::Vertical);
  t.set_locked(true);
  Control& ok = add(Kind::CommandButton, "bOk");
  ok.move(1600, 2190, 1215, 375);
  ok.set_caption("Ok");
  ok.set_default(true);
  ok.on_click = [this] { hide(); };
  on_load = [this] { (*this)["t"].set_text("Première ligne\r\nDeuxième ligne"); };
}

DemoForm::DemoForm() : Form("Demo") {
  set_caption("Démonstration des contrôles");
  set_border_style(BorderStyle::FixedSingle);
  set_max_button(false);
  move(0, 0, 7455, 4320);

  Control& status = add(Kind::Label, "lblStatus");
  status.move(120, 120, 4000, 255);
  status.set_caption("Prêt");
  status.set_forecolor(vbRed);
  status.set_font_bold(true);

  Control& go = add(Kind::CommandButton, "bGo");
  go.move(4320, 120, 1335, 375);
  go.set_caption("Travailler");
  go.set_default(true);
  go.on_click = [this] { work(); };

  Control& stop = add(Kind::CommandButton, "bStop");
  stop.move(5760, 120, 1335, 375);
  stop.set_caption("Stopper");
  stop.set_cancel(true);
  stop.on_click = [this] {
    log.push_back("bStop");
    stop_requested = true;
  };

  // Twin check boxes: each puts the other into its own state, which settles after one exchange.
  for (int i = 1; i <= 2; ++i) {
    Control& c = add(Kind::CheckBox, "Check" + std::to_string(i));
    c.move(120, 480 + (i - 1) * 300, 3000, 255);
    c.set_caption(i == 1 ? "Vider le dossier temp" : "Jumelle");
    c.on_click = [this, i] {
      Control& self = (*this)["Check" + std::to_string(i)];
      log.push_back(self.name() + "=" + std::to_string(self.value()));
      (*this)[i == 1 ? "Check2" : "Check1"].set_value(self.value());
    };
  }

  Control& frame = add(Kind::Frame, "Frame1");
  frame.move(3360, 480, 1935, 1095);
  frame.set_caption("Mode");
  for (int i = 0; i < 3; ++i) {
    Control& o = add(Kind::OptionButton, "Option2", i, &frame);
    o.move(120, 240 + i * 255, 1695, 255);
    o.set_caption("Choix " + std::to_string(i));
    o.on_click = [this, i] { log.push_back("Option2(" + std::to_string(i) + ")"); };
  }
  (*this)("Option2", 0).set_value(1);
  log.clear();
  Control& lone = add(Kind::OptionButton, "Option3");
  lone.move(5400, 480, 1695, 255);
  lone.set_caption("Seul");
  lone.on_click = [this] { log.push_back("Option3"); };

  Control& single = add(Kind::ListBox, "lSingle");
  single.move(120, 1200, 1455, 1095);
  for (const char* s : {"un", "deux", "trois"}) single.add_item(s);
  single.on_click = [this] { log.push_back("lSingle:" + std::to_string((*this)["lSingle"].list_index())); };
  single.on_dbl_click = [this] {
    Control& l = (*this)["lSingle"];
    log.push_back("lSingle dbl:" + l.text());
    if (l.list_index() >= 0) l.remove_item(l.list_index());
  };

  Control& multi = add(Kind::ListBox, "lMulti");
  multi.move(1680, 1200, 1455, 1095);
  multi.set_sorted(true);
  multi.set_multi_select(MultiSelect::Simple);
  for (const char* s : {"tmp", "Bak", "chk", "$$$", "old"}) multi.add_item(s);
  multi.on_click = [this] {
    Control& l = (*this)["lMulti"];
    log.push_back("lMulti:" + std::to_string(l.selected_count()));
    (*this)["bGo"].set_enabled(l.selected_count() > 0);
  };

  Control& name = add(Kind::TextBox, "tName");
  name.move(3360, 1680, 3735, 285);
  name.set_tooltip("Votre nom");
  name.on_change = [this] { log.push_back("tName:" + (*this)["tName"].text()); };

  Control& panel = add(Kind::PictureBox, "pPanel");
  panel.move(3360, 2040, 3735, 735);
  panel.set_border(false);
  Control& inside = add(Kind::Label, "lInPanel", -1, &panel);
  inside.move(120, 120, 3375, 255);
  inside.set_caption("Dans le panneau");
  inside.set_transparent(true);
  inside.on_click = [this] { log.push_back("lInPanel"); };
  panel.on_mouse_move = [] { SetScreenMousePointer(vbHourglass); };

  Control& timer = add(Kind::Timer, "Timer1");
  timer.set_interval(1000);
  timer.on_timer = [this] {
    ++ticks;
    (*this)["lblStatus"].set_caption("Tic " + std::to_string(ticks));
  };
  Control& idle_timer = add(Kind::Timer, "Timer2");
  idle_timer.set_interval(3000);
  idle_timer.set_enabled(false);
  idle_timer.on_timer = [this] { log.push_back("Timer2"); };

  struct Button {
    const char* name;
    const char* caption;
    int left;
  };
  for (Button b : {Button{"bAsk", "Demander", 120}, Button{"bEnd", "Fin", 1560}, Button{"bPause", "Pause", 3000},
                   Button{"bHelp", "Aide", 4440}}) {
    Control& c = add(Kind::CommandButton, b.name);
    c.move(b.left, 3360, 1335, 375);
    c.set_caption(b.caption);
    c.set_graphical(true);
    c.set_backcolor(vbLightGrey);
  }
  (*this)["bAsk"].on_click = [this] {
    int answer = MsgBox("Continuer ?", vbYesNo | vbQuestion, "Démo");
    log.push_back(answer == vbYes ? "Yes" : answer == vbNo ? "No" : "other");
    if (answer == vbYes) (*this)["tName"].set_text(InputBox("Votre nom ?", "Démo", "Anonyme"));
  };
  (*this)["bEnd"].on_click = [this] {
    log.push_back("before end");
    end_deep(3);
    log.push_back("after end");
  };
  (*this)["bPause"].on_click = [this] {
    Beep();
    Sleep(2000);
    log.push_back("paused");
  };
  (*this)["bHelp"].on_click = [this] {
    help.show(true);
    help.unload();
    log.push_back("help closed");
  };

  on_query_unload = [this](int&, int mode) { log.push_back("QueryUnload:" + std::to_string(mode)); };
  on_unload = [this](int&) { log.push_back("Unload"); };
  vars = [this] {
    std::string joined;
    for (auto& s : log) joined += (joined.empty() ? "" : ",") + s;
    return Vars{{"Steps", static_cast<long long>(steps)},
                {"Ticks", static_cast<long long>(ticks)},
                {"Stopped", stop_requested},
                {"Log", joined}};
  };
}

void DemoForm::work() {
  log.push_back("bGo");
  stop_requested = false;
  steps = 0;
  // Long work that lets the window's events run between rounds.
  while (steps < 100) {
    DoEvents();
    if (stop_requested) break;
    ++steps;
  }
  (*this)["lblStatus"].set_caption("Étapes " + std::to_string(steps));
}

void DemoForm::end_deep(int depth) {
  // Nested calls, so that End must unwind more than the handler itself.
  std::function<void(int)> inner = [&](int d) {
    if (d == 0) End(3);
    inner(d - 1);
    log.push_back("unwound " + std::to_string(d));
  };
  inner(depth);
}

}  // namespace demo
