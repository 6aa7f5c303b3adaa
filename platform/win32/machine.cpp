// The machine is the Windows the program runs on: the system answers. machine.ini in the
// machine root (QUELVO_MACHINE, else %LOCALAPPDATA%\quelvo) still overrides the servers
// of the build and the connected state, so that tests reach their loopback servers.
#include "platform/machine.h"

#include <cstdlib>
#include <ctime>

#include "host.h"
#include <shlobj.h>
#include <wininet.h>
#include "internal.h"
#include "platform/fs.h"

namespace fs = std::filesystem;

namespace platform {

using win::ansi;

namespace {

struct Machine {
  bool loaded = false;
  fs::path root;
};

Machine& state() {
  static Machine m;
  return m;
}

std::string environment_text(const char* name) {
  // The environment block of the A functions is in the code page.
  const DWORD n = ::GetEnvironmentVariableA(name, nullptr, 0);
  if (n == 0) return {};
  std::string v(n, '\0');
  const DWORD got = ::GetEnvironmentVariableA(name, v.data(), n);
  v.resize(got < n ? got : 0);
  return win::utf8(v);
}

fs::path utf8_path(const std::string& utf8) { return fs::path(std::u8string(utf8.begin(), utf8.end())); }

ProgramIdentity& identity() {
  static ProgramIdentity id;
  return id;
}

}  // namespace

const fs::path& machine_root() {
  Machine& m = state();
  if (!m.loaded) {
    std::string root = environment_text("QUELVO_MACHINE");
    if (root.empty()) {
      const std::string local = environment_text("LOCALAPPDATA");
      root = (local.empty() ? environment_text("TEMP") : local) + "\\quelvo";
    }
    m.root = utf8_path(root);
    std::error_code ec;
    fs::create_directories(m.root, ec);
    m.loaded = true;
  }
  return m.root;
}

void machine_reload() { state() = Machine{}; }

// Windows itself answers for the PC: machine.ini holds only overrides, and nothing of it is
// checked here. A machine folder that cannot be made still stops a program.
MachineCheck machine_check() {
  MachineCheck check;
  std::error_code ec;
  if (!fs::is_directory(machine_root(), ec)) {
    const bool named = !environment_text("QUELVO_MACHINE").empty();
    const std::u8string root = machine_root().u8string();
    check.error = (named ? "QUELVO_MACHINE : « " : "« ") + std::string(root.begin(), root.end()) +
                  " » : impossible de créer ou d'utiliser ce dossier de machine";
  }
  return check;
}

std::string machine_setting(std::string_view section, std::string_view key, std::string_view fallback) {
  const fs::path ini = machine_root() / "machine.ini";
  const std::u8string file = ini.u8string();
  std::string value;
  // The profile functions read it as Windows reads any profile file.
  char buf[4096];
  const DWORD n = ::GetPrivateProfileStringA(ansi(section).c_str(), ansi(key).c_str(), "\x01", buf, sizeof buf,
                                             ansi(std::string(file.begin(), file.end())).c_str());
  if (n == 1 && buf[0] == '\x01') return std::string(fallback);
  return win::utf8(std::string_view(buf, n));
}

bool user_is_admin() { return ::IsUserAnAdmin(); }

bool connected_state() {
  const std::string forced = machine_setting("system", "connected");
  if (!forced.empty()) return forced != "0";
  DWORD flags = 0;
  return ::InternetGetConnectedState(&flags, 0);
}

int clean_boot() { return ::GetSystemMetrics(SM_CLEANBOOT); }

int screen_dpi() {
  const HDC screen = ::GetDC(nullptr);
  if (!screen) return 96;
  const int dpi = ::GetDeviceCaps(screen, LOGPIXELSX);
  ::ReleaseDC(nullptr, screen);
  return dpi > 0 ? dpi : 96;
}

std::string windows_folder() {
  char buf[MAX_PATH + 1];
  const UINT n = ::GetWindowsDirectoryA(buf, sizeof buf);
  return detail::without_trailing_backslash(win::utf8(std::string_view(buf, n < sizeof buf ? n : 0)));
}

std::string system_folder() {
  char buf[MAX_PATH + 1];
  const UINT n = ::GetSystemDirectoryA(buf, sizeof buf);
  return detail::without_trailing_backslash(win::utf8(std::string_view(buf, n < sizeof buf ? n : 0)));
}

std::string environment_variable(std::string_view name) { return environment_text(ansi(name).c_str()); }

OsVersion os_version() {
  OSVERSIONINFOA info{};
  info.dwOSVersionInfoSize = sizeof info;
  OsVersion v;
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
  // The programs want what the system says of itself, compatibility shims included.
  if (!::GetVersionExA(&info)) return v;
#pragma GCC diagnostic pop
  v.platform_id = static_cast<int>(info.dwPlatformId);
  v.major = static_cast<int>(info.dwMajorVersion);
  v.minor = static_cast<int>(info.dwMinorVersion);
  v.build = static_cast<int>(info.dwBuildNumber & 0xFFFF);
  v.service_pack = win::utf8(info.szCSDVersion);
  return v;
}

Date today() {
  const std::string forced = environment_text("QUELVO_DATE");
  if (!forced.empty()) {
    if (const auto d = date_of_text(forced)) return *d;
  }
  SYSTEMTIME t{};
  ::GetLocalTime(&t);
  return {t.wYear, t.wMonth, t.wDay};
}

DateTime now() {
  SYSTEMTIME t{};
  ::GetLocalTime(&t);
  const Date d = today();
  return {d.year, d.month, d.day, t.wHour, t.wMinute, t.wSecond};
}

void set_program_identity(fs::path host_executable, int major, int minor, int revision) {
  ProgramIdentity& id = identity();
  std::error_code ec;
  if (host_executable.empty()) {
    // The module's own name, when the caller has none to give.
    char buf[MAX_PATH + 1];
    const DWORD n = ::GetModuleFileNameA(nullptr, buf, sizeof buf);
    if (n > 0 && n < sizeof buf) host_executable = utf8_path(win::utf8(std::string_view(buf, n)));
  }
  fs::path p = fs::absolute(host_executable, ec);
  if (ec || p.empty()) p = host_executable;
  id.host_path = p;
  id.windows_path = windows_path_of(p);
  id.major = major;
  id.minor = minor;
  id.revision = revision;
}

const ProgramIdentity& program_identity() { return identity(); }

}  // namespace platform
