#pragma once
// What the in-process tests of the assistant's window share: a throw-away machine with
// drive C, the window built without its start-up, and a renderer that records what the
// handlers show and open.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <forms/renderer.h>
#include <nlohmann/json.hpp>
#include <platform/events.h>
#include <platform/machine.h>

#include "../support/machine_fixture.h"
#include "rendu_muet.h"
#include "model/etat.h"
#include "shell/tavelo.h"

namespace banc {

// What the window did, as the test renderer saw it.
struct Journal {
  std::vector<std::string> messages;  // texts of message boxes
  std::vector<std::string> titres;
  std::vector<int> boutons;           // buttons and icon asked for
  std::vector<int> reponses;          // answers of the next boxes, in turn; then OK
  std::vector<std::string> pages;     // web pages opened
  std::vector<std::string> demarres;  // command texts started
  bool fin = false;                   // End ran
};

inline Journal& journal() {
  static Journal j;
  return j;
}

class RenduEssai : public RenduMuet {
 public:
  forms::DialogResult message_box(const std::string& text, int flags, const std::string& title) override {
    journal().messages.push_back(text);
    journal().titres.push_back(title);
    journal().boutons.push_back(flags);
    int reponse = forms::vbOK;
    if (!journal().reponses.empty()) {
      reponse = journal().reponses.front();
      journal().reponses.erase(journal().reponses.begin());
    }
    return {reponse, false};
  }
  bool platform_event(const platform::Event& e) override {
    if (e.kind == platform::Event::Kind::Open) journal().pages.push_back(e.text);
    if (e.kind == platform::Event::Kind::Start) journal().demarres.push_back(e.text);
    return true;
  }
  void event_recorded(const nlohmann::json& e) override {
    if (e.value("event", "") == "end") journal().fin = true;
  }
};

// machine.ini of the tests (LF line ends): more [system] keys, more drives, more sections.
inline std::string MachineIni(const std::string& systeme = {}, const std::string& lecteurs = {},
                              const std::string& suite = {}) {
  return "[system]\nplatform=nt\nversion=5.1\nwindows=C:\\WINDOWS\nsystem=C:\\WINDOWS\\system32\n"
         "systemdrive=C:\nconnected=0\n" +
         systeme + "[drives]\nC=3\n" + lecteurs + suite;
}

// The window on a machine of its own; its load handler does not run.
class Fenetre : public MachineTest {
 protected:
  void SetUp() override {
    MachineTest::SetUp();
    Machine(MachineIni());
    // An installed assistant: its working folder holds the settings file.
    std::filesystem::create_directories(C("tavelo"));
    ::setenv("QUELVO_UI", "essai", 1);
    ::unsetenv("QUELVO_TRANSCRIPT");
    ::unsetenv("QUELVO_SCRIPT");
    ::unsetenv("QUELVO_CMDLINE");
    forms::register_renderer("essai", [] { return std::make_unique<RenduEssai>(); });
    journal() = Journal();
    f_ = std::make_unique<tavelo::FMain>();
    f_->on_load = nullptr;
  }
  void TearDown() override {
    f_.reset();
    MachineTest::TearDown();
  }

  // Replaces machine.ini, given with LF line ends.
  void Machine(const std::string& ini) {
    use_machine_ini(ini);
    std::filesystem::create_directories(C("tavelo"));
  }

  // Runs an action of the loaded window inside the runtime, the program started with this
  // command text; true when the program ended (End).
  bool Lance(const std::function<void()>& action, const std::string& commande = {}) {
    forms::Run(0, nullptr, [&] {
      forms::App().Command = commande;
      f_->load();
      action();
    });
    return journal().fin;
  }

  // A code's page as a module button, Précédent or Suivant would build it.
  void Page(const std::string& code) {
    f_->CodeModule = code;
    (*f_)["Propose"].press();
  }

  // The host path of a file under drive C ("tavelo/tavelo.ini").
  std::filesystem::path C(const std::string& relatif) { return drive('C') / relatif; }

  tavelo::FMain& f() { return *f_; }
  forms::Control& operator[](const std::string& nom) { return (*f_)[nom]; }

  std::unique_ptr<tavelo::FMain> f_;
};

}  // namespace banc
