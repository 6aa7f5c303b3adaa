#pragma once
// What the in-process tests of the cleaner share: a temporary machine with one fixed drive
// and the window ready for a census, on the test renderer.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <forms/renderer.h>
#include <nlohmann/json.hpp>
#include <platform/fs.h>
#include <platform/machine.h>

#include "clean.h"
#include "machine_fixture.h"
#include "machine_ini.h"
#include "rendu_essai.h"

namespace banc {

namespace fs = std::filesystem;

// A throw-away machine with drive C and the cleaner's window ready for a census:
// lUnités lists C: (selected) and lExt the given extensions.
class Machine : public MachineTest {
 protected:
  void SetUp() override {
    MachineTest::SetUp();
    fs::create_directories(root_ / "drives" / "C" / "WINDOWS");
    use_machine_ini(MachineIni::Xp().connected(false).text());
    Installe(env());
    f_ = std::make_unique<clean::FMain>();
    f_->on_load = nullptr;  // the start-up is not under test here
    (*f_)["lUnités"].add_item("C:");
    (*f_)["lUnités"].set_selected(0, true);
    Extensions({"tmp", "chk"});
  }

  void TearDown() override {
    f_.reset();
    MachineTest::TearDown();
  }

  // lExt holds exactly these entries, all selected (a "-" prefix: listed, not selected).
  void Extensions(std::vector<std::string> liste) {
    forms::Control& lExt = (*f_)["lExt"];
    lExt.clear();
    for (const auto& e : liste) {
      const bool choisie = e[0] != '-';
      const int i = lExt.add_item(choisie ? e : e.substr(1));
      if (choisie) lExt.set_selected(i, true);
    }
  }

  // The host path of a path under drive C ("WINDOWS/TEMP/a.tmp").
  fs::path C(const std::string& relatif) const { return root_ / "drives" / "C" / relatif; }

  void Fichier(const std::string& relatif, size_t taille = 10) {
    fs::create_directories(C(relatif).parent_path());
    std::ofstream(C(relatif), std::ios::binary) << std::string(taille, 'x');
  }
  void Dossier(const std::string& relatif) { fs::create_directories(C(relatif)); }

  // Runs an action of the window inside the runtime, the window loaded; true when the
  // program ended (End).
  bool Lance(const std::function<void()>& action) {
    forms::Run(0, nullptr, [&] {
      f_->load();
      action();
    });
    return journal().fin;
  }

  std::vector<std::string> Liste() {
    const auto& l = (*f_)["lDel"].items();
    return {l.begin(), l.end()};
  }

  // The cleaned-files counter the exit steps leave for the assistant ("" when never written).
  std::string Nettoyes() {
    return RegistreLit(platform::RegRoot::LocalMachine, "Software\\Quelvo\\Clean", "Nettoyés").texte();
  }

  clean::FMain& f() { return *f_; }

  std::unique_ptr<clean::FMain> f_;
};

}  // namespace banc
