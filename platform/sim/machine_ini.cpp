#include "machine_ini.h"

#include <algorithm>
#include <initializer_list>
#include <iterator>
#include <map>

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
std::vector<IniSection> parse_machine_ini(const std::string& bytes, std::vector<IniKey>* not_understood) {
  const std::string text = valid_utf8(bytes) ? bytes : from_ansi(bytes);
  std::vector<IniSection> out;
  int number = 0;
  for (const TextLine& line : split_lines(text)) {
    ++number;
    std::string t = trim(line.text, kIniBlanks);
    if (t.empty() || t[0] == ';' || t[0] == '#') continue;
    if (t[0] == '[') {
      const size_t close = t.find(']');
      out.push_back(
          {trim(t.substr(1, close == std::string::npos ? std::string::npos : close - 1), kIniBlanks), number, {}});
      continue;
    }
    const size_t eq = t.find('=');
    if (eq == std::string::npos || out.empty()) {
      if (not_understood) not_understood->push_back({t, {}, number});
      continue;
    }
    std::string value = t.substr(eq + 1);
    for (size_t i = 1; i < value.size(); ++i) {
      if (value[i] == ';' && (value[i - 1] == ' ' || value[i - 1] == '\t')) {
        value.erase(i);
        break;
      }
    }
    value = trim(value, kIniBlanks);
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"') value = value.substr(1, value.size() - 2);
    out.back().keys.push_back({trim(t.substr(0, eq), kIniBlanks), value, number});
  }
  return out;
}

const std::string* find_setting(const std::vector<IniSection>& ini, std::string_view section, std::string_view key) {
  for (const auto& s : ini) {
    if (!names_equal(s.name, section)) continue;
    for (const auto& k : s.keys)
      if (names_equal(k.name, key)) return &k.value;
  }
  return nullptr;
}

namespace {

bool digits(std::string_view v) {
  return !v.empty() && std::all_of(v.begin(), v.end(), [](char c) { return c >= '0' && c <= '9'; });
}
bool one_of(std::string_view v, std::initializer_list<std::string_view> allowed) {
  return std::any_of(allowed.begin(), allowed.end(), [&](std::string_view a) { return names_equal(v, a); });
}
bool drive_letter(std::string_view v) {
  return v.size() == 1 && ((v[0] >= 'A' && v[0] <= 'Z') || (v[0] >= 'a' && v[0] <= 'z'));
}

// What a key of a section may hold: nothing when any value goes, else what is expected.
// The keys are those the machine reads (docs/machine-ini.md).
struct KeyRule {
  std::string_view name;
  bool (*valid)(std::string_view);
  std::string_view expected;
};

bool any_value(std::string_view) { return true; }
bool zero_or_one(std::string_view v) { return v == "0" || v == "1"; }
bool windows_folder_path(std::string_view v) {
  const auto p = parse_windows_path(v, false, nullptr);
  return p && p->drive != 0;
}

const KeyRule kSystemKeys[] = {
    {"platform", [](std::string_view v) { return one_of(v, {"nt", "9x"}); }, "nt ou 9x"},
    {"version",
     [](std::string_view v) {
       const size_t dot = v.find('.');
       return digits(v.substr(0, dot)) && (dot == std::string_view::npos || digits(v.substr(dot + 1)));
     },
     "majeur.mineur, par exemple 5.1"},
    {"build", digits, "un nombre entier"},
    {"servicepack", any_value, ""},
    {"windows", windows_folder_path, "un dossier complet, par exemple C:\\WINDOWS"},
    {"system", windows_folder_path, "un dossier complet, par exemple C:\\WINDOWS\\system32"},
    {"systemdrive", [](std::string_view v) { return v.size() == 2 && drive_letter(v.substr(0, 1)) && v[1] == ':'; },
     "une lettre suivie de deux-points, par exemple C:"},
    {"cleanboot", [](std::string_view v) { return v == "0" || v == "1" || v == "2"; }, "0, 1 ou 2"},
    {"dpi", [](std::string_view v) { return digits(v) && v.find_first_not_of('0') != std::string_view::npos; },
     "un nombre entier positif, par exemple 96"},
    {"connected", zero_or_one, "0 ou 1"},
    {"admin", zero_or_one, "0 ou 1"},
    {"hostwrite", zero_or_one, "0 ou 1"},
};

const std::string_view kServers[] = {"download", "rescue",   "product", "help",  "maker",
                                     "symantec", "lavasoft", "spybot",  "office"};

// A drive's value: its type from 0 to 6, then flags after commas (nomedia).
bool drive_value(std::string_view v) {
  const size_t comma = v.find(',');
  const std::string type = trim(v.substr(0, comma), kIniBlanks);
  if (type.size() != 1 || type[0] < '0' || type[0] > '6') return false;
  for (size_t at = comma; at != std::string_view::npos;) {
    const size_t next = v.find(',', at + 1);
    const std::string flag = trim(v.substr(at + 1, next == std::string_view::npos ? next : next - at - 1), kIniBlanks);
    if (!names_equal(flag, "nomedia")) return false;
    at = next;
  }
  return true;
}

bool share_name(std::string_view v) {
  const auto p = parse_windows_path(v, false, nullptr);
  return p && !p->share.empty() && p->components.empty();
}

std::string where(std::string_view file, int line) {
  return std::string(file) + ", ligne " + std::to_string(line) + " : ";
}

}  // namespace

std::vector<std::string> machine_ini_warnings(const std::vector<IniSection>& ini,
                                              const std::vector<IniKey>& not_understood, std::string_view file) {
  struct Found {
    int line;
    std::string text;
  };
  std::vector<Found> found;
  for (const IniKey& l : not_understood)
    found.push_back({l.line, where(file, l.line) + "ligne incomprise « " + l.name + " »"});
  const auto unknown_key = [&](const IniSection& s, const IniKey& k) {
    found.push_back({k.line, where(file, k.line) + "clé inconnue « " + k.name + " » dans [" + s.name + "]"});
  };
  const auto invalid = [&](const IniKey& k, std::string_view expected) {
    found.push_back({k.line, where(file, k.line) + "valeur « " + k.value + " » invalide pour " + k.name +
                                 " ; attendu : " + std::string(expected)});
  };
  for (const IniSection& s : ini) {
    if (names_equal(s.name, "system")) {
      for (const IniKey& k : s.keys) {
        const KeyRule* rule = nullptr;
        for (const KeyRule& r : kSystemKeys)
          if (names_equal(k.name, r.name)) rule = &r;
        if (!rule)
          unknown_key(s, k);
        else if (!rule->valid(k.value))
          invalid(k, rule->expected);
      }
    } else if (names_equal(s.name, "drives")) {
      for (const IniKey& k : s.keys) {
        if (!drive_letter(k.name))
          unknown_key(s, k);
        else if (!drive_value(k.value))
          invalid(k, "un type de 0 à 6 (3 : disque dur), suivi au besoin de ,nomedia");
      }
    } else if (names_equal(s.name, "servers")) {
      for (const IniKey& k : s.keys) {
        if (std::none_of(std::begin(kServers), std::end(kServers),
                         [&](std::string_view name) { return names_equal(k.name, name); }))
          unknown_key(s, k);
        else if (!k.value.empty() && k.value.find("://") == std::string::npos)
          invalid(k, "une adresse, par exemple ftp://127.0.0.1:2121");
      }
    } else if (names_equal(s.name, "shares")) {
      for (const IniKey& k : s.keys) {
        if (!share_name(k.name))
          unknown_key(s, k);
        else if (k.value.empty())
          invalid(k, "le dossier de l'hôte qui porte ce partage");
      }
    } else {
      found.push_back({s.line, where(file, s.line) + "section inconnue [" + s.name + "]"});
    }
  }
  std::stable_sort(found.begin(), found.end(), [](const Found& a, const Found& b) { return a.line < b.line; });
  std::vector<std::string> out;
  for (Found& f : found) out.push_back(std::move(f.text));
  return out;
}

std::string missing_drive_warning(std::string_view file, const IniKey& drive, std::string_view folder) {
  return where(file, drive.line) + "le dossier du lecteur " + drive.name + ": manquait (« " + std::string(folder) +
         " ») ; il est créé vide";
}

std::string layout_warning(std::string_view file, std::string_view missed) {
  return std::string(file) + " : le poste par défaut est incomplet, « " + std::string(missed) + " » n'a pas pu être créé";
}

int release_build(int platform_id, int major, int minor) {
  if (platform_id == 1) return minor >= 90 ? 3000 : minor >= 10 ? 2222 : 950;
  static const std::map<std::pair<int, int>, int> builds = {
      {{3, 51}, 1057}, {{4, 0}, 1381}, {{5, 0}, 2195}, {{5, 1}, 2600}, {{5, 2}, 3790}, {{6, 0}, 6000}};
  const auto it = builds.find({major, minor});
  return it == builds.end() ? 0 : it->second;
}

}  // namespace platform::detail
