// The simulated machine: its folder, machine.ini and the answers the system gives from it.
#include "platform/machine.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <map>
#include <sstream>
#include <thread>

#include "default_machine.h"
#include "host.h"
#include "internal.h"
#include "platform/fs.h"
#include "platform/text.h"

namespace fs = std::filesystem;

namespace platform {

namespace {

// Every documented key with its default; kept in step with docs/machine-ini.md.
constexpr const char* kDefaultMachineIni =
    "; The simulated PC. Keys are described in docs/machine-ini.md.\r\n"
    "[system]\r\n"
    "platform=nt\r\n"
    "version=5.1\r\n"
    "build=2600\r\n"
    "servicepack=Service Pack 2\r\n"
    "windows=C:\\WINDOWS\r\n"
    "system=C:\\WINDOWS\\system32\r\n"
    "systemdrive=C:\r\n"
    "cleanboot=0\r\n"
    "dpi=96\r\n"
    "connected=1\r\n"
    "admin=1\r\n"
    "\r\n"
    "[drives]\r\n"
    "C=3\r\n"
    "\r\n"
    "[servers]\r\n"
    "; download=ftp://127.0.0.1:2121\r\n"
    "; rescue, product, help, maker, symantec, lavasoft, spybot, office: the build's addresses unless set here\r\n";

struct Section {
  std::string name;
  std::vector<std::pair<std::string, std::string>> keys;
};

struct Machine {
  bool loaded = false;
  fs::path root;
  std::vector<Section> ini;
  std::vector<host::Drive> drives;
  char host_drive = 'Z';
};

Machine& state() {
  static Machine m;
  return m;
}

// Blanks around names and values of machine.ini.
constexpr std::string_view kIniBlanks = " \t";

// machine.ini is written by people as well as by the suite: a "; comment" after a value
// (preceded by a blank) is dropped, and a file saved as UTF-8 reads as UTF-8.
std::vector<Section> parse_ini(const std::string& bytes) {
  const std::string text = valid_utf8(bytes) ? bytes : from_ansi(bytes);
  std::vector<Section> out;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::string t = trim(line, kIniBlanks);
    if (t.empty() || t[0] == ';' || t[0] == '#') continue;
    if (t[0] == '[') {
      const size_t close = t.find(']');
      out.push_back({trim(t.substr(1, close == std::string::npos ? std::string::npos : close - 1), kIniBlanks), {}});
      continue;
    }
    const size_t eq = t.find('=');
    if (eq == std::string::npos || out.empty()) continue;
    std::string value = t.substr(eq + 1);
    for (size_t i = 1; i < value.size(); ++i) {
      if (value[i] == ';' && (value[i - 1] == ' ' || value[i - 1] == '\t')) {
        value.erase(i);
        break;
      }
    }
    value = trim(value, kIniBlanks);
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"') value = value.substr(1, value.size() - 2);
    out.back().keys.emplace_back(trim(t.substr(0, eq), kIniBlanks), value);
  }
  return out;
}

const std::string* lookup(const Machine& m, std::string_view section, std::string_view key) {
  for (const auto& s : m.ini) {
    if (!detail::names_equal(s.name, section)) continue;
    for (const auto& [k, v] : s.keys)
      if (detail::names_equal(k, key)) return &v;
  }
  return nullptr;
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
// on a read-only drive.
void create_folder_of(const std::string& windows_path) {
  const auto wp = detail::parse_windows_path(windows_path, false, nullptr);
  if (!wp) return;
  detail::WindowsPath prefix{wp->drive, {}};
  for (const std::string& c : wp->components) {
    prefix.components.push_back(c);
    const std::string folder = detail::format_windows_path(prefix);
    // An existing folder answers "already exists"; a refused one stops nothing else.
    const uint32_t attributes = get_attributes(folder);
    if (attributes == kInvalidAttributes || !(attributes & kAttrDirectory)) (void)create_directory(folder);
  }
}

void load(Machine& m) {
  m = Machine{};
  m.loaded = true;
  m.root = default_root();
  std::error_code ec;
  fs::create_directories(m.root, ec);
  const fs::path ini = m.root / "machine.ini";
  const bool created = !fs::exists(ini, ec);
  if (created) {
    std::ofstream out(ini, std::ios::binary);
    out << kDefaultMachineIni;
  }
  {
    std::ifstream in(ini, std::ios::binary);
    std::stringstream buf;
    buf << in.rdbuf();
    m.ini = parse_ini(buf.str());
  }
  for (const auto& s : m.ini) {
    if (!detail::names_equal(s.name, "drives")) continue;
    for (const auto& [k, v] : s.keys) {
      if (k.size() != 1 || !std::isalpha(static_cast<unsigned char>(k[0]))) continue;
      host::Drive d;
      d.letter = static_cast<char>(std::toupper(static_cast<unsigned char>(k[0])));
      if (std::any_of(m.drives.begin(), m.drives.end(), [&](const host::Drive& o) { return o.letter == d.letter; }))
        continue;
      const size_t comma = v.find(',');
      // Types are kept as given; anything else is an unknown type (0), never a guess that
      // would offer the drive for cleaning, and whoever reads the machine is told.
      const std::string type = trim(v.substr(0, comma), kIniBlanks);
      if (type.size() == 1 && type[0] >= '0' && type[0] <= '6') {
        d.type = type[0] - '0';
      } else {
        d.type = 0;
        std::fprintf(stderr, "machine.ini: [drives] %c=%s: the type must be a number from 0 to 6\n", d.letter,
                     v.c_str());
      }
      if (comma != std::string::npos) {
        const std::string flags = ansi_lower(v.substr(comma + 1));
        d.no_media = flags.find("nomedia") != std::string::npos;
      }
      d.root = drive_folder(m.root, d.letter);
      if (!fs::exists(d.root, ec)) fs::create_directories(d.root, ec);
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
  if (created) detail::create_default_layout();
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

std::string build_server(std::string_view name) {
  static const std::map<std::string, std::string> builds = {
      {"DOWNLOAD", QUELVO_SERVER_DOWNLOAD}, {"RESCUE", QUELVO_SERVER_RESCUE},
      {"PRODUCT", QUELVO_SERVER_PRODUCT},   {"HELP", QUELVO_SERVER_HELP},
      {"MAKER", QUELVO_SERVER_MAKER},       {"SYMANTEC", QUELVO_SERVER_SYMANTEC},
      {"LAVASOFT", QUELVO_SERVER_LAVASOFT}, {"SPYBOT", QUELVO_SERVER_SPYBOT},
      {"OFFICE", QUELVO_SERVER_OFFICE},
  };
  const auto it = builds.find(ansi_upper(name));
  return it == builds.end() ? std::string() : it->second;
}

ProgramIdentity& identity() {
  static ProgramIdentity id;
  return id;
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

}  // namespace host

const fs::path& machine_root() { return machine().root; }

void machine_reload() { state() = Machine{}; }

char host_root_drive() { return machine().host_drive; }

std::string machine_setting(std::string_view section, std::string_view key, std::string_view fallback) {
  const std::string* v = lookup(machine(), section, key);
  return v ? *v : std::string(fallback);
}

std::string server_address(std::string_view name) {
  std::string v = machine_setting("servers", name);
  return v.empty() ? build_server(name) : v;
}

bool user_is_admin() { return setting_int("system", "admin", 1) != 0; }
bool connected_state() { return setting_int("system", "connected", 1) != 0; }
int clean_boot() { return setting_int("system", "cleanboot", 0); }
int screen_dpi() { return setting_int("system", "dpi", 96); }

static std::string without_trailing_backslash(std::string s) {
  while (s.size() > 3 && s.back() == '\\') s.pop_back();
  return s;
}

std::string windows_folder() { return without_trailing_backslash(machine_setting("system", "windows", "C:\\WINDOWS")); }
std::string system_folder() {
  return without_trailing_backslash(machine_setting("system", "system", windows_folder() + "\\system32"));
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
  int build = 0;
  if (v.platform_id == 1) {
    build = v.minor >= 90 ? 3000 : v.minor >= 10 ? 2222 : 950;
  } else {
    static const std::map<std::pair<int, int>, int> builds = {
        {{3, 51}, 1057}, {{4, 0}, 1381}, {{5, 0}, 2195}, {{5, 1}, 2600}, {{5, 2}, 3790}, {{6, 0}, 6000}};
    const auto it = builds.find({v.major, v.minor});
    build = it == builds.end() ? 0 : it->second;
  }
  v.build = setting_int("system", "build", build);
  v.service_pack = machine_setting("system", "servicepack");
  return v;
}

Date today() {
  if (const char* d = std::getenv("QUELVO_DATE"); d && *d) {
    Date out;
    if (std::sscanf(d, "%d-%d-%d", &out.year, &out.month, &out.day) == 3) return out;
  }
  const std::time_t t = std::time(nullptr);
  std::tm tm{};
  localtime_r(&t, &tm);
  return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday};
}

DateTime now() {
  const std::time_t t = std::time(nullptr);
  std::tm tm{};
  localtime_r(&t, &tm);
  const Date d = today();
  return {d.year, d.month, d.day, tm.tm_hour, tm.tm_min, tm.tm_sec};
}

void sleep_ms(uint32_t ms) {
  Event e{Event::Kind::Sleep, {}, false, ms};
  if (detail::notify_observer(e)) return;
  std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

void set_program_identity(fs::path host_executable, int major, int minor, int revision) {
  std::error_code ec;
  fs::path p = fs::weakly_canonical(fs::absolute(host_executable, ec), ec);
  if (p.empty()) p = host_executable;
  ProgramIdentity& id = identity();
  id.host_path = p;
  id.windows_path = windows_path_of(p);
  id.major = major;
  id.minor = minor;
  id.revision = revision;
}

const ProgramIdentity& program_identity() { return identity(); }

}  // namespace platform
