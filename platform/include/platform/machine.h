#pragma once
// The simulated Windows machine: a folder (the machine root) described by machine.ini.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// QUELVO_MACHINE, or ${XDG_DATA_HOME:-$HOME/.local/share}/quelvo/machine; created with
// a documented default machine.ini and its drive folders on first use.
const std::filesystem::path& machine_root();
// Forget what was read of the machine (tests switch QUELVO_MACHINE between cases).
void machine_reload();

// The machine as a program finds it when it starts, read now if it was not yet: one French
// line for each fault of machine.ini (the file and its line named) and each drive folder that
// was missing, and the error that keeps any program from running there (a machine folder that
// cannot be made or used), empty when none.
struct MachineCheck {
  std::vector<std::string> warnings;
  std::string error;
};
MachineCheck machine_check();

// A key of machine.ini as UTF-8 text, or the fallback when absent.
std::string machine_setting(std::string_view section, std::string_view key, std::string_view fallback = {});

// Server base address by name (download, rescue, product, help, maker, symantec,
// lavasoft, spybot, office): machine.ini's [servers] value, else the build's.
std::string server_address(std::string_view name);

bool user_is_admin();          // [system] admin
bool connected_state();        // [system] connected: InternetGetConnectedState's answer
int clean_boot();              // GetSystemMetrics(SM_CLEANBOOT)
int screen_dpi();              // [system] dpi
std::string windows_folder();  // GetWindowsDirectory, e.g. "C:\WINDOWS" (no trailing backslash)
std::string system_folder();   // GetSystemDirectory
std::string environment_variable(std::string_view name);  // SystemDrive and the host's own

// GetVersionEx: platform id 1 (9x) or 2 (nt), major, minor, build, service-pack text.
struct OsVersion {
  int platform_id = 2;
  int major = 5;
  int minor = 1;
  int build = 2600;
  std::string service_pack;
};
OsVersion os_version();

// Today, as the host's date or QUELVO_DATE=YYYY-MM-DD (the host's date when that is not a
// valid date, which stops the programs at their start).
struct Date {
  int year = 0, month = 0, day = 0;
};
Date today();
// A date written YYYY-MM-DD that exists in the calendar; nothing otherwise.
std::optional<Date> date_of_text(std::string_view text);
// Local time now (date from today(), time of day from the host clock).
struct DateTime {
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
};
DateTime now();

// Blocks the thread (the programs' fixed pauses); the event observer may take it over.
void sleep_ms(uint32_t ms);

// The running program: its host path, its Windows path and its version (set by main).
struct ProgramIdentity {
  std::filesystem::path host_path;  // the executable on the host
  std::string windows_path;         // e.g. "C:\TAVELO\CLEAN.EXE", or "Z:\..." outside the drives
  int major = 0, minor = 0, revision = 0;
};
void set_program_identity(std::filesystem::path host_executable, int major, int minor, int revision);
const ProgramIdentity& program_identity();

}  // namespace platform
