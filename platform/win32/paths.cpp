// Windows paths on Windows: the host path is the path itself, in its normal form.
#include <filesystem>

#include "host.h"
#include "internal.h"
#include "platform/fs.h"

namespace fs = std::filesystem;

namespace platform {

namespace win {

std::optional<std::string> normal_path(std::string_view path, bool allow_wildcards) {
  uint32_t error = kErrorInvalidName;
  const auto wp = detail::parse_windows_path(path, allow_wildcards, &error);
  if (!wp) {
    set_last_error(error);
    return std::nullopt;
  }
  return detail::format_windows_path(*wp);
}

bool passes_link(const std::string& normal) {
  const auto wp = detail::parse_windows_path(normal, true, nullptr);
  if (!wp) return false;
  detail::WindowsPath prefix{wp->drive, wp->share, {}};
  for (const auto& c : wp->components) {
    prefix.components.push_back(c);
    const DWORD a = ::GetFileAttributesA(ansi(detail::format_windows_path(prefix)).c_str());
    if (a == INVALID_FILE_ATTRIBUTES) return false;  // nothing further exists to pass through
    if (a & FILE_ATTRIBUTE_REPARSE_POINT) return true;
  }
  return false;
}

}  // namespace win

std::optional<fs::path> resolve_path(std::string_view windows_path) {
  const auto p = win::normal_path(windows_path);
  if (!p) return std::nullopt;
  return fs::path(std::u8string(p->begin(), p->end()));
}

std::string windows_path_of(const fs::path& host_path) {
  const std::u8string s = host_path.lexically_normal().u8string();
  std::string out(s.begin(), s.end());
  for (char& c : out)
    if (c == '/') c = '\\';
  return out;
}

// Windows has no drive that stands for a foreign host's root; under Wine one drive (Z:) maps the
// Unix root, and a cleaner that walked it would clean the whole host.
char host_root_drive() {
  static const char letter = [] {
    using UnixNameFn = char*(CDECL*)(LPCWSTR);
    const auto unix_name = reinterpret_cast<UnixNameFn>(
        reinterpret_cast<void*>(::GetProcAddress(::GetModuleHandleW(L"kernel32.dll"), "wine_get_unix_file_name")));
    if (!unix_name) return '\0';
    for (wchar_t l = L'A'; l <= L'Z'; ++l) {
      const wchar_t root[] = {l, L':', L'\\', L'\0'};
      if (::GetDriveTypeW(root) == DRIVE_NO_ROOT_DIR) continue;
      char* name = unix_name(root);
      const bool host_root = name && std::string_view(name) == "/";
      if (name) ::HeapFree(::GetProcessHeap(), 0, name);
      if (host_root) return static_cast<char>(l);
    }
    return '\0';
  }();
  return letter;
}

}  // namespace platform
