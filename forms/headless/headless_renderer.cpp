// The renderer without a display: follows the script of QUELVO_SCRIPT, answers dialogs
// from it, and tells a readable account on standard output when no transcript is written.
//
// Timers never fire by the clock here, so that runs do not depend on the machine's speed:
// the script's "timer NAME" makes a running timer's interval elapse.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "forms/form.h"
#include "forms/renderer.h"
#include "forms/runtime.h"
#include "platform/events.h"
#include "platform/text.h"

namespace forms {
namespace {

struct Line {
  int number = 0;
  int yield = 0;  // 0: wait until the program waits for the user
  std::string verb;
  std::string name;
  std::string arg;
  int entry = -1;  // list entry of select, click and dblclick
};

// A value as JSON writes it. Texts may hold bytes that are not UTF-8 (a command line can
// hold anything): they show as U+FFFD rather than ending the run.
std::string shown(const nlohmann::json& value) {
  return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::string trim(const std::string& s) { return platform::trim(s, " \t\r"); }

// The next blank-separated word of rest, which keeps what follows.
std::string word(std::string& rest) {
  rest.erase(0, std::min(rest.find_first_not_of(" \t"), rest.size()));
  size_t end = rest.find_first_of(" \t");
  std::string w = rest.substr(0, end);
  rest = end == std::string::npos ? std::string() : rest.substr(end + 1);
  return w;
}

bool whole_number(const std::string& s, int& out) {
  if (s.empty() || s.size() > 9 || !std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; }))
    return false;
  out = std::atoi(s.c_str());
  return true;
}

[[noreturn]] void bad(int number, const std::string& message) {
  throw ScriptError{"line " + std::to_string(number) + ": " + message};
}

Line parse_action(int number, std::string rest, int yield) {
  Line l;
  l.number = number;
  l.yield = yield;
  l.verb = word(rest);
  const std::string& v = l.verb;
  if (v == "click" || v == "dblclick" || v == "select") {
    l.name = word(rest);
    if (l.name.empty()) bad(number, v + " needs a control name");
    std::string entry = word(rest);
    if (!entry.empty() && !whole_number(entry, l.entry)) bad(number, "not an entry number: " + entry);
    if (v == "select" && l.entry < 0) bad(number, "select needs an entry number");
    if (!trim(rest).empty()) bad(number, "unexpected text after " + v);
  } else if (v == "type") {
    rest = rest.substr(std::min(rest.find_first_not_of(" \t"), rest.size()));
    size_t end = rest.find_first_of(" \t");
    l.name = rest.substr(0, end);
    if (l.name.empty()) bad(number, "type needs a control name");
    // The text is the rest of the line after one blank, blanks kept.
    l.arg = end == std::string::npos ? std::string() : rest.substr(end + 1);
    while (!l.arg.empty() && l.arg.back() == '\r') l.arg.pop_back();
  } else if (v == "answer") {
    l.arg = trim(rest);
    static const char* words[] = {"OK", "Cancel", "Yes", "No", "Abort", "Retry", "Ignore"};
    bool known = l.arg.rfind("text:", 0) == 0 ||
                 std::any_of(std::begin(words), std::end(words), [&](const char* w) { return l.arg == w; });
    if (!known) bad(number, "unknown answer: " + l.arg);
  } else if (v == "timer") {
    l.name = word(rest);
    if (l.name.empty()) bad(number, "timer needs a control name");
    if (!trim(rest).empty()) bad(number, "unexpected text after timer");
  } else if (v == "key") {
    l.arg = trim(rest);
    if (l.arg != "Escape" && l.arg != "Enter") bad(number, "key is Escape or Enter, not: " + l.arg);
  } else if (v == "dump" || v == "close") {
    if (!trim(rest).empty()) bad(number, "unexpected text after " + v);
  } else if (v.empty()) {
    bad(number, "@yield needs an action");
  } else {
    bad(number, "unknown action: " + v);
  }
  return l;
}

std::vector<Line> parse_script(std::istream& in) {
  std::vector<Line> lines;
  std::string raw;
  int number = 0;
  while (std::getline(in, raw)) {
    ++number;
    if (!raw.empty() && raw.back() == '\r') raw.pop_back();
    std::string t = trim(raw);
    if (t.empty() || t[0] == '#') continue;
    if (t[0] == '@') {
      std::string rest = t;
      std::string w = word(rest);
      if (w != "@yield") bad(number, "unknown directive: " + w);
      int n = 0;
      std::string count = word(rest);
      if (!whole_number(count, n) || n < 1) bad(number, "@yield needs a count of 1 or more, not: " + count);
      lines.push_back(parse_action(number, rest, n));
    } else {
      // Keep the raw line so that type keeps the text's own blanks.
      std::string rest = raw.substr(raw.find_first_not_of(" \t"));
      lines.push_back(parse_action(number, rest, 0));
    }
  }
  return lines;
}

int answer_code(const std::string& word) {
  if (word == "OK") return vbOK;
  if (word == "Cancel") return vbCancel;
  if (word == "Abort") return vbAbort;
  if (word == "Retry") return vbRetry;
  if (word == "Ignore") return vbIgnore;
  if (word == "Yes") return vbYes;
  if (word == "No") return vbNo;
  return 0;
}

struct Answer {
  int line = 0;
  std::string word;
};

class HeadlessRenderer final : public Renderer {
 public:
  HeadlessRenderer() {
    const char* script = std::getenv("QUELVO_SCRIPT");
    if (script && *script) {
      std::ifstream in(script, std::ios::binary);
      if (!in) throw ScriptError{std::string("cannot read ") + script};
      lines_ = parse_script(in);
    }
    narrate_ = transcript_path().empty();
  }

  std::string name() const override { return "headless"; }

  void form_shown(Form& form) override {
    raise(form);
    if (!counting_) {
      counting_ = true;
      counter_ = 0;
    }
  }
  void form_hidden(Form& form) override { lower(form); }
  void form_unloaded(Form& form) override { lower(form); }
  void changed(Form&, Control*) override {}

  void do_events() override {
    if (!counting_) return;
    ++counter_;
    if (next_ < lines_.size() && lines_[next_].yield && counter_ >= lines_[next_].yield) perform();
  }

  // A program waiting on the user: a pending @yield line counts this wait towards its
  // turn; any other line runs now, and a used-up script closes the window.
  void wait_events() override {
    if (next_ < lines_.size() && lines_[next_].yield) {
      do_events();
      return;
    }
    idle();
  }

  void run_modal(Form& form) override {
    while (form.loaded() && form.visible()) idle();
  }

  void main_loop() override {
    while (!Form::loaded_forms().empty()) idle();
  }

  DialogResult message_box(const std::string& text, int flags, const std::string&) override {
    auto buttons = msgbox_buttons(flags);
    Answer a;
    if (!take_answer(a)) return {buttons.front(), true};
    int code = answer_code(a.word);
    if (std::find(buttons.begin(), buttons.end(), code) == buttons.end())
      bad(a.line, "answer " + a.word + " does not fit a message box with buttons " + msgbox_buttons_name(flags) +
                      ": " + text);
    return {code, false};
  }

  InputResult input_box(const std::string& prompt, const std::string&, const std::string& default_text) override {
    Answer a;
    if (!take_answer(a)) return {default_text, false, true};
    if (a.word.rfind("text:", 0) == 0) return {a.word.substr(5), false, false};
    if (a.word == "OK") return {default_text, false, false};
    if (a.word == "Cancel") return {{}, true, false};
    bad(a.line, "answer " + a.word + " does not fit an input box: " + prompt);
  }

  bool platform_event(const platform::Event& event) override {
    // Pauses go on at once and the beep stays silent; the transcript has them.
    return event.kind == platform::Event::Kind::Sleep || event.kind == platform::Event::Kind::Beep;
  }

  void screen_pointer_changed(int) override {}
  int screen_width_twips() override { return 1024 * TwipsPerPixel(); }
  int screen_height_twips() override { return 768 * TwipsPerPixel(); }

  void event_recorded(const nlohmann::json& e) override {
    if (!narrate_) return;
    std::string kind = e.value("event", "");
    auto s = [&](const char* key) { return e.contains(key) ? shown(e[key]) : std::string("\"\""); };
    if (kind == "show") {
      Form* f = find_form(e["form"].get<std::string>());
      std::printf("[window] %s %s\n", e["form"].get<std::string>().c_str(),
                  f ? shown(f->caption()).c_str() : "");
    } else if (kind == "unload") {
      std::printf("[closed] %s\n", e["form"].get<std::string>().c_str());
    } else if (kind == "msgbox") {
      std::printf("[message] %s %s (%s, %s) -> %s%s\n", s("title").c_str(), s("text").c_str(),
                  e["icon"].get<std::string>().c_str(), e["buttons"].get<std::string>().c_str(),
                  e["answer"].get<std::string>().c_str(), e.value("default", false) ? " (nobody answered)" : "");
    } else if (kind == "inputbox") {
      std::printf("[input] %s %s [%s] -> %s\n", s("title").c_str(), s("prompt").c_str(), s("value").c_str(),
                  s("answer").c_str());
    } else if (kind == "dump") {
      std::printf("[state] %s %s\n", e["form"].get<std::string>().c_str(), s("caption").c_str());
      for (auto& [name, c] : e["controls"].items()) {
        if (c.contains("visible") && !c["visible"].get<bool>()) continue;
        std::string what = c.contains("caption") ? shown(c["caption"]) : c.contains("text") ? shown(c["text"]) : "";
        std::printf("  %s %s%s\n", name.c_str(), what.c_str(),
                    c.contains("enabled") && !c["enabled"].get<bool>() ? " (disabled)" : "");
      }
    } else {
      std::printf("[%s] %s\n", kind.c_str(), shown(e).c_str());
    }
    std::fflush(stdout);
  }

 private:
  // The window as it shows: caption, then each control on screen with its caption or text
  // (list entries in order, selected ones marked with *).
  static void narrate_window(const Form& form) {
    const nlohmann::json dump = dump_form(form);
    std::printf("[shows] %s %s\n", form.name().c_str(), nlohmann::json(form.caption()).dump().c_str());
    // Place on the form in twips, and the panel (container on the form itself) holding it.
    struct Place {
      int left, top, right, bottom;
      const Control* panel;
    };
    auto place_of = [](const Control& c) {
      Place p{c.left(), c.top(), 0, 0, &c};
      for (const Control* k = c.container(); k; k = k->container()) {
        p.left += k->left();
        p.top += k->top();
        p.panel = k;
      }
      p.right = p.left + c.width();
      p.bottom = p.top + c.height();
      return p;
    };
    const auto& controls = form.controls();
    for (size_t i = 0; i < controls.size(); ++i) {
      const Control* c = controls[i].get();
      bool on_screen = c->kind() != Kind::Timer;
      for (const Control* p = c; p && on_screen; p = p->container()) on_screen = p->visible();
      if (!on_screen) continue;
      // A visible panel made later lies in front: what it covers whole does not show.
      const Place at = place_of(*c);
      bool covered = false;
      size_t panel_index = 0;
      while (panel_index < controls.size() && controls[panel_index].get() != at.panel) ++panel_index;
      for (size_t j = panel_index + 1; j < controls.size() && !covered; ++j) {
        const Control* front = controls[j].get();
        if (front->container() || !front->visible() || front == at.panel) continue;
        if (front->kind() != Kind::PictureBox && front->kind() != Kind::Frame) continue;
        const Place f = place_of(*front);
        covered = f.left <= at.left && f.top <= at.top && f.right >= at.right && f.bottom >= at.bottom;
      }
      if (covered) continue;
      const nlohmann::json& d = dump["controls"][c->dump_name()];
      std::string what;
      if (d.contains("items")) {
        for (size_t i = 0; i < d["items"].size(); ++i)
          what += (i ? ", " : "") + d["items"][i].get<std::string>() + (d["selected"][i].get<bool>() ? "*" : "");
        what = "[" + what + "]";
      } else if (d.contains("text")) {
        what = d["text"].dump();
      } else if (d.contains("caption") && !d["caption"].get<std::string>().empty()) {
        what = d["caption"].dump();
      } else {
        continue;  // a panel or frame without a caption: its controls are listed
      }
      if (d.contains("value") && (d["value"] == 1 || d["value"] == true)) what = "[x] " + what;
      else if (d.contains("value")) what = "[ ] " + what;
      std::printf("  %s %s%s\n", c->dump_name().c_str(), what.c_str(), c->enabled() ? "" : " (disabled)");
    }
  }

  static Form* find_form(const std::string& name) {
    for (Form* f : Form::loaded_forms())
      if (f->name() == name) return f;
    return nullptr;
  }

  void raise(Form& form) {
    lower(form);
    order_.push_back(&form);
  }
  void lower(Form& form) { order_.erase(std::remove(order_.begin(), order_.end(), &form), order_.end()); }

  // The window the user acts on: the last shown of the visible ones (a modal one is last).
  Form* active() { return order_.empty() ? nullptr : order_.back(); }

  bool take_answer(Answer& a) {
    if (answers_.empty() && next_ < lines_.size() && lines_[next_].verb == "answer" && !lines_[next_].yield) {
      answers_.push_back({lines_[next_].number, lines_[next_].arg});
      ++next_;
    }
    if (answers_.empty()) return false;
    a = answers_.front();
    answers_.pop_front();
    return true;
  }

  // The program waits for the user: the next line acts, or the user closes the window.
  void idle() {
    if (next_ < lines_.size()) {
      perform();
      return;
    }
    Form* f = active();
    if (!f) {
      // Loaded but hidden forms: nobody can reach them.
      auto forms = Form::loaded_forms();
      for (Form* hidden : forms)
        if (!hidden->unload()) throw ScriptError{"the script is used up and " + hidden->name() + " stays loaded"};
      return;
    }
    // Without a script, the account shows what the user would have looked at.
    if (narrate_ && lines_.empty()) narrate_window(*f);
    f->user_close();
    if (f->loaded() && f->visible() && next_ >= lines_.size())
      throw ScriptError{"the script is used up and " + f->name() + " refuses to close"};
  }

  Control* resolve(const Line& l) {
    std::string name = l.name;
    std::vector<Form*> forms(order_.rbegin(), order_.rend());
    for (Form* f : Form::loaded_forms())
      if (std::find(forms.begin(), forms.end(), f) == forms.end()) forms.push_back(f);
    auto dot = name.find('.');
    if (dot != std::string::npos) {
      std::string form_name = name.substr(0, dot);
      name = name.substr(dot + 1);
      forms.erase(std::remove_if(forms.begin(), forms.end(), [&](Form* f) { return f->name() != form_name; }),
                  forms.end());
    }
    for (Form* f : forms)
      if (Control* c = f->find_dump_name(name)) return c;
    bad(l.number, "no control " + l.name + " in the open windows");
  }

  static void ignored(const Line& l, const char* why) {
    std::fprintf(stderr, "script: line %d: %s %s ignored: %s\n", l.number, l.verb.c_str(), l.name.c_str(), why);
  }

  // Whether the user can reach the control at all.
  static bool reachable(const Line& l, Control& c) {
    if (!c.form().visible() || !c.shown()) {
      ignored(l, "not visible");
      return false;
    }
    if (!c.enabled()) {
      ignored(l, "disabled");
      return false;
    }
    return true;
  }

  void perform() {
    const Line l = lines_[next_++];
    counter_ = 0;
    if (l.verb == "answer") answers_.push_back({l.number, l.arg});
    // Answers right after an action are meant for its dialogs.
    while (next_ < lines_.size() && lines_[next_].verb == "answer" && !lines_[next_].yield) {
      answers_.push_back({lines_[next_].number, lines_[next_].arg});
      ++next_;
    }
    const std::string& v = l.verb;
    if (v == "answer") {
      return;
    } else if (v == "dump") {
      auto forms = Form::loaded_forms();
      for (Form* f : forms) record(dump_form(*f));
    } else if (v == "close") {
      if (Form* f = active()) f->user_close();
    } else if (v == "key") {
      Form* f = active();
      if (!f) return;
      if (l.arg == "Escape")
        f->user_key_escape();
      else
        f->user_key_enter();
    } else {
      Control* c = resolve(l);
      if (v == "timer") {
        if (c->kind() != Kind::Timer) bad(l.number, l.name + " is not a timer");
        c->fire_timer();
        return;
      }
      if (v == "select" && c->kind() != Kind::ListBox) bad(l.number, l.name + " is not a list");
      if (l.entry >= 0 && c->kind() != Kind::ListBox) bad(l.number, l.name + " is not a list");
      if (l.entry >= c->list_count()) bad(l.number, l.name + " has no entry " + std::to_string(l.entry));
      if (v == "type" && c->kind() != Kind::TextBox) bad(l.number, l.name + " is not a text box");
      if (!reachable(l, *c)) return;
      if (v == "type") {
        if (c->locked()) return ignored(l, "locked");
        c->user_type(l.arg);
      } else if (v == "select" || (v == "click" && l.entry >= 0)) {
        c->user_select(l.entry);
      } else if (v == "click") {
        c->user_click();
      } else if (v == "dblclick") {
        // A double click on an entry first selects it.
        if (l.entry >= 0) c->user_select(l.entry);
        c->user_dbl_click();
      }
    }
  }

  std::vector<Line> lines_;
  size_t next_ = 0;
  std::deque<Answer> answers_;
  long long counter_ = 0;
  bool counting_ = false;
  bool narrate_ = true;
  std::vector<Form*> order_;
};

}  // namespace

std::unique_ptr<Renderer> make_headless_renderer() { return std::make_unique<HeadlessRenderer>(); }

}  // namespace forms
