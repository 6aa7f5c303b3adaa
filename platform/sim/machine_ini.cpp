#include "machine_ini.h"

#include <map>
#include <sstream>

#include "internal.h"
#include "platform/text.h"

namespace platform::detail {

// Every documented key with its default; kept in step with docs/machine-ini.md.
const char* const kDefaultMachineIni =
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

// machine.ini is written by people as well as by the suite: a "; comment" after a value
// (preceded by a blank) is dropped, and a file saved as UTF-8 reads as UTF-8.
std::vector<IniSection> parse_machine_ini(const std::string& bytes) {
  const std::string text = valid_utf8(bytes) ? bytes : from_ansi(bytes);
  std::vector<IniSection> out;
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

const std::string* find_setting(const std::vector<IniSection>& ini, std::string_view section, std::string_view key) {
  for (const auto& s : ini) {
    if (!names_equal(s.name, section)) continue;
    for (const auto& [k, v] : s.keys)
      if (names_equal(k, key)) return &v;
  }
  return nullptr;
}

int release_build(int platform_id, int major, int minor) {
  if (platform_id == 1) return minor >= 90 ? 3000 : minor >= 10 ? 2222 : 950;
  static const std::map<std::pair<int, int>, int> builds = {
      {{3, 51}, 1057}, {{4, 0}, 1381}, {{5, 0}, 2195}, {{5, 1}, 2600}, {{5, 2}, 3790}, {{6, 0}, 6000}};
  const auto it = builds.find({major, minor});
  return it == builds.end() ? 0 : it->second;
}

}  // namespace platform::detail
