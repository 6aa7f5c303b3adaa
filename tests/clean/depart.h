#pragma once
// Runs of the cleaner's window in this process through the forms runtime (headless, with a
// script and a transcript), on a temporary machine of its own: drives C (hard disk), A
// (floppy without medium), D (CD-ROM), E (floppy) and N (network drive).
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>
#include <platform/machine.h>
#include <platform/registry.h>

#include "clean.h"
#include "machine_fixture.h"
#include "machine_ini.h"
#include "transcript.h"

namespace depart {

namespace fs = std::filesystem;

// The entries of a list, in list order.
inline std::vector<std::string> Entrees(const forms::Control& liste) {
  return {liste.items().begin(), liste.items().end()};
}
using nlohmann::json;

// The machine the cleaner's runs start on.
inline void MachineCree(ThrowAwayMachine& machine) {
  machine.use_machine_ini(MachineIni::Xp()
                              .system("dpi", "96")
                              .admin(true)
                              .drive('A', 2, true)
                              .drive('D', 5)
                              .drive('E', 2)
                              .drive('N', 4)
                              .text());
  for (const char* d : {"c/WINDOWS", "c/tavelo", "d", "e", "n"}) fs::create_directories(machine.root() / "drives" / d);
}

class Depart : public MachineTest {
 protected:
  void SetUp() override {
    // Tests that run several cases call SetUp again: the previous machine ends first.
    MachineTest::SetUp();
    MachineCree(*machine_);
    env().set("QUELVO_UI", "headless");
    env().unset("QUELVO_CMDLINE");
    env().unset("QUELVO_SCRIPT");
    env().unset("QUELVO_TRANSCRIPT");
    platform::set_program_identity(folder() / "bin" / "clean", 3, 1, 5);
    // No update directory: the self-update check stays silent.
    RegistreEcrit(platform::RegRoot::LocalMachine, "Software\\Quelvo\\Quelvo", "RépertoireMiseAJour", "-");
  }

  // Runs the window with this command text and script; the exit status.
  int Lance(clean::FMain& f, const std::string& commande, const std::string& script = "dump\n") {
    write_file(folder() / "script.txt", script);
    fs::remove(transcript());
    env().set("QUELVO_SCRIPT", (folder() / "script.txt").string());
    env().set("QUELVO_TRANSCRIPT", transcript().string());
    if (commande.empty())
      env().unset("QUELVO_CMDLINE");
    else
      env().set("QUELVO_CMDLINE", "C:\\TAVELO\\CLEAN.EXE " + commande);  // program first
    char prog[] = "clean";
    char* argv[] = {prog, nullptr};
    return forms::Run(1, argv, [&f] { f.show(); });
  }

  fs::path transcript() const { return folder() / "transcript.jsonl"; }
  std::vector<json> Evts(const std::string& sorte = {}) const { return transcript_events(transcript(), sorte); }
  fs::path Lecteur(const std::string& chemin) const { return root_ / "drives" / chemin; }

  static std::string Reglage(const std::string& nom) { return ReglageLit(nom).texte(); }
  static std::string Compteur(const std::string& cle, const std::string& nom) {
    return RegistreLit(platform::RegRoot::LocalMachine, cle, nom).texte();
  }

  // Selected entries of a list, in list order.
  static std::vector<std::string> Selection(forms::Control& liste) {
    std::vector<std::string> s;
    for (int i = 0; i < liste.list_count(); ++i)
      if (liste.selected(i)) s.push_back(liste.list(i));
    return s;
  }
};

using Liste = std::vector<std::string>;

}  // namespace depart
