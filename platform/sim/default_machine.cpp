// The layout of a Windows XP PC in use: one user's profile under Documents and Settings,
// the shared profile, the Windows Temp folder, the Recycle Bin, and the registry values
// through which programs find them.
#include "default_machine.h"

#include <string>
#include <utility>
#include <vector>

#include "platform/fs.h"
#include "platform/machine.h"
#include "platform/registry.h"

namespace platform::detail {

namespace {

constexpr const char* kUser = "Utilisateur";
constexpr const char* kShellFolders = "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";

// What the layout could not make, one name each, for the machine's warnings.
using Missed = std::vector<std::string>;

void create_path(const std::string& path, Missed& missed) {
  if (!create_directories(path)) missed.push_back(path);
}

void set_values(RegRoot root, const std::string& key, uint32_t type,
                const std::vector<std::pair<std::string, std::string>>& values, Missed& missed) {
  RegKey k;
  if (reg_create_key(root, key, kKeyAllAccess0x3F, k) != 0) {
    missed.push_back(key);
    return;
  }
  for (const auto& [name, value] : values) {
    if (k.set(name, type, reg_sz_bytes(value)) != 0) missed.push_back(key + "\\" + name);
  }
}

}  // namespace

std::vector<std::string> create_default_layout() {
  Missed missed;
  const std::string drive = environment_variable("SystemDrive");
  const std::string profiles = drive + "\\Documents and Settings";
  const std::string user = profiles + "\\" + kUser;
  const std::string all = profiles + "\\All Users";
  const std::string local = user + "\\Local Settings";
  const std::string windows = windows_folder();

  const std::vector<std::pair<std::string, std::string>> user_folders = {
      {"AppData", user + "\\Application Data"},
      {"Cache", local + "\\Temporary Internet Files"},
      {"Cookies", user + "\\Cookies"},
      {"Desktop", user + "\\Bureau"},
      {"Favorites", user + "\\Favoris"},
      {"History", local + "\\Historique"},
      {"Local AppData", local + "\\Application Data"},
      {"Local Settings", local},
      {"Personal", user + "\\Mes documents"},
  };
  const std::vector<std::pair<std::string, std::string>> common_folders = {
      {"Common AppData", all + "\\Application Data"},
      {"Common Desktop", all + "\\Bureau"},
      {"Common Documents", all + "\\Documents"},
  };
  for (const auto& [name, path] : user_folders) create_path(path, missed);
  for (const auto& [name, path] : common_folders) create_path(path, missed);
  create_path(local + "\\Temp", missed);
  create_path(local + "\\Temporary Internet Files\\Content.IE5", missed);
  create_path(windows + "\\Temp", missed);
  create_path(drive + "\\Program Files", missed);
  // The Recycle Bin's folder as the shell makes it: hidden and system.
  const std::string recycler = drive + "\\RECYCLER";
  create_path(recycler, missed);
  if (!set_attributes(recycler, kAttrHidden | kAttrSystem)) missed.push_back(recycler);

  set_values(RegRoot::CurrentUser, kShellFolders, kRegSz, user_folders, missed);
  set_values(RegRoot::LocalMachine, kShellFolders, kRegSz, common_folders, missed);
  set_values(RegRoot::CurrentUser, "Environment", kRegExpandSz,
             {{"TEMP", "%USERPROFILE%\\Local Settings\\Temp"}, {"TMP", "%USERPROFILE%\\Local Settings\\Temp"}}, missed);
  set_values(RegRoot::LocalMachine, "SYSTEM\\CurrentControlSet\\Control\\Session Manager\\Environment", kRegExpandSz,
             {{"TEMP", "%SystemRoot%\\TEMP"}, {"TMP", "%SystemRoot%\\TEMP"}}, missed);
  set_values(RegRoot::LocalMachine, "SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\ProfileList", kRegExpandSz,
             {{"ProfilesDirectory", "%SystemDrive%\\Documents and Settings"}}, missed);
  return missed;
}

}  // namespace platform::detail
