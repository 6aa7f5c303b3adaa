// A new default machine is laid out as a used Windows XP PC; an existing one is left alone.
#include "machine_fixture.h"
#include "platform/fs.h"
#include "platform/registry.h"
#include "platform/text.h"

using namespace platform;

namespace {

constexpr const char* kShellFolders = "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";

std::string value_of(RegRoot root, const std::string& key, const std::string& name, uint32_t& type) {
  RegKey k;
  if (reg_open_key(root, key, kKeyRead, k) != 0) return "";
  std::string data;
  uint32_t size = 0;
  if (k.query_info(name, type, size) != 0 || k.query(name, type, data, size) != 0) return "";
  return reg_sz_text(data);
}

bool is_folder(const std::string& path) {
  const uint32_t a = get_attributes(path);
  return a != kInvalidAttributes && (a & kAttrDirectory);
}

}  // namespace

TEST_F(MachineTest, NewMachineHasTheFoldersOfAUsedXpPc) {
  struct Folder {
    RegRoot root;
    const char* value;  // under Shell Folders
    const char* path;
  };
  const Folder folders[] = {
      {RegRoot::CurrentUser, "AppData", "C:\\Documents and Settings\\Utilisateur\\Application Data"},
      {RegRoot::CurrentUser, "Cache", "C:\\Documents and Settings\\Utilisateur\\Local Settings\\Temporary Internet Files"},
      {RegRoot::CurrentUser, "Local Settings", "C:\\Documents and Settings\\Utilisateur\\Local Settings"},
      {RegRoot::CurrentUser, "Local AppData", "C:\\Documents and Settings\\Utilisateur\\Local Settings\\Application Data"},
      {RegRoot::CurrentUser, "Personal", "C:\\Documents and Settings\\Utilisateur\\Mes documents"},
      {RegRoot::CurrentUser, "Desktop", "C:\\Documents and Settings\\Utilisateur\\Bureau"},
      {RegRoot::LocalMachine, "Common AppData", "C:\\Documents and Settings\\All Users\\Application Data"},
  };
  for (const Folder& f : folders) {
    uint32_t type = 0;
    EXPECT_EQ(value_of(f.root, kShellFolders, f.value, type), f.path) << f.value;
    EXPECT_EQ(type, kRegSz) << f.value;
    EXPECT_TRUE(is_folder(f.path)) << f.path;
  }
  // The temporary folders, each named as the cleaner's folder rules know them.
  for (const char* temp : {"C:\\Documents and Settings\\Utilisateur\\Local Settings\\Temp", "C:\\WINDOWS\\Temp"}) {
    EXPECT_TRUE(is_folder(temp)) << temp;
    EXPECT_TRUE(ansi_upper(temp).ends_with("\\TEMP")) << temp;
  }
  uint32_t type = 0;
  EXPECT_EQ(value_of(RegRoot::CurrentUser, "Environment", "TEMP", type), "%USERPROFILE%\\Local Settings\\Temp");
  EXPECT_EQ(type, kRegExpandSz);
  EXPECT_EQ(value_of(RegRoot::LocalMachine, "SYSTEM\\CurrentControlSet\\Control\\Session Manager\\Environment", "TEMP",
                     type),
            "%SystemRoot%\\TEMP");
  // The Recycle Bin's folder, hidden and system as the shell makes it.
  const uint32_t recycler = get_attributes("C:\\RECYCLER");
  ASSERT_NE(recycler, kInvalidAttributes);
  EXPECT_EQ(recycler & (kAttrDirectory | kAttrHidden | kAttrSystem), kAttrDirectory | kAttrHidden | kAttrSystem);
}

TEST_F(MachineTest, AMachineIniWrittenBeforeFirstUseGetsNoLayout) {
  use_machine_ini("[system]\nwindows=C:\\WINDOWS\n[drives]\nC=3\n");
  EXPECT_TRUE(is_folder("C:\\WINDOWS"));
  EXPECT_FALSE(is_folder("C:\\Documents and Settings"));
  EXPECT_FALSE(is_folder("C:\\WINDOWS\\Temp"));
  RegKey k;
  EXPECT_NE(reg_open_key(RegRoot::CurrentUser, kShellFolders, kKeyRead, k), 0);
}

TEST_F(MachineTest, ALaterLoadOfANewMachineKeepsWhatTheUserChanged) {
  ASSERT_TRUE(is_folder("C:\\WINDOWS\\Temp"));
  ASSERT_TRUE(remove_directory("C:\\WINDOWS\\Temp"));
  machine_reload();
  EXPECT_FALSE(is_folder("C:\\WINDOWS\\Temp"));
}
