// Profile files through the system's own GetPrivateProfileString/WritePrivateProfileString.
#include "platform/profile.h"

#include <vector>

#include "host.h"

namespace platform {

using win::ansi;

size_t get_private_profile_string(std::string_view section, std::string_view key, std::string_view def,
                                  std::string& out, size_t size, std::string_view file) {
  out.clear();
  if (size == 0) return 0;
  std::vector<char> buf(size);
  const DWORD n = ::GetPrivateProfileStringA(ansi(section).c_str(), ansi(key).c_str(), ansi(def).c_str(), buf.data(),
                                             static_cast<DWORD>(size), ansi(file).c_str());
  out = win::utf8(std::string_view(buf.data(), n));
  return n;
}

bool write_private_profile_string(std::string_view section, std::optional<std::string_view> key,
                                  std::optional<std::string_view> value, std::string_view file) {
  const std::string k = key ? ansi(*key) : std::string();
  const std::string v = value ? ansi(*value) : std::string();
  return ::WritePrivateProfileStringA(ansi(section).c_str(), key ? k.c_str() : nullptr, value ? v.c_str() : nullptr,
                                      ansi(file).c_str()) ||
         win::fail_last();
}

}  // namespace platform
