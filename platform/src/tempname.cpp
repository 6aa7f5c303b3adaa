// Names of the temporary files that become their target in one rename, on every host.
#include <cstdio>

#include "internal.h"

namespace platform::detail {

namespace {
constexpr std::string_view kTempPrefix = ".~qv";
}

std::string temp_name(uint32_t process, uint64_t random) {
  char hex[17];
  std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(random));
  return std::string(kTempPrefix) + std::to_string(process) + "-" + hex;
}

uint32_t temp_owner(std::string_view name) {
  if (name.substr(0, kTempPrefix.size()) != kTempPrefix) return 0;
  name.remove_prefix(kTempPrefix.size());
  const size_t dash = name.find('-');
  if (dash == 0 || dash == std::string_view::npos || name.size() - dash - 1 != 16) return 0;
  uint32_t process = 0;
  for (char c : name.substr(0, dash)) {
    if (c < '0' || c > '9' || process > 100000000) return 0;
    process = process * 10 + static_cast<uint32_t>(c - '0');
  }
  for (char c : name.substr(dash + 1))
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return 0;
  return process;
}

}  // namespace platform::detail
