#pragma once
// machine.ini as the machine reads it, and the answers that follow from its values alone:
// portable policy, shared by every host.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform::detail {

// The machine.ini written for a new machine.
extern const char* const kDefaultMachineIni;

// Blanks around names and values of machine.ini.
inline constexpr std::string_view kIniBlanks = " \t";

struct IniSection {
  std::string name;
  std::vector<std::pair<std::string, std::string>> keys;
};
std::vector<IniSection> parse_machine_ini(const std::string& bytes);
// The first value of `key` in the first section named `section` that has it, without
// regard to case; null when none.
const std::string* find_setting(const std::vector<IniSection>& ini, std::string_view section, std::string_view key);

// The build number a Windows release reports (platform 1: 9x, 2: NT), 0 when unknown.
int release_build(int platform_id, int major, int minor);

}  // namespace platform::detail
