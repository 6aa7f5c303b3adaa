#pragma once
// What a renderer does for the runtime. One renderer runs at a time, chosen by Run.
// Renderers call the model's user_* functions for user input so that the event rules hold,
// and must let forms::EndProgram pass through (catch it at a toolkit callback boundary
// and rethrow it once control is back in C++ code of the renderer).
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "forms/form.h"

namespace platform {
struct Event;
}

namespace forms {

struct DialogResult {
  int answer = 0;          // vbOK ... vbNo
  bool defaulted = false;  // nobody answered: the first button was taken
};

struct InputResult {
  std::string text;
  bool cancelled = false;
  bool defaulted = false;
};

class Renderer {
 public:
  virtual ~Renderer() = default;
  virtual std::string name() const = 0;

  // The form became visible (first show or again after a hide) / was hidden / was unloaded.
  virtual void form_shown(Form& form) = 0;
  virtual void form_hidden(Form& form) = 0;
  virtual void form_unloaded(Form& form) = 0;
  // Something the renderer shows changed: a control, or the form itself (control nullptr).
  // Timers report here too when their interval or enabled state changes.
  virtual void changed(Form& form, Control* control) = 0;

  // DoEvents: pending input and due timers; must be cheap when nothing is pending.
  virtual void do_events() = 0;
  // WaitEvents: like do_events, but blocks until something happens when nothing is pending.
  virtual void wait_events() { do_events(); }
  // Waits for the user until the form is hidden or unloaded.
  virtual void run_modal(Form& form) = 0;
  // Waits for the user until no form is loaded.
  virtual void main_loop() = 0;

  virtual DialogResult message_box(const std::string& text, int flags, const std::string& title) = 0;
  virtual InputResult input_box(const std::string& prompt, const std::string& title, const std::string& default_text) = 0;

  // Beeps, pauses, starts, page openings and wallpaper changes the platform reports; true
  // when the renderer has taken care of it (the platform then neither sleeps nor beeps).
  virtual bool platform_event(const platform::Event& event) = 0;
  virtual void screen_pointer_changed(int pointer) = 0;
  virtual int screen_width_twips() = 0;
  virtual int screen_height_twips() = 0;

  // Every transcript event, whether or not a transcript file is written.
  virtual void event_recorded(const nlohmann::json& event) { (void)event; }
};

// A factory may give nothing (a renderer loaded on demand that is missing): Run then goes on
// headless.
using RendererFactory = std::function<std::unique_ptr<Renderer>()>;
// Makes a renderer available to Run under a QUELVO_UI name ("headless" is built in).
void register_renderer(const std::string& name, RendererFactory factory);
// The renderer of the running program, or nullptr outside Run.
Renderer* renderer();

// Helpers for renderers: the buttons of a message box in order (answers), its default
// answer, and the texts used for icons and button sets in the transcript.
std::vector<int> msgbox_buttons(int flags);
int msgbox_default(int flags);
std::string msgbox_icon_name(int flags);     // none, information, question, warning, critical
std::string msgbox_buttons_name(int flags);  // OK, OKCancel, AbortRetryIgnore, YesNoCancel, YesNo, RetryCancel
std::string msgbox_button_caption(int answer);  // "OK", "Annuler", "Oui", "Non", ...

// Timers by wall clock, for renderers that run them: every running timer of the loaded
// forms fires its Timer when its interval has elapsed since it was started or last fired.
// Renderers may instead schedule each timer themselves and call Control::fire_timer.
void run_due_timers();

// The state of a form as the transcript's "dump" event writes it.
nlohmann::json dump_form(const Form& form);
// Appends an event to the transcript (when one is written) and tells the renderer.
void record(const nlohmann::json& event);

// A script that cannot be followed stops the run (status 2). Not a std::exception, so that
// handlers catching those let it pass, like EndProgram.
struct ScriptError {
  std::string message;
};

// The transcript file from QUELVO_TRANSCRIPT, or empty when none is written.
const std::string& transcript_path();

// The renderer without a display, for tests and automation.
std::unique_ptr<Renderer> make_headless_renderer();

}  // namespace forms
