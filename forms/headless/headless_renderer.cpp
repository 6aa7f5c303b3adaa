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
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "forms/form.h"
#include "forms/renderer.h"
#include "forms/runtime.h"
#include "narration.h"
#include "platform/events.h"
#include "script.h"

namespace forms {
namespace {

using headless::line_error;
using headless::ScriptLine;
using headless::Verb;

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
      lines_ = headless::parse_script(in);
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
    int code = headless::answer_code(a.word);
    if (std::find(buttons.begin(), buttons.end(), code) == buttons.end())
      line_error(a.line, "answer " + a.word + " does not fit a message box with buttons " + msgbox_buttons_name(flags) +
                             ": " + text);
    return {code, false};
  }

  InputResult input_box(const std::string& prompt, const std::string&, const std::string& default_text) override {
    Answer a;
    if (!take_answer(a)) return {default_text, false, true};
    if (a.word.rfind("text:", 0) == 0) return {a.word.substr(5), false, false};
    if (a.word == "OK") return {default_text, false, false};
    if (a.word == "Cancel") return {{}, true, false};
    line_error(a.line, "answer " + a.word + " does not fit an input box: " + prompt);
  }

  bool platform_event(const platform::Event& event) override {
    // Pauses go on at once and the beep stays silent; the transcript has them.
    return event.kind == platform::Event::Kind::Sleep || event.kind == platform::Event::Kind::Beep;
  }

  void screen_pointer_changed(int) override {}
  int screen_width_twips() override { return 1024 * TwipsPerPixel(); }
  int screen_height_twips() override { return 768 * TwipsPerPixel(); }

  void event_recorded(const nlohmann::json& e) override {
    if (narrate_) headless::narrate_event(e);
  }

 private:
  void raise(Form& form) {
    lower(form);
    order_.push_back(&form);
  }
  void lower(Form& form) { order_.erase(std::remove(order_.begin(), order_.end(), &form), order_.end()); }

  // The window the user acts on: the last shown of the visible ones (a modal one is last).
  Form* active() { return order_.empty() ? nullptr : order_.back(); }

  bool take_answer(Answer& a) {
    if (answers_.empty() && next_ < lines_.size() && lines_[next_].verb == Verb::Answer && !lines_[next_].yield) {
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
    if (narrate_ && lines_.empty()) headless::narrate_window(*f);
    f->user_close();
    if (f->loaded() && f->visible() && next_ >= lines_.size())
      throw ScriptError{"the script is used up and " + f->name() + " refuses to close"};
  }

  Control* resolve(const ScriptLine& l) {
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
    line_error(l.number, "no control " + l.name + " in the open windows");
  }

  static void ignored(const ScriptLine& l, const char* why) {
    std::fprintf(stderr, "script: line %d: %s %s ignored: %s\n", l.number, headless::verb_name(l.verb), l.name.c_str(),
                 why);
  }

  // Whether the user can reach the control at all.
  static bool reachable(const ScriptLine& l, Control& c) {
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
    const ScriptLine l = lines_[next_++];
    counter_ = 0;
    if (l.verb == Verb::Answer) answers_.push_back({l.number, l.arg});
    // Answers right after an action are meant for its dialogs.
    while (next_ < lines_.size() && lines_[next_].verb == Verb::Answer && !lines_[next_].yield) {
      answers_.push_back({lines_[next_].number, lines_[next_].arg});
      ++next_;
    }
    switch (l.verb) {
      case Verb::Answer:
        break;
      case Verb::Dump: {
        auto forms = Form::loaded_forms();
        for (Form* f : forms) record(dump_form(*f));
        break;
      }
      case Verb::Close:
        if (Form* f = active()) f->user_close();
        break;
      case Verb::Key:
        if (Form* f = active()) {
          if (l.arg == "Escape")
            f->user_key_escape();
          else
            f->user_key_enter();
        }
        break;
      case Verb::Timer: {
        Control* c = resolve(l);
        if (c->kind() != Kind::Timer) line_error(l.number, l.name + " is not a timer");
        c->fire_timer();
        break;
      }
      case Verb::Click:
      case Verb::DblClick:
      case Verb::Select:
      case Verb::Type:
        act_on(l, *resolve(l));
        break;
    }
  }

  // What the user does to a control, once the line fits the control at all.
  void act_on(const ScriptLine& l, Control& c) {
    if ((l.verb == Verb::Select || l.entry >= 0) && c.kind() != Kind::ListBox)
      line_error(l.number, l.name + " is not a list");
    if (l.entry >= c.list_count()) line_error(l.number, l.name + " has no entry " + std::to_string(l.entry));
    if (l.verb == Verb::Type && c.kind() != Kind::TextBox) line_error(l.number, l.name + " is not a text box");
    if (!reachable(l, c)) return;
    switch (l.verb) {
      case Verb::Type:
        if (c.locked()) return ignored(l, "locked");
        c.user_type(l.arg);
        break;
      case Verb::Select:
        c.user_select(l.entry);
        break;
      case Verb::Click:
        if (l.entry >= 0)
          c.user_select(l.entry);
        else
          c.user_click();
        break;
      case Verb::DblClick:
        // A double click on an entry first selects it.
        if (l.entry >= 0) c.user_select(l.entry);
        c.user_dbl_click();
        break;
      default:
        break;
    }
  }

  std::vector<ScriptLine> lines_;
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
