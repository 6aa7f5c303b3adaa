#pragma once
// The built assistant installed on a throw-away machine and run headless with a script, a
// date and a command line; what it did is read from its transcript and its settings.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "ketrolib.h"
#include "machine_fixture.h"
#include "machine_ini.h"
#include "scripted_run.h"
#include "transcript.h"

namespace programme {

namespace fs = std::filesystem;
using nlohmann::json;

constexpr const char* kIni = "c:\\tavelo\\tavelo.ini";

class Programme : public MachineTest {
 protected:
  void SetUp() override {
    MachineTest::SetUp();
    Machine("connected=0\n");
  }

  // An XP machine with drive C and these [system] lines ("connected=1\n"). Every server is a
  // closed loopback port, so that nothing a test starts ever leaves the machine.
  // `telechargement` replaces the download server's address.
  void Machine(const std::string& systeme, const std::string& telechargement = "ftp://127.0.0.1:9") {
    MachineIni ini = MachineIni::Xp();
    std::istringstream lignes(systeme);
    for (std::string ligne; std::getline(lignes, ligne);)
      if (const size_t egal = ligne.find('='); egal != std::string::npos)
        ini.system(ligne.substr(0, egal), ligne.substr(egal + 1));
    ini.server("download", telechargement);
    for (const char* nom : {"rescue", "product", "help", "maker", "symantec", "lavasoft", "spybot", "office"})
      ini.server(nom, std::string(nom) == "rescue" || std::string(nom) == "product" ? "ftp://127.0.0.1:9"
                                                                                    : "http://127.0.0.1:9");
    use_machine_ini(ini.text());
  }

  // An installed copy in c:\tavelo that has run before, with these settings.
  void Installe(std::vector<std::pair<std::string, std::string>> reglages = {}) {
    fs::create_directories(drive('C') / "tavelo");
    fs::copy_file(fs::path(QUELVO_BIN_DIR) / "tavelo", Executable(), fs::copy_options::overwrite_existing);
    std::vector<std::pair<std::string, std::string>> base = {
        {"setup", "complete"}, {"Version", "4012"}, {"Connet", "0"}, {"Compteur", "3"}, {"Proposition", "5"}};
    for (auto& r : reglages) base.push_back(r);
    for (const auto& [cle, valeur] : base) IniEcrit("TAVELO", cle, valeur, kIni);
    // The background picture is there: a start fetches it only when it is missing.
    write(drive_c() / "tavelo" / "l096.tav", "picture");
  }
  fs::path Executable() const { return drive_c() / "tavelo" / "tavelo.exe"; }
  fs::path drive_c() const { return root_ / "drives" / "c"; }

  // Runs `programme` with one argument (none when empty), on `date`, with a script; the exit
  // status (-1: it did not end by itself within two minutes).
  int Lance(const std::string& date, const std::string& argument, const std::string& script = "dump\nclose\n",
            const fs::path& programme = {}) {
    test_host::ProgramRun run;
    run.program = programme.empty() ? Executable() : programme;
    run.env = {{"QUELVO_DATE", date}};
    if (!argument.empty()) run.args = {argument};
    return run_headless(*machine_, run, script);
  }
  fs::path Transcript() const { return transcript_path(*machine_); }
  std::vector<json> Evenements(const std::string& sorte) const { return transcript_events(Transcript(), sorte); }
  bool FenetreMontree() const { return !Evenements("show").empty(); }
  json Controles() const {
    const auto d = Evenements("dump");
    return d.empty() ? json() : d.front()["controls"];
  }
  json Vars() const {
    const auto d = Evenements("dump");
    return d.empty() ? json() : d.front()["vars"];
  }
  std::string Ini(const std::string& cle) const { return IniLit("TAVELO", cle, kIni); }

  // For programs that start each other: waits up to a minute for `fait`.
  static bool Attend(const std::function<bool()>& fait) {
    for (int i = 0; i < 1200; ++i) {
      if (fait()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
  }
  // Whether a program of the suite holds its single-instance flag on this machine.
  bool Tourne(const std::string& nom) const {
    const int fd = ::open((root_ / (nom + ".lock")).c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0) return false;
    const bool pris = ::flock(fd, LOCK_EX | LOCK_NB) != 0;
    ::close(fd);
    return pris;
  }
};

}  // namespace programme
