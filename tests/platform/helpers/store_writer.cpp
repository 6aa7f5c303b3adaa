// A child for multi-process tests: writes `count` keys named <prefix><n> into a
// profile file or into the registry of the machine named by QUELVO_MACHINE.
//   platform_store_writer profile <windows file> <prefix> <count>
//   platform_store_writer registry <HKLM|HKCU> <prefix> <count>
//   platform_store_writer bin <windows folder> <prefix> <count>   (files made there, then binned)
#include <cstdlib>
#include <fstream>
#include <string>

#include "platform/fs.h"
#include "platform/profile.h"
#include "platform/registry.h"

int main(int argc, char** argv) {
  if (argc != 5) return 2;
  const std::string kind = argv[1], target = argv[2], prefix = argv[3];
  const int count = std::atoi(argv[4]);
  for (int i = 0; i < count; ++i) {
    const std::string name = prefix + std::to_string(i);
    if (kind == "bin") {
      const std::string file = target + "\\" + name + ".tmp";
      const auto host = platform::resolve_path(file);
      if (!host) return 1;
      std::ofstream(*host, std::ios::binary) << "binned " << name;
      if (platform::shell_delete(file, true) != 0) return 1;
    } else if (kind == "profile") {
      if (!platform::write_private_profile_string("Partagé", name, "valeur " + name, target)) return 1;
    } else {
      platform::RegKey key;
      const auto root = target == "HKLM" ? platform::RegRoot::LocalMachine : platform::RegRoot::CurrentUser;
      if (platform::reg_create_key(root, "Software\\Quelvo\\Charge", platform::kKeyAllAccess0x3F, key) != 0) return 1;
      if (key.set(name, platform::kRegSz, platform::reg_sz_bytes("valeur " + name)) != 0) return 1;
    }
  }
  return 0;
}
