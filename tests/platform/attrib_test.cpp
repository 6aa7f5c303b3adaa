// The attrib tool against a test machine: what it sets, the platform reads, and back.
#include "machine_fixture.h"
#include "scripted_run.h"
#include "platform/fs.h"

using namespace platform;

namespace {

// The attrib command run as a user runs it on the machine.
ToolRun attrib(const ThrowAwayMachine& machine, const std::vector<std::string>& args) {
  test_host::ProgramRun run;
  run.program = std::string(QUELVO_BIN_DIR) + "/attrib";
  run.args = args;
  return run_tool(machine, run);
}

}  // namespace

TEST_F(MachineTest, AttribSetsWhatThePlatformReadsAndShowsItInColumns) {
  write(drive('C') / "boot.ini", "[boot loader]");
  EXPECT_EQ(attrib(*machine_, {"+R", "+H", "+S", "c:\\BOOT.INI"}).code, 0);
  EXPECT_EQ(get_attributes("C:\\boot.ini"), kAttrArchive | kAttrReadOnly | kAttrHidden | kAttrSystem);
  EXPECT_EQ(attrib(*machine_, {"C:\\boot.ini"}).out, "A    SHR       C:\\boot.ini\n");

  ASSERT_TRUE(set_attributes("C:\\boot.ini", kAttrHidden));
  EXPECT_EQ(attrib(*machine_, {"C:\\boot.ini"}).out, "      H        C:\\boot.ini\n");
  EXPECT_EQ(attrib(*machine_, {"-H", "C:\\boot.ini"}).code, 0);
  EXPECT_EQ(get_attributes("C:\\boot.ini"), kAttrNormal);
}

TEST_F(MachineTest, AttribWildcardsAndSubfolders) {
  write(drive('C') / "t" / "a.tmp", "1");
  write(drive('C') / "t" / "b.txt", "1");
  write(drive('C') / "t" / "sub" / "c.tmp", "1");
  std::filesystem::create_directory_symlink(drive('C') / "t" / "sub", drive('C') / "t" / "link");
  EXPECT_EQ(attrib(*machine_, {"+R", "C:\\t\\*.tmp", "/S"}).code, 0);
  EXPECT_TRUE(get_attributes("C:\\t\\a.tmp") & kAttrReadOnly);
  EXPECT_TRUE(get_attributes("C:\\t\\sub\\c.tmp") & kAttrReadOnly);
  EXPECT_FALSE(get_attributes("C:\\t\\b.txt") & kAttrReadOnly);
  EXPECT_EQ(attrib(*machine_, {"C:\\t\\*.tmp", "/S"}).out, "A      R       C:\\t\\a.tmp\nA      R       C:\\t\\sub\\c.tmp\n");
  const ToolRun missing = attrib(*machine_, {"C:\\t\\*.zip"});
  EXPECT_EQ(missing.code, 1);
  EXPECT_EQ(missing.out, "Fichier introuvable - C:\\t\\*.zip\n");
}
