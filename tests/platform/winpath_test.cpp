#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/fs.h"
#include "platform/winpath.h"
#include "test_host.h"

using platform::WinPath;

TEST(WinPath, TakesATextApartAsWindowsProgramsDo) {
  struct Case {
    const char* text;
    const char* parent;
    const char* name;
    const char* stem;
    const char* extension;
  } cases[] = {
      {"C:\\TEMP\\a.tmp", "C:\\TEMP", "a.tmp", "a", ".tmp"},
      {"C:a.tmp", "C:", "a.tmp", "a", ".tmp"},
      {"a.tmp", "", "a.tmp", "a", ".tmp"},
      {"C:\\a.tmp", "C:", "a.tmp", "a", ".tmp"},
      {"\\\\srv\\x\\f", "\\\\srv\\x", "f", "f", ""},
      {"C:\\x\\", "C:\\x", "", "", ""},
      {"C:\\x\\D:y", "C:\\x\\D:", "y", "y", ""},
      {"C:\\v1.2\\prog", "C:\\v1.2", "prog", "prog", ""},
      {"C:\\tavelo\\archive.tar.gz", "C:\\tavelo", "archive.tar.gz", "archive.tar", ".gz"},
      {"C:\\été\\Écu.txt", "C:\\été", "Écu.txt", "Écu", ".txt"},
      {"", "", "", "", ""},
  };
  for (const Case& c : cases) {
    const WinPath p(c.text);
    EXPECT_EQ(p.parent().text(), c.parent) << c.text;
    EXPECT_EQ(p.name(), c.name) << c.text;
    EXPECT_EQ(p.stem(), c.stem) << c.text;
    EXPECT_EQ(p.extension(), c.extension) << c.text;
  }
}

TEST(WinPath, SeparatorsAndJoins) {
  struct Case {
    const char* text;
    const char* with;
    const char* without;
    const char* joined;  // with "x.txt"
  } cases[] = {
      {"C:\\tavelo", "C:\\tavelo\\", "C:\\tavelo", "C:\\tavelo\\x.txt"},
      {"C:\\tavelo\\", "C:\\tavelo\\", "C:\\tavelo", "C:\\tavelo\\x.txt"},
      {"C:\\", "C:\\", "C:", "C:\\x.txt"},
      {"", "\\", "", "\\x.txt"},
      {"\\", "\\", "\\", "\\x.txt"},
  };
  for (const Case& c : cases) {
    const WinPath p(c.text);
    EXPECT_EQ(p.with_separator().text(), c.with) << c.text;
    EXPECT_EQ(p.without_separator().text(), c.without) << c.text;
    EXPECT_EQ(p.join("x.txt").text(), c.joined) << c.text;
    EXPECT_EQ(p.join("\\x.txt").text(), c.joined) << c.text;
  }
}

// Under Wine the drive that maps the Unix root (Z: in a new prefix) holds the host's own
// files, where the tests run from: the cleaner must never be offered it.
TEST(HostRoot, UnderWineIsTheDriveOfTheUnixRoot) {
  if (test_host::kSimulatedMachine) GTEST_SKIP() << "the simulated machine names its host drive in machine.ini";
  const std::string here = std::filesystem::current_path().string();
  if (here.rfind("Z:\\", 0) != 0) GTEST_SKIP() << "not run from Wine's Z: drive (on Windows itself: none)";
  EXPECT_EQ(platform::host_root_drive(), 'Z');
}
