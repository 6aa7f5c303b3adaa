// The simulated machine: its folder, machine.ini and the answers the system gives from it.
#include "platform/machine.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>

#include "beneath.h"
#include "default_machine.h"
#include "host.h"
#include "internal.h"
#include "machine_ini.h"
#include "platform/error.h"
#include "platform/fs.h"
#include "platform/text.h"
#include "store_file.h"

namespace fs = std::filesystem;

namespace platform {

namespace {

struct Machine {
  bool loaded = false;
  fs::path root;
  std::vector<detail::IniSection> ini;
  std::vector<host::Drive> drives;
  char host_drive = 'Z';
  std::vector<std::string> warnings;  // told by machine_check, once per load
  std::string error;                  // a machine no program can run on
};

Machine& state() {
  static Machine m;
  return m;
}

fs::path default_root() {
  if (const char* m = std::getenv("QUELVO_MACHINE"); m && *m) return fs::absolute(fs::path(m));
  fs::path base;
  if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x) {
    base = x;
  } else if (const char* h = std::getenv("HOME"); h && *h) {
    base = fs::path(h) / ".local" / "share";
  } else {
    base = fs::temp_directory_path();
  }
  return fs::absolute(base / "quelvo" / "machine");
}

// drives/<letter> in either case; a new drive folder gets the lower-case letter.
fs::path drive_folder(const fs::path& root, char letter) {
  std::error_code ec;
  const fs::path drives = root / "drives";
  for (char c : {static_cast<char>(letter - 'A' + 'a'), letter}) {
    fs::path p = drives / std::string(1, c);
    if (fs::exists(fs::symlink_status(p, ec))) return p;
  }
  return drives / std::string(1, static_cast<char>(letter - 'A' + 'a'));
}

// Each missing folder of the path, created like any change: never through a link, never
// on a read-only drive. One that cannot be made is left out: the machine starts without it.
void create_folder_of(const std::string& windows_path) {
  const host::AsTheSystem system;  // Windows' own folders, whoever the user is
  (void)create_directories(windows_path);
}

// The machine's folder, as the person who chose it wrote it.
std::string root_named(const fs::path& root) {
  const char* m = std::getenv("QUELVO_MACHINE");
  return (m && *m ? "QUELVO_MACHINE : " : "") + std::string("« ") + root.string() + " »";
}

void load(Machine& m) {
  m = Machine{};
  m.loaded = true;
  m.root = default_root();
  std::error_code ec;
  fs::create_directories(m.root, ec);
  if (!fs::is_directory(m.root, ec)) {
    m.error = root_named(m.root) + " : impossible de créer ou d'utiliser ce dossier de machine";
    return;
  }
  const fs::path ini = m.root / "machine.ini";
  const bool created = !fs::exists(ini, ec);
  // A machine whose drives were never made (its machine.ini written beforehand) gets them now;
  // only a drive folder that went, or a drive added since, is news.
  const bool drives_made = fs::exists(m.root / "drives", ec);
  if (created) {
    std::ofstream out(ini, std::ios::binary);
    out << detail::kDefaultMachineIni;
    out.close();
    if (!out) {
      m.error = root_named(m.root) + " : impossible d'y écrire machine.ini";
      return;
    }
  }
  // Read without a stream: the first stream of a process builds the C++ locale, a
  // noticeable part of a start that has nothing else to do.
  std::vector<detail::IniKey> not_understood;
  m.ini = detail::parse_machine_ini(detail::read_file_bytes(ini).value_or(std::string()), &not_understood);
  m.warnings = detail::machine_ini_warnings(m.ini, not_understood, ini.string());
  for (const auto& s : m.ini) {
    if (!detail::names_equal(s.name, "drives")) continue;
    for (const auto& key : s.keys) {
      const std::string& k = key.name;
      const std::string& v = key.value;
      if (k.size() != 1 || !std::isalpha(static_cast<unsigned char>(k[0]))) continue;
      host::Drive d;
      d.letter = static_cast<char>(std::toupper(static_cast<unsigned char>(k[0])));
      if (std::any_of(m.drives.begin(), m.drives.end(), [&](const host::Drive& o) { return o.letter == d.letter; }))
        continue;
      const size_t comma = v.find(',');
      // Types are kept as given; anything else is an unknown type (0), never a guess that
      // would offer the drive for cleaning (the warnings say so).
      const std::string type = trim(v.substr(0, comma), detail::kIniBlanks);
      d.type = type.size() == 1 && type[0] >= '0' && type[0] <= '6' ? type[0] - '0' : 0;
      if (comma != std::string::npos) {
        const std::string flags = ansi_lower(v.substr(comma + 1));
        d.no_media = flags.find("nomedia") != std::string::npos;
      }
      d.root = drive_folder(m.root, d.letter);
      if (!fs::exists(d.root, ec)) {
        if (drives_made) m.warnings.push_back(detail::missing_drive_warning(ini.string(), key, d.root.string()));
        fs::create_directories(d.root, ec);
      }
      m.drives.push_back(d);
    }
  }
  std::sort(m.drives.begin(), m.drives.end(), [](const auto& a, const auto& b) { return a.letter < b.letter; });
  for (char c = 'Z'; c >= 'D'; --c) {
    if (std::none_of(m.drives.begin(), m.drives.end(), [&](const host::Drive& d) { return d.letter == c; })) {
      m.host_drive = c;
      break;
    }
  }
  create_folder_of(windows_folder());
  create_folder_of(system_folder());
  // Last: the layout goes through the loaded machine's own paths and registry.
  if (created) {
    for (const std::string& missed : detail::create_default_layout())
      m.warnings.push_back(detail::layout_warning(ini.string(), missed));
  }
}

Machine& machine() {
  Machine& m = state();
  if (!m.loaded) load(m);
  return m;
}

int setting_int(std::string_view section, std::string_view key, int fallback) {
  const std::string v = machine_setting(section, key);
  if (v.empty()) return fallback;
  char* end = nullptr;
  const long n = std::strtol(v.c_str(), &end, 10);
  return end == v.c_str() ? fallback : static_cast<int>(n);
}

}  // namespace

namespace host {

const std::vector<Drive>& machine_drives() { return machine().drives; }

std::optional<Drive> find_drive(char letter) {
  if (letter >= 'a' && letter <= 'z') letter = static_cast<char>(letter - 'a' + 'A');
  const Machine& m = machine();
  for (const auto& d : m.drives)
    if (d.letter == letter) return d;
  if (letter == m.host_drive) {
    Drive d;
    d.letter = letter;
    d.type = 3;
    d.root = "/";
    return d;
  }
  return std::nullopt;
}

namespace {

fs::path share_root(const std::string& folder) {
  return fs::path(folder).is_absolute() ? fs::path(folder) : machine_root() / folder;
}

}  // namespace

std::vector<std::pair<std::string, fs::path>> machine_shares() {
  std::vector<std::pair<std::string, fs::path>> shares;
  for (const auto& section : machine().ini) {
    if (!detail::names_equal(section.name, "shares")) continue;
    for (const auto& key : section.keys)
      if (!key.value.empty()) shares.emplace_back(key.name, share_root(key.value));
  }
  return shares;
}

std::optional<Drive> ready_root(const detail::WindowsPath& path, uint32_t* error) {
  if (path.share.empty()) return ready_drive(path.drive, error);
  const std::string* folder = detail::find_setting(machine().ini, "shares", path.share);
  if (!folder || folder->empty()) {
    if (error) *error = kErrorBadPathname;  // as for any path the machine cannot reach
    return std::nullopt;
  }
  Drive d;
  d.type = 4;  // remote
  d.root = share_root(*folder);
  std::error_code ec;
  if (!fs::exists(d.root, ec)) fs::create_directories(d.root, ec);
  return d;
}

std::optional<Drive> ready_drive(char letter, uint32_t* error) {
  std::optional<Drive> drive = find_drive(letter);
  if (!drive || drive->no_media) {
    if (error) *error = !drive ? kErrorPathNotFound : kErrorNotReady;
    return std::nullopt;
  }
  return drive;
}

}  // namespace host

const fs::path& machine_root() { return machine().root; }

void machine_reload() { state() = Machine{}; }

MachineCheck machine_check() {
  const Machine& m = machine();
  return {m.warnings, m.error};
}

char host_root_drive() { return machine().host_drive; }

std::string machine_setting(std::string_view section, std::string_view key, std::string_view fallback) {
  const std::string* v = detail::find_setting(machine().ini, section, key);
  return v ? *v : std::string(fallback);
}

bool user_is_admin() { return setting_int("system", "admin", 1) != 0; }
bool connected_state() { return setting_int("system", "connected", 1) != 0; }
int clean_boot() { return setting_int("system", "cleanboot", 0); }
int screen_dpi() { return setting_int("system", "dpi", 96); }

std::string windows_folder() {
  return detail::without_trailing_backslash(machine_setting("system", "windows", "C:\\WINDOWS"));
}
std::string system_folder() {
  return detail::without_trailing_backslash(machine_setting("system", "system", windows_folder() + "\\system32"));
}

std::string environment_variable(std::string_view name) {
  if (detail::names_equal(name, "SystemDrive")) return machine_setting("system", "systemdrive", "C:");
  if (detail::names_equal(name, "SystemRoot") || detail::names_equal(name, "windir")) return windows_folder();
  const std::string n(name);
  const char* v = std::getenv(n.c_str());
  return v ? std::string(v) : std::string();
}

OsVersion os_version() {
  OsVersion v;
  const std::string plat = machine_setting("system", "platform", "nt");
  v.platform_id = detail::names_equal(plat, "9x") ? 1 : 2;
  const std::string ver = machine_setting("system", "version", v.platform_id == 1 ? "4.10" : "5.1");
  v.major = std::atoi(ver.c_str());
  const size_t dot = ver.find('.');
  v.minor = dot == std::string::npos ? 0 : std::atoi(ver.c_str() + dot + 1);
  v.build = setting_int("system", "build", detail::release_build(v.platform_id, v.major, v.minor));
  v.service_pack = machine_setting("system", "servicepack");
  return v;
}

}  // namespace platform
