// Network shares: machine.ini's [shares] maps \\server\share to a host folder, which then
// behaves as a remote drive without a letter. Two machines that map the same folder share
// what is written there.
#include <gtest/gtest.h>

#include "machine_fixture.h"
#include "platform/error.h"
#include "platform/fs.h"
#include "platform/profile.h"

namespace fs = std::filesystem;
using namespace platform;

namespace {

// A key of a profile file, or "" when absent.
std::string ProfileRead(std::string_view section, std::string_view key, std::string_view file) {
  std::string out;
  get_private_profile_string(section, key, "", out, 255, file);
  return out;
}

class Shares : public MachineTest {
 protected:
  void SetUp() override {
    MachineTest::SetUp();
    shared_ = folder() / "partage";
    fs::create_directories(shared_);
    Map("\\\\Serveur\\ClientsApps=" + shared_.string() + "\n");
  }
  void Map(const std::string& shares) { use_machine_ini("[system]\nplatform=nt\n[drives]\nC=3\n[shares]\n" + shares); }
  fs::path shared_;
};

TEST_F(Shares, AMappedShareIsReadAndWrittenLikeADrive) {
  const std::string import = "\\\\serveur\\CLIENTSAPPS\\Tavelo\\import";  // names without regard to case
  ASSERT_TRUE(create_directory("\\\\Serveur\\ClientsApps\\Tavelo"));
  ASSERT_TRUE(create_directory(import));
  EXPECT_TRUE(fs::is_directory(shared_ / "Tavelo" / "import"));
  write(drive('C') / "clean.exe", "programme");
  ASSERT_TRUE(copy_file("C:\\clean.exe", import + "\\clean.exe", false));
  EXPECT_EQ(read(shared_ / "Tavelo" / "import" / "clean.exe"), "programme");
  EXPECT_EQ(get_file_size(import + "\\CLEAN.EXE").value_or(0), 9u);
  EXPECT_EQ(resolve_path(import + "\\..\\..\\..\\x"), shared_ / "x");  // ".." stops at the share
  ASSERT_TRUE(write_private_profile_string("CLEAN", "version", "7", import + "\\clean.ini"));
  EXPECT_EQ(ProfileRead("clean", "VERSION", import + "\\clean.ini"), "7");

  FindData entry;
  FindHandle h = find_first(import + "\\*.exe");
  ASSERT_TRUE(h.valid());
  EXPECT_EQ(h.next(entry) ? entry.name : "", "clean.exe");

  // No Recycle Bin on a share: a deletion to the bin goes for good.
  EXPECT_EQ(shell_delete(import + "\\clean.exe", true), 0);
  EXPECT_FALSE(fs::exists(shared_ / "Tavelo" / "import" / "clean.exe"));
}

TEST_F(Shares, UnknownSharesAndMalformedNamesAreRefused) {
  for (const char* path : {"\\\\Autre\\ClientsApps\\a.txt", "\\\\Serveur\\Autre\\a.txt", "\\\\Serveur", "\\\\.\\C:\\a",
                           "\\\\?\\C:\\a", "\\\\Serveur\\Clients*Apps\\a"}) {
    set_last_error(0);
    EXPECT_FALSE(create_directory(path)) << path;
    EXPECT_EQ(last_error(), kErrorBadPathname) << path;
    EXPECT_FALSE(resolve_path(path).has_value()) << path;
  }
}

TEST_F(Shares, NothingPassesThroughALinkInAShare) {
  const fs::path outside = folder() / "dehors";
  fs::create_directories(outside);
  fs::create_directory_symlink(outside, shared_ / "lien");
  write(drive('C') / "a.txt", "a");
  EXPECT_FALSE(copy_file("C:\\a.txt", "\\\\Serveur\\ClientsApps\\lien\\a.txt", false));
  EXPECT_EQ(last_error(), kErrorAccessDenied);
  EXPECT_FALSE(fs::exists(outside / "a.txt"));
}

TEST_F(Shares, TwoMachinesMappingOneFolderSeeEachOthersFiles) {
  // A relative folder is taken from the machine's root; the second machine maps the first's.
  Map("\\\\Serveur\\Commun=commun\n");
  ASSERT_TRUE(write_private_profile_string("CLEAN", "version", "9", "\\\\Serveur\\Commun\\clean.ini"));
  const fs::path commun = root_ / "commun";
  EXPECT_TRUE(fs::exists(commun / "clean.ini"));

  ThrowAwayMachine autre;
  autre.use_machine_ini("[system]\nplatform=nt\n[drives]\nC=3\n[shares]\n\\\\Serveur\\Commun=" + commun.string() + "\n");
  EXPECT_EQ(ProfileRead("CLEAN", "version", "\\\\SERVEUR\\commun\\clean.ini"), "9");
}

}  // namespace
