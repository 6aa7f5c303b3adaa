#pragma once
// machine.ini as the machine reads it, and the answers that follow from its values alone:
// portable policy, shared by every host.
#include <string>
#include <string_view>
#include <vector>

namespace platform::detail {

// The machine.ini written for a new machine.
extern const char* const kDefaultMachineIni;

// Blanks around names and values of machine.ini.
inline constexpr std::string_view kIniBlanks = " \t";

// A key and its value, with the line (from 1) that holds it.
struct IniKey {
  std::string name;
  std::string value;
  int line = 0;
};
struct IniSection {
  std::string name;
  int line = 0;
  std::vector<IniKey> keys;
};
// The sections in file order. Lines that are neither blank, a comment, a section nor a key
// of a section go to `not_understood` when given (name: the line as written, trimmed).
std::vector<IniSection> parse_machine_ini(const std::string& bytes, std::vector<IniKey>* not_understood = nullptr);
// The first value of `key` in the first section named `section` that has it, without
// regard to case; null when none.
const std::string* find_setting(const std::vector<IniSection>& ini, std::string_view section, std::string_view key);

// What a person should hear about a machine.ini as read: one French line each for a line
// not understood, an unknown section or key, and a value its key cannot take. `file` names
// the file in each line.
std::vector<std::string> machine_ini_warnings(const std::vector<IniSection>& ini,
                                              const std::vector<IniKey>& not_understood, std::string_view file);
// The warning for a drive of machine.ini whose folder was missing (and is now made).
std::string missing_drive_warning(std::string_view file, const IniKey& drive, std::string_view folder);
// The warning for a folder or registry key of a new default machine that could not be made.
std::string layout_warning(std::string_view file, std::string_view missed);

// The build number a Windows release reports (platform 1: 9x, 2: NT), 0 when unknown.
int release_build(int platform_id, int major, int minor);

}  // namespace platform::detail
