#pragma once
// machine.ini for a test, said in terms of the PC it describes:
//   MachineIni::Xp().connected(false).drive('D', 3).server("download", url).text()
// A key set twice keeps its place and takes the last value; sections come in the order
// [system], [drives], [servers], [shares], whichever are used. Tests of the reader itself
// write their lines by hand.
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "machine_fixture.h"

class MachineIni {
 public:
  // An XP machine whose Windows is in C:\WINDOWS, with one fixed drive C.
  static MachineIni Xp() {
    return MachineIni()
        .windows("nt", "5.1")
        .system("windows", "C:\\WINDOWS")
        .system("system", "C:\\WINDOWS\\system32")
        .system("systemdrive", "C:")
        .drive('C', 3);
  }

  // Any key of [system].
  MachineIni& system(const std::string& key, const std::string& value) { return set(0, key, value); }
  // The Windows it runs: platform nt or 9x, version major.minor.
  MachineIni& windows(const std::string& platform, const std::string& version) {
    return system("platform", platform).system("version", version);
  }
  MachineIni& connected(bool yes) { return system("connected", yes ? "1" : "0"); }
  MachineIni& admin(bool yes) { return system("admin", yes ? "1" : "0"); }
  MachineIni& cleanboot(int mode) { return system("cleanboot", std::to_string(mode)); }
  // A drive as GetDriveType numbers it (2 removable, 3 fixed, 4 remote, 5 CD-ROM, 6 RAM disk).
  MachineIni& drive(char letter, int type, bool nomedia = false) {
    return set(1, std::string(1, letter), std::to_string(type) + (nomedia ? ",nomedia" : ""));
  }
  // A server's address in place of the build's (download, rescue, product, help, ...).
  MachineIni& server(const std::string& name, const std::string& address) { return set(2, name, address); }
  // A network share (\\Serveur\Partage) and the host folder behind it.
  MachineIni& share(const std::string& name, const std::filesystem::path& folder) {
    return set(3, name, folder.string());
  }

  // The file's text, lines ending in LF.
  std::string text() const {
    static const char* const kSections[] = {"system", "drives", "servers", "shares"};
    std::string out;
    for (int s = 0; s < 4; ++s) {
      if (keys_[s].empty()) continue;
      out += std::string("[") + kSections[s] + "]\n";
      for (const auto& [key, value] : keys_[s]) out += key + "=" + value + "\n";
    }
    return out;
  }
  void write(const std::filesystem::path& file) const { write_file(file, text()); }

 private:
  MachineIni& set(int section, const std::string& key, const std::string& value) {
    for (auto& kv : keys_[section])
      if (kv.first == key) {
        kv.second = value;
        return *this;
      }
    keys_[section].emplace_back(key, value);
    return *this;
  }
  std::vector<std::pair<std::string, std::string>> keys_[4];
};
