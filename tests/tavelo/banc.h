#pragma once
// What the in-process tests of the assistant's window share: a throw-away machine with
// drive C and the window built without its start-up, on the test renderer.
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
#include "machine_ini.h"
#include "rendu_essai.h"
#include "model/etat.h"
#include "shell/tavelo.h"

namespace banc {

// machine.ini of the window's tests: an XP machine with drive C, not connected.
inline MachineIni Ini() { return MachineIni::Xp().connected(false); }

// The window on a machine of its own; its load handler does not run.
class Fenetre : public MachineTest {
 protected:
  void SetUp() override {
    MachineTest::SetUp();
    Machine(Ini());
    // An installed assistant: its working folder holds the settings file.
    std::filesystem::create_directories(C("tavelo"));
    Installe(env());
    f_ = std::make_unique<tavelo::FMain>();
    f_->on_load = nullptr;
  }
  void TearDown() override {
    journal().fenetre = nullptr;
    f_.reset();
    MachineTest::TearDown();
  }

  // Replaces machine.ini, given with LF line ends.
  void Machine(const MachineIni& ini) { Machine(ini.text()); }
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
