#include "model/versionwindows.h"

#include <platform/machine.h>

namespace tavelo {

std::string VersionWindows(std::string* servicePack) {
  const platform::OsVersion os = platform::os_version();
  if (servicePack) *servicePack = os.service_pack;
  constexpr int kWindows9x = 1;
  constexpr int kWindowsNt = 2;
  if (os.platform_id == kWindows9x) {
    switch (os.minor) {
      case 0: return "95";
      case 10: return "98";
      case 90: return "Me";
      default: return "";
    }
  }
  if (os.platform_id == kWindowsNt) {
    switch (os.major) {
      case 3: return "NT 3.51";
      case 4: return "NT 4.0";
      case 5: return os.minor == 0 ? "2000" : os.minor == 1 ? "XP1" : "XP";
      case 6: return "VISTA";
      default: return "";
    }
  }
  return "";
}

}  // namespace tavelo
