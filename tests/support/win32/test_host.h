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
#include <utility>
#include <vector>

#include "program_run.h"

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

namespace run_detail {

inline std::wstring wide(const std::string& utf8) {
  std::wstring out(utf8.size(), L'\0');
  out.resize(::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), out.data(),
                                   static_cast<int>(out.size())));
  return out;
}

// The roots as the system has them, whatever RegOverridePredefKey gave this process.
inline HKEY real_root(bool machine) {
  using NtOpenKeyFn = LONG(WINAPI*)(HANDLE*, ACCESS_MASK, void*);
  using RtlOpenCurrentUserFn = LONG(WINAPI*)(ACCESS_MASK, HANDLE*);
  const HMODULE ntdll = ::GetModuleHandleW(L"ntdll.dll");
  HANDLE key = nullptr;
  if (!machine) {
    auto open_user = reinterpret_cast<RtlOpenCurrentUserFn>(
        reinterpret_cast<void*>(::GetProcAddress(ntdll, "RtlOpenCurrentUser")));
    if (!open_user || open_user(KEY_ALL_ACCESS, &key) != 0) throw std::runtime_error("no registry of the user");
    return static_cast<HKEY>(key);
  }
  struct {
    USHORT length, maximum;
    PWSTR buffer;
  } name{};
  wchar_t text[] = L"\\Registry\\Machine";
  name.buffer = text;
  name.length = static_cast<USHORT>(wcslen(text) * sizeof(wchar_t));
  name.maximum = name.length + sizeof(wchar_t);
  struct {
    ULONG length;
    HANDLE root;
    void* name;
    ULONG attributes;
    void* security;
    void* quality;
  } attributes{sizeof attributes, nullptr, &name, 0x40 /* OBJ_CASE_INSENSITIVE */, nullptr, nullptr};
  auto open_key = reinterpret_cast<NtOpenKeyFn>(reinterpret_cast<void*>(::GetProcAddress(ntdll, "NtOpenKey")));
  if (!open_key || open_key(&key, KEY_ALL_ACCESS, &attributes) != 0) throw std::runtime_error("no registry of the machine");
  return static_cast<HKEY>(key);
}

// Replaces to\Software\Quelvo with a copy of from\Software\Quelvo (none when from has none).
inline void copy_quelvo_keys(HKEY from, HKEY to) {
  ::RegDeleteTreeW(to, L"Software\\Quelvo");
  ::RegDeleteKeyW(to, L"Software\\Quelvo");
  HKEY source = nullptr;
  if (::RegOpenKeyExW(from, L"Software\\Quelvo", 0, KEY_READ, &source) != ERROR_SUCCESS) return;
  HKEY target = nullptr;
  if (::RegCreateKeyExW(to, L"Software\\Quelvo", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &target, nullptr) ==
      ERROR_SUCCESS) {
    ::RegCopyTreeW(source, nullptr, target);
    ::RegCloseKey(target);
  }
  ::RegCloseKey(source);
}

// For as long as it lives, the real roots hold the test's Software\Quelvo; at the end the test's
// roots get what the child made of it, and the real ones their first state.
class LentRegistry {
 public:
  LentRegistry() {
    static std::mt19937_64 draw{std::random_device{}()};
    const std::wstring saved = L"Software\\QuelvoTests\\saved-" + std::to_wstring(draw());
    for (int i = 0; i < 2; ++i) real_[i] = real_root(i == 0);
    for (int i = 0; i < 2; ++i) {
      if (::RegCreateKeyExW(real_[1], (saved + (i == 0 ? L"\\LM" : L"\\CU")).c_str(), 0, nullptr, 0, KEY_ALL_ACCESS,
                            nullptr, &saved_[i], nullptr) != ERROR_SUCCESS)
        throw std::runtime_error("no room to keep the registry");
      copy_quelvo_keys(real_[i], saved_[i]);
      copy_quelvo_keys(test_[i], real_[i]);
    }
    saved_name_ = saved;
  }
  ~LentRegistry() {
    for (int i = 0; i < 2; ++i) {
      copy_quelvo_keys(real_[i], test_[i]);
      copy_quelvo_keys(saved_[i], real_[i]);
      ::RegCloseKey(saved_[i]);
    }
    ::RegDeleteTreeW(real_[1], saved_name_.c_str());
    ::RegDeleteKeyW(real_[1], saved_name_.c_str());
    for (HKEY k : real_) ::RegCloseKey(k);
  }
  LentRegistry(const LentRegistry&) = delete;
  LentRegistry& operator=(const LentRegistry&) = delete;

 private:
  HKEY test_[2] = {HKEY_LOCAL_MACHINE, HKEY_CURRENT_USER};
  HKEY real_[2] = {};
  HKEY saved_[2] = {};
  std::wstring saved_name_;
};

}  // namespace run_detail

// A program of the build run to its end: the command text is the one CreateProcess passes, the
// environment a private block. The registry is the real one for the child, so the test's own
// Software\Quelvo (of both roots) is lent to it for the run and what the child left there comes
// back into the test's registry; the real keys get their first state back. The exit code, or -1
// when the program did not end in time (it is then ended).
inline int run_program(const ProgramRun& run) {
  const std::wstring exe = std::filesystem::absolute(run.program).wstring() + L".exe";
  std::wstring command = run.command ? run_detail::wide(*run.command) : L"\"" + exe + L"\"";
  for (const auto& a : run.args) command += L" \"" + run_detail::wide(a) + L"\"";
  // The test's environment less the names it replaces, then those.
  std::wstring block;
  wchar_t* own = ::GetEnvironmentStringsW();
  for (const wchar_t* e = own; *e; e += wcslen(e) + 1) {
    const std::wstring entry = e;
    bool replaced = false;
    for (const auto& [name, value] : run.env) {
      const std::wstring prefix = run_detail::wide(name) + L"=";
      replaced |= entry.size() >= prefix.size() &&
                  ::CompareStringOrdinal(entry.c_str(), static_cast<int>(prefix.size()), prefix.c_str(),
                                         static_cast<int>(prefix.size()), TRUE) == CSTR_EQUAL;
    }
    if (!replaced) block += entry + L'\0';
  }
  ::FreeEnvironmentStringsW(own);
  for (const auto& [name, value] : run.env) block += run_detail::wide(name + "=" + value) + L'\0';
  block += L'\0';

  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  HANDLE out = INVALID_HANDLE_VALUE, err = INVALID_HANDLE_VALUE, in = INVALID_HANDLE_VALUE;
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  if (!run.output.empty()) {
    out = ::CreateFileW(run.output.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherit, CREATE_ALWAYS,
                        FILE_ATTRIBUTE_NORMAL, nullptr);
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdOutput = startup.hStdError = out;
  }
  if (!run.errors.empty()) {
    err = ::CreateFileW(run.errors.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherit, CREATE_ALWAYS,
                        FILE_ATTRIBUTE_NORMAL, nullptr);
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdError = err;
  }
  if (!run.input.empty()) {
    in = ::CreateFileW(run.input.c_str(), GENERIC_READ, FILE_SHARE_READ, &inherit, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                       nullptr);
    if (in != INVALID_HANDLE_VALUE) {
      startup.dwFlags = STARTF_USESTDHANDLES;
      startup.hStdInput = in;
    }
  }
  run_detail::LentRegistry lent;
  PROCESS_INFORMATION info{};
  const BOOL started =
      ::CreateProcessW(exe.c_str(), command.data(), nullptr, nullptr,
                       out != INVALID_HANDLE_VALUE || err != INVALID_HANDLE_VALUE || in != INVALID_HANDLE_VALUE,
                       CREATE_UNICODE_ENVIRONMENT,
                       block.data(), nullptr, &startup, &info);
  if (out != INVALID_HANDLE_VALUE) ::CloseHandle(out);
  if (err != INVALID_HANDLE_VALUE) ::CloseHandle(err);
  if (in != INVALID_HANDLE_VALUE) ::CloseHandle(in);
  if (!started) return -1;
  ::CloseHandle(info.hThread);
  DWORD code = static_cast<DWORD>(-1);
  if (::WaitForSingleObject(info.hProcess, static_cast<DWORD>(run.timeout_s) * 1000) == WAIT_OBJECT_0)
    ::GetExitCodeProcess(info.hProcess, &code);
  else {
    ::TerminateProcess(info.hProcess, code);
    ::WaitForSingleObject(info.hProcess, INFINITE);
  }
  ::CloseHandle(info.hProcess);
  return static_cast<int>(code);
}

}  // namespace test_host
