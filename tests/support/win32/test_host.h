#pragma once
// What the shared test support asks of the host, on Windows: the machine under test is the
// one the tests run on (a throw-away Wine prefix, see scripts/test-windows.sh).
#include <windows.h>

#include <stdio.h>
#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <random>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace test_host {

constexpr bool kSimulatedMachine = false;

inline std::filesystem::path make_scratch_folder(std::string pattern = "quelvo-test-XXXXXX") {
  static std::mt19937_64 draw{std::random_device{}()};
  const std::filesystem::path temp = std::filesystem::temp_directory_path();
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string name = pattern;
    for (char& c : name)
      if (c == 'X') c = "0123456789abcdefghijklmnopqrstuvwxyz"[draw() % 36];
    const std::filesystem::path p = temp / std::filesystem::path(name).filename();
    if (::CreateDirectoryW(p.c_str(), nullptr)) return p;
  }
  throw std::runtime_error("no temporary folder " + pattern);
}

// The C runtime's copy and the process's environment both change (_putenv_s does both).
inline std::optional<std::string> get_env(const std::string& name) {
  const char* v = getenv(name.c_str());
  return v ? std::optional<std::string>(v) : std::nullopt;
}
inline void set_env(const std::string& name, const std::string& value) { _putenv_s(name.c_str(), value.c_str()); }
inline void unset_env(const std::string& name) { _putenv_s(name.c_str(), ""); }

inline std::string system_library() { return "msvcrt.dll"; }
inline std::vector<std::string> absent_libraries() {
  return {"quelvo-absent.dll", "C:\\nonexistent\\quelvo.dll", "C:\\windows\\win.ini"};
}

// Whether the link is there is asked again: a host may answer yes and make none.
inline bool make_link(const std::filesystem::path& target, const std::filesystem::path& link, bool folder) {
  if (!::CreateSymbolicLinkW(link.c_str(), target.c_str(), folder ? SYMBOLIC_LINK_FLAG_DIRECTORY : 0)) return false;
  const DWORD a = ::GetFileAttributesW(link.c_str());
  return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_REPARSE_POINT);
}

inline std::filesystem::path drive_root(const std::filesystem::path& machine_root, char letter) {
  (void)machine_root;
  return std::filesystem::path(std::string{letter, ':', '\\'});
}

// The machine is the real one: what a test adds at the root of C: goes at the end (only what
// was made after the test began, whatever the first listing saw). The
// registry's HKEY_CURRENT_USER and HKEY_LOCAL_MACHINE are, for this process, two new empty
// keys of their own (RegOverridePredefKey), removed at the end: each test starts from empty
// stores, as on a new simulated machine.
class MachineTraces {
 public:
  MachineTraces() : files_(entries()), start_(now()) {
    static std::mt19937_64 draw{std::random_device{}()};
    base_ = "Software\\QuelvoTests\\" + std::to_string(draw());
    // Both made before either root is replaced.
    HKEY user = make_key("CU"), machine = make_key("LM");
    if (::RegOverridePredefKey(HKEY_CURRENT_USER, user) != ERROR_SUCCESS ||
        ::RegOverridePredefKey(HKEY_LOCAL_MACHINE, machine) != ERROR_SUCCESS)
      throw std::runtime_error("no registry of its own for the test");
  }
  ~MachineTraces() {
    std::error_code ec;
    // Without both listings, nothing at the root is known to be the test's own.
    const auto now_there = entries();
    if (files_ && now_there)
      for (const auto& e : *now_there)
        if (!files_->count(e) && made_since(e, start_)) {
          // Read-only marks would stop the removal.
          for (auto it = std::filesystem::recursive_directory_iterator(e, ec);
               !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
            ::SetFileAttributesW(it->path().c_str(), FILE_ATTRIBUTE_NORMAL);
          ::SetFileAttributesW(e.c_str(), FILE_ATTRIBUTE_NORMAL);
          std::filesystem::remove_all(e, ec);
        }
    ::RegOverridePredefKey(HKEY_CURRENT_USER, nullptr);
    ::RegOverridePredefKey(HKEY_LOCAL_MACHINE, nullptr);
    for (HKEY k : overrides_) ::RegCloseKey(k);
    ::RegDeleteTreeA(HKEY_CURRENT_USER, base_.c_str());
    ::RegDeleteKeyA(HKEY_CURRENT_USER, base_.c_str());
  }
  MachineTraces(const MachineTraces&) = delete;
  MachineTraces& operator=(const MachineTraces&) = delete;

 private:
  HKEY make_key(const char* name) {
    HKEY k = nullptr;
    if (::RegCreateKeyExA(HKEY_CURRENT_USER, (base_ + "\\" + name).c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &k,
                          nullptr) != ERROR_SUCCESS)
      throw std::runtime_error("no registry of its own for the test");
    overrides_.push_back(k);
    return k;
  }
  static std::optional<std::set<std::filesystem::path>> entries() {
    std::set<std::filesystem::path> out;
    std::error_code ec;
    std::filesystem::directory_iterator it("C:\\", ec);
    for (; !ec && it != std::filesystem::directory_iterator(); it.increment(ec)) out.insert(it->path());
    if (ec) return std::nullopt;
    return out;
  }
  static uint64_t now() {
    FILETIME t;
    ::GetSystemTimeAsFileTime(&t);
    return (uint64_t{t.dwHighDateTime} << 32) | t.dwLowDateTime;
  }
  // Whether `e` was made after `start` (with two seconds of slack for the file system's clock).
  static bool made_since(const std::filesystem::path& e, uint64_t start) {
    WIN32_FILE_ATTRIBUTE_DATA a;
    if (!::GetFileAttributesExW(e.c_str(), GetFileExInfoStandard, &a)) return false;
    const uint64_t made = (uint64_t{a.ftCreationTime.dwHighDateTime} << 32) | a.ftCreationTime.dwLowDateTime;
    return made + 20'000'000 >= start;
  }
  std::optional<std::set<std::filesystem::path>> files_;
  uint64_t start_;
  std::string base_;
  std::vector<HKEY> overrides_;
};

inline FILE* command_open(const std::string& command) { return _popen(command.c_str(), "r"); }
inline int command_status(FILE* pipe) { return _pclose(pipe); }

using Child = HANDLE;
inline Child start_child(const std::string& exe, const std::vector<std::string>& args) {
  std::string command = "\"" + exe + ".exe\"";
  for (const auto& a : args) command += " \"" + a + "\"";
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION info{};
  if (!::CreateProcessA(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &info))
    return nullptr;
  ::CloseHandle(info.hThread);
  return info.hProcess;
}
inline std::string program_file(const std::string& name) { return name + ".exe"; }
inline int run_child(const std::string& exe, const std::vector<std::string>& args) {
  Child child = start_child(exe, args);
  if (!child) return -1;
  DWORD code = 0;
  const bool ended = ::WaitForSingleObject(child, INFINITE) == WAIT_OBJECT_0 && ::GetExitCodeProcess(child, &code);
  ::CloseHandle(child);
  return ended ? static_cast<int>(code) : -1;
}
inline long own_process_id() { return static_cast<long>(::GetCurrentProcessId()); }
inline long running_process_id() { return own_process_id(); }
inline long ended_process_id() {
  char command[] = "cmd.exe /c exit 0";
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION info{};
  if (!::CreateProcessA(nullptr, command, nullptr, nullptr, FALSE, CREATE_NO_WINDOW, nullptr, nullptr, &startup, &info))
    return -1;
  ::WaitForSingleObject(info.hProcess, INFINITE);
  const long id = static_cast<long>(info.dwProcessId);
  ::CloseHandle(info.hThread);
  ::CloseHandle(info.hProcess);
  return id;
}
inline std::optional<bool> child_ended(Child& child) {
  if (!child || ::WaitForSingleObject(child, 0) != WAIT_OBJECT_0) return std::nullopt;
  DWORD code = 1;
  ::GetExitCodeProcess(child, &code);
  ::CloseHandle(child);
  child = nullptr;
  return code == 0;
}
inline bool child_running(Child child) { return child != nullptr; }

}  // namespace test_host
