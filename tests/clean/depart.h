#pragma once
// Runs of the cleaner's window in this process through the forms runtime (headless, with a
// script and a transcript), on a temporary machine of its own: drives C (hard disk), A
// (floppy without medium), D (CD-ROM), E (floppy) and N (network drive).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>
#include <platform/machine.h>
#include <platform/registry.h>

#include "clean.h"

namespace depart {

namespace fs = std::filesystem;

// The entries of a list, in list order.
inline std::vector<std::string> Entrees(const forms::Control& liste) {
  return {liste.items().begin(), liste.items().end()};
}
using nlohmann::json;

inline void Ecrit(const fs::path& p, const std::string& contenu) {
  fs::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary | std::ios::trunc) << contenu;
}

inline fs::path MachineCree(const fs::path& racine) {
  fs::create_directories(racine);
  Ecrit(racine / "machine.ini",
        "[system]\r\nplatform=nt\r\nversion=5.1\r\nwindows=C:\\WINDOWS\r\nsystem=C:\\WINDOWS\\system32\r\n"
        "systemdrive=C:\r\ndpi=96\r\nadmin=1\r\n[drives]\r\nC=3\r\nA=2,nomedia\r\nD=5\r\nE=2\r\nN=4\r\n");
  for (const char* d : {"c/WINDOWS", "c/tavelo", "d", "e", "n"}) fs::create_directories(racine / "drives" / d);
  return racine;
}

inline std::vector<json> Evenements(const fs::path& transcript, const std::string& sorte = {}) {
  std::vector<json> out;
  std::ifstream in(transcript, std::ios::binary);
  std::string ligne;
  while (std::getline(in, ligne))
    if (!ligne.empty()) {
      json e = json::parse(ligne);
      if (sorte.empty() || e["event"] == sorte) out.push_back(e);
    }
  return out;
}

class Depart : public ::testing::Test {
 protected:
  void SetUp() override {
    // Tests that run several cases call SetUp again: the previous machine goes first.
    if (!dossier_.empty()) {
      std::error_code ec;
      fs::remove_all(dossier_, ec);
    }
    std::string modele = (fs::temp_directory_path() / "clean-depart-XXXXXX").string();
    dossier_ = mkdtemp(modele.data());
    machine_ = MachineCree(dossier_ / "machine");
    setenv("QUELVO_MACHINE", machine_.c_str(), 1);
    setenv("QUELVO_UI", "headless", 1);
    unsetenv("QUELVO_CMDLINE");
    platform::machine_reload();
    platform::set_program_identity(dossier_ / "bin" / "clean", 3, 1, 5);
    // No update directory: the self-update check stays silent.
    RegistreEcrit(platform::RegRoot::LocalMachine, "Software\\Quelvo\\Quelvo", "RépertoireMiseAJour", "-");
  }
  void TearDown() override {
    unsetenv("QUELVO_SCRIPT");
    unsetenv("QUELVO_TRANSCRIPT");
    unsetenv("QUELVO_CMDLINE");
    std::error_code ec;
    fs::remove_all(dossier_, ec);
  }

  // Runs the window with this command text and script; the exit status.
  int Lance(clean::FMain& f, const std::string& commande, const std::string& script = "dump\n") {
    Ecrit(dossier_ / "script.txt", script);
    fs::remove(transcript());
    setenv("QUELVO_SCRIPT", (dossier_ / "script.txt").c_str(), 1);
    setenv("QUELVO_TRANSCRIPT", transcript().c_str(), 1);
    if (commande.empty())
      unsetenv("QUELVO_CMDLINE");
    else
      setenv("QUELVO_CMDLINE", ("C:\\TAVELO\\CLEAN.EXE " + commande).c_str(), 1);  // program first
    char prog[] = "clean";
    char* argv[] = {prog, nullptr};
    return forms::Run(1, argv, [&f] { f.show(); });
  }

  fs::path transcript() const { return dossier_ / "transcript.jsonl"; }
  std::vector<json> Evts(const std::string& sorte = {}) const { return Evenements(transcript(), sorte); }
  fs::path Lecteur(const std::string& chemin) const { return machine_ / "drives" / chemin; }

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

  fs::path dossier_;
  fs::path machine_;
};

using Liste = std::vector<std::string>;

}  // namespace depart
