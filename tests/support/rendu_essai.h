#pragma once
// The renderer of the in-process tests. It shows nothing: windows stay in the model, DoEvents
// and loops return at once, the screen is 1024 x 768. It records what the program asked of the
// user and of the system in one journal, which a test reads and primes (answers to the next
// boxes, an action inside the Nth DoEvents).
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <forms/form.h>
#include <forms/renderer.h>
#include <forms/runtime.h>
#include <nlohmann/json.hpp>
#include <platform/events.h>

#include "machine_fixture.h"

namespace banc {

// What the running program did, as the test renderer saw it.
struct Journal {
  std::vector<std::string> messages;  // texts of message boxes
  std::vector<std::string> titres;
  std::vector<int> boutons;           // buttons and icon asked for
  std::deque<int> reponses;           // answers of the next boxes, in turn
  int sansReponse = forms::vbOK;      // the answer once none is queued; 0: the box's first button
  std::vector<std::string> pages;     // web pages opened
  std::vector<std::string> demarres;  // command texts started
  std::vector<std::string> etats;     // the texts the status line (a control "message") took, in turn
  // What happened, in order: "~" and the status line of `fenetre` at each DoEvents (when a
  // window is given), "box TEXT", "bip", "pause N" and "start COMMAND".
  std::vector<std::string> fil;
  forms::Form* fenetre = nullptr;
  std::vector<int> pointeurs;         // screen pointer changes, in order
  int cessions = 0;                   // DoEvents calls
  int bips = 0;
  bool fin = false;                     // End ran
  std::function<void(int)> aLaCession;  // acts inside the Nth DoEvents
};

inline Journal& journal() {
  static Journal j;
  return j;
}

class RenduEssai : public forms::Renderer {
 public:
  std::string name() const override { return "essai"; }
  void form_shown(forms::Form&) override {}
  void form_hidden(forms::Form&) override {}
  void form_unloaded(forms::Form&) override {}
  void changed(forms::Form&, forms::Control* c) override {
    auto& etats = journal().etats;
    if (c && c->name() == "message" && (etats.empty() || etats.back() != c->caption())) etats.push_back(c->caption());
  }
  void do_events() override {
    Journal& j = journal();
    ++j.cessions;
    if (j.fenetre) j.fil.push_back("~" + (*j.fenetre)["message"].caption());
    if (j.aLaCession) j.aLaCession(j.cessions);
  }
  void run_modal(forms::Form&) override {}
  void main_loop() override {}
  forms::DialogResult message_box(const std::string& text, int flags, const std::string& title) override {
    Journal& j = journal();
    j.messages.push_back(text);
    j.titres.push_back(title);
    j.boutons.push_back(flags);
    j.fil.push_back("box " + text);
    int reponse = j.sansReponse != 0 ? j.sansReponse : forms::msgbox_buttons(flags).front();
    if (!j.reponses.empty()) {
      reponse = j.reponses.front();
      j.reponses.pop_front();
    }
    return {reponse, false};
  }
  forms::InputResult input_box(const std::string&, const std::string&, const std::string& d) override {
    return {d, false, true};
  }
  bool platform_event(const platform::Event& e) override {
    Journal& j = journal();
    switch (e.kind) {
      case platform::Event::Kind::Open:
        j.pages.push_back(e.text);
        break;
      case platform::Event::Kind::Start:
        j.demarres.push_back(e.text);
        j.fil.push_back("start " + e.text);
        break;
      case platform::Event::Kind::Sleep:
        j.fil.push_back("pause " + std::to_string(e.ms));
        break;
      case platform::Event::Kind::Beep:
        ++j.bips;
        j.fil.push_back("bip");
        break;
      default:
        break;
    }
    return true;
  }
  void event_recorded(const nlohmann::json& e) override {
    if (e.value("event", "") == "end") journal().fin = true;
  }
  void screen_pointer_changed(int p) override { journal().pointeurs.push_back(p); }
  int screen_width_twips() override { return 1024 * 15; }
  int screen_height_twips() override { return 768 * 15; }
};

// The status line at each DoEvents, as the thread has it (once per change when `changes`).
inline std::vector<std::string> EtatsACession(bool changes = false) {
  std::vector<std::string> etats;
  for (const std::string& e : journal().fil)
    if (e.starts_with("~") && (!changes || etats.empty() || etats.back() != e.substr(1))) etats.push_back(e.substr(1));
  return etats;
}

// The programs of this process run on the test renderer from now on, with an empty journal,
// no script and no transcript, and no command text of an earlier run.
inline void Installe(ScopedEnvironment& env) {
  forms::register_renderer("essai", [] { return std::make_unique<RenduEssai>(); });
  env.set("QUELVO_UI", "essai");
  env.unset("QUELVO_TRANSCRIPT");
  env.unset("QUELVO_SCRIPT");
  env.unset("QUELVO_CMDLINE");
  journal() = Journal();
}

}  // namespace banc
