#include "machine_fixture.h"
#include "platform/error.h"
#include "platform/fs.h"

namespace fs = std::filesystem;
using namespace platform;

TEST_F(MachineTest, ResolvesWithoutRegardToCaseAndKeepsCaseOfNewNames) {
  if (!test_host::kSimulatedMachine) GTEST_SKIP() << "on Windows a path is its own host path: the file system matches the case";
  write(drive('C') / "Tavelo" / "Import" / "Clean.INI", "x");
  EXPECT_EQ(resolve_path("c:\\TAVELO\\import\\clean.ini"), drive('C') / "Tavelo" / "Import" / "Clean.INI");
  EXPECT_EQ(resolve_path("C:/tavelo/IMPORT/New File.txt"), drive('C') / "Tavelo" / "Import" / "New File.txt");
  EXPECT_EQ(resolve_path("c:\\tavelo\\Nouveau\\Sous"), drive('C') / "Tavelo" / "Nouveau" / "Sous");
  EXPECT_EQ(resolve_path("C:"), drive('C'));
  // Accented letters fold the Windows-1252 way.
  write(drive('C') / "Été" / "a", "x");
  EXPECT_EQ(resolve_path("C:\\éTÉ\\A"), drive('C') / "Été" / "a");
}

TEST_F(MachineTest, DotDotNeverClimbsAboveTheDriveRoot) {
  write(drive('C') / "a" / "f.txt", "x");
  struct Case {
    const char* windows;
    fs::path expected;
  };
  const Case cases[] = {
      {"C:\\..\\..\\a\\f.txt", drive('C') / "a" / "f.txt"},
      {"C:\\a\\..\\..\\..\\machine.ini", drive('C') / "machine.ini"},
      {"c:\\tavelo\\Import\\..\\revampo.exe", drive('C') / "tavelo" / "revampo.exe"},
      {"C:\\a\\.\\f.txt", drive('C') / "a" / "f.txt"},
      {"C:\\a\\f.txt.  ", drive('C') / "a" / "f.txt"},
  };
  for (const auto& c : cases) EXPECT_EQ(resolve_path(c.windows), c.expected) << c.windows;
  EXPECT_EQ(get_attributes("C:\\..\\machine.ini"), kInvalidAttributes);
}

TEST_F(MachineTest, InvalidNamesAreNoHostPaths) {
  struct Case {
    const char* windows;
    uint32_t error;
    bool machine_only = false;  // a path Windows itself takes: any drive letter, any share
  };
  const Case cases[] = {
      {"C:\\a<b", kErrorInvalidName},  {"C:\\a>b", kErrorInvalidName},   {"C:\\a|b", kErrorInvalidName},
      {"C:\\a\"b", kErrorInvalidName}, {"C:\\a?b", kErrorInvalidName},   {"C:\\a*b", kErrorInvalidName},
      {"C:\\*\\b", kErrorInvalidName}, {"C:\\a:b", kErrorInvalidName},   {"1:\\a", kErrorInvalidName},
      {"Q:\\a", kErrorPathNotFound, true}, {"relative\\a", kErrorPathNotFound},
      {"\\\\server\\share\\a", kErrorBadPathname, true}, {"//server/share", kErrorBadPathname, true},
  };
  for (const auto& c : cases) {
    if (c.machine_only && !test_host::kSimulatedMachine) continue;
    set_last_error(0);
    EXPECT_FALSE(resolve_path(c.windows).has_value()) << c.windows;
    EXPECT_EQ(last_error(), c.error) << c.windows;
  }
}

TEST_F(MachineTest, HostRootDriveMapsTheHostsRoot) {
  if (!test_host::kSimulatedMachine) GTEST_SKIP() << "the drive of the host's root is the simulated machine's";
  EXPECT_EQ(host_root_drive(), 'Z');
  EXPECT_EQ(resolve_path("z:\\USR\\bin"), fs::path("/usr/bin"));
  EXPECT_EQ(windows_path_of("/usr/bin/env"), "Z:\\usr\\bin\\env");
  EXPECT_EQ(windows_path_of("/"), "Z:\\");
  EXPECT_EQ(windows_path_of(drive('C') / "Tavelo" / "x.exe"), "C:\\Tavelo\\x.exe");
  EXPECT_EQ(windows_path_of(drive('C')), "C:\\");
  for (const auto& d : logical_drives()) EXPECT_NE(d[0], 'Z');
  EXPECT_EQ(drive_type("Z:\\"), 3);
}

TEST_F(MachineTest, HostRootDriveAvoidsTakenLetters) {
  if (!test_host::kSimulatedMachine) GTEST_SKIP() << "the drive of the host's root is the simulated machine's";
  use_machine_ini("[drives]\nC=3\nZ=3\nY=5\n");
  EXPECT_EQ(host_root_drive(), 'X');
  EXPECT_EQ(windows_path_of(drive('Z') / "f"), "Z:\\f");
  EXPECT_EQ(windows_path_of("/etc"), "X:\\etc");
}

TEST_F(MachineTest, DriveFolderCanBeASymlink) {
  if (!test_host::kSimulatedMachine) GTEST_SKIP() << "drive folders are the simulated machine's";
  const fs::path elsewhere = root_ / "elsewhere";
  write(elsewhere / "Data" / "f.txt", "x");
  fs::create_directories(root_ / "drives");
  ASSERT_TRUE(test_host::make_link(elsewhere, root_ / "drives" / "d", true));
  use_machine_ini("[drives]\nC=3\nD=4\n");
  EXPECT_EQ(get_file_size("d:\\data\\F.TXT"), 1u);
  EXPECT_EQ(drive_type("D:\\"), 4);
  EXPECT_EQ(windows_path_of(elsewhere / "Data" / "f.txt"), "D:\\Data\\f.txt");
}
