#include "platform/machine.h"

#include "machine_fixture.h"
#include "platform/events.h"
#include "platform/fs.h"
#include "platform/net.h"

namespace fs = std::filesystem;
using namespace platform;

TEST_F(MachineTest, FirstUseWritesDefaultMachineIniWithCrLfAndFolders) {
  const std::string ini = read(machine_root() / "machine.ini");
  for (const char* line : {"[system]\r\n", "platform=nt\r\n", "version=5.1\r\n", "servicepack=Service Pack 2\r\n",
                           "windows=C:\\WINDOWS\r\n", "system=C:\\WINDOWS\\system32\r\n", "systemdrive=C:\r\n",
                           "cleanboot=0\r\n", "dpi=96\r\n", "connected=1\r\n", "admin=1\r\n", "[drives]\r\n",
                           "C=3\r\n", "[servers]\r\n"}) {
    EXPECT_NE(ini.find(line), std::string::npos) << line;
  }
  EXPECT_EQ(ini.find("\n\n"), std::string::npos);
  EXPECT_TRUE(fs::is_directory(drive('C') / "WINDOWS" / "system32"));
  EXPECT_EQ(windows_folder(), "C:\\WINDOWS");
  EXPECT_EQ(system_folder(), "C:\\WINDOWS\\system32");
  EXPECT_EQ(environment_variable("SystemDrive"), "C:");
  EXPECT_EQ(environment_variable("SYSTEMDRIVE"), "C:");
  EXPECT_TRUE(user_is_admin());
  EXPECT_TRUE(connected_state());
  EXPECT_EQ(clean_boot(), 0);
  EXPECT_EQ(screen_dpi(), 96);
  const OsVersion v = os_version();
  EXPECT_EQ(v.platform_id, 2);
  EXPECT_EQ(v.major, 5);
  EXPECT_EQ(v.minor, 1);
  EXPECT_EQ(v.build, 2600);
  EXPECT_EQ(v.service_pack, "Service Pack 2");
}

TEST_F(MachineTest, WithoutMachineVariableUsesXdgDataHome) {
  const fs::path xdg = folder() / "xdg";
  env().unset("QUELVO_MACHINE");
  env().set("XDG_DATA_HOME", xdg.string());
  machine_reload();
  EXPECT_EQ(machine_root(), xdg / "quelvo" / "machine");
  EXPECT_TRUE(fs::exists(xdg / "quelvo" / "machine" / "machine.ini"));
}

TEST_F(MachineTest, SettingsOfAWrittenMachineIni) {
  use_machine_ini(
      "[System]\n"
      "platform = 9x   ; the old family\n"
      "version=4.10\n"
      "servicepack=\n"
      "windows=D:\\Win\\\n"
      "systemdrive=D:\n"
      "cleanboot=2\n"
      "dpi=120\n"
      "connected=0\n"
      "admin=0\n"
      "[drives]\n"
      "c=3\n"
      "D=3\n"
      "[servers]\n"
      "download=ftp://127.0.0.1:2121\n");
  EXPECT_EQ(windows_folder(), "D:\\Win");
  EXPECT_EQ(system_folder(), "D:\\Win\\system32");
  EXPECT_TRUE(fs::is_directory(drive('D') / "Win" / "system32"));
  EXPECT_EQ(environment_variable("SystemDrive"), "D:");
  EXPECT_FALSE(user_is_admin());
  EXPECT_FALSE(connected_state());
  EXPECT_EQ(clean_boot(), 2);
  EXPECT_EQ(screen_dpi(), 120);
  const OsVersion v = os_version();
  EXPECT_EQ(v.platform_id, 1);
  EXPECT_EQ(v.major, 4);
  EXPECT_EQ(v.minor, 10);
  EXPECT_EQ(v.build, 2222);
  EXPECT_EQ(server_address("download"), "ftp://127.0.0.1:2121");
  EXPECT_EQ(server_address("HELP"), QUELVO_TEST_SERVER_HELP);
  EXPECT_EQ(machine_setting("system", "missing", "fb"), "fb");
}

// A test build keeps a download server beyond this machine (its downloads are refused) and
// says so once on standard error; pages and loopback servers pass in silence.
TEST_F(MachineTest, ATestBuildTellsOfServersBeyondThisMachine) {
  if (!loopback_only_build()) GTEST_SKIP() << "a release build fetches from anywhere";
  use_machine_ini(
      "[servers]\nrescue=ftp://ftp.example.org/outils\nproduct=ftp://[::1]:2121\nhelp=http://aide.example.org\n");
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(server_address("rescue"), "ftp://ftp.example.org/outils");
  EXPECT_EQ(server_address("RESCUE"), "ftp://ftp.example.org/outils");
  EXPECT_EQ(server_address("product"), "ftp://[::1]:2121");
  EXPECT_EQ(server_address("help"), "http://aide.example.org");
  const std::string said = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(said,
            "machine.ini: [servers] rescue=ftp://ftp.example.org/outils is not a loopback address; this test build "
            "(it trusts the public test key) transfers only to 127.0.0.0/8, [::1] and localhost, so its downloads "
            "are refused\n");
  EXPECT_FALSE(transfer_permitted(server_address("rescue") + "/tool1.exe"));
}

TEST_F(MachineTest, MachineIniInWindows1252ReadsAsUtf8) {
  use_machine_ini("[system]\nservicepack=Service Pack 3 \xe9t\xe9\n");
  EXPECT_EQ(os_version().service_pack, "Service Pack 3 été");
}

TEST_F(MachineTest, TodayFollowsQuelvoDate) {
  env().set("QUELVO_DATE", "2007-12-24");
  const Date d = today();
  EXPECT_EQ(d.year, 2007);
  EXPECT_EQ(d.month, 12);
  EXPECT_EQ(d.day, 24);
  const DateTime n = now();
  EXPECT_EQ(n.year, 2007);
  EXPECT_EQ(n.day, 24);
}

TEST_F(MachineTest, SleepGoesToTheObserverFirst) {
  uint32_t seen = 0;
  set_event_observer([&](const Event& e) {
    if (e.kind == Event::Kind::Sleep) seen = e.ms;
    return true;
  });
  sleep_ms(60000);  // would block a minute if the observer were ignored
  set_event_observer(nullptr);
  EXPECT_EQ(seen, 60000u);
}

TEST_F(MachineTest, ProgramIdentityInsideAndOutsideTheDrives) {
  write(drive('C') / "Tavelo" / "clean.exe", "x");
  set_program_identity(drive('C') / "Tavelo" / "clean.exe", 3, 1, 5);
  EXPECT_EQ(program_identity().windows_path, "C:\\Tavelo\\clean.exe");
  EXPECT_EQ(program_identity().revision, 5);
  set_program_identity("/usr/bin/env", 1, 0, 0);
  EXPECT_EQ(program_identity().windows_path, std::string(1, host_root_drive()) + ":\\usr\\bin\\env");
}
