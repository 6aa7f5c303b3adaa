// The attrib tool against a test machine: what it sets, the platform reads, and back.
#include "machine_fixture.h"
#include "platform/fs.h"

using namespace platform;

namespace {

CommandRun attrib(const std::string& args) { return run_command(std::string(QUELVO_BIN_DIR) + "/attrib " + args); }

}  // namespace

TEST_F(MachineTest, AttribSetsWhatThePlatformReadsAndShowsItInColumns) {
  write(drive('C') / "boot.ini", "[boot loader]");
  EXPECT_EQ(attrib("+R +H +S 'c:\\BOOT.INI'").status, 0);
  EXPECT_EQ(get_attributes("C:\\boot.ini"), kAttrArchive | kAttrReadOnly | kAttrHidden | kAttrSystem);
  EXPECT_EQ(attrib("'C:\\boot.ini'").out, "A    SHR       C:\\boot.ini\n");

  ASSERT_TRUE(set_attributes("C:\\boot.ini", kAttrHidden));
  EXPECT_EQ(attrib("'C:\\boot.ini'").out, "      H        C:\\boot.ini\n");
  EXPECT_EQ(attrib("-H 'C:\\boot.ini'").status, 0);
  EXPECT_EQ(get_attributes("C:\\boot.ini"), kAttrNormal);
}

TEST_F(MachineTest, AttribWildcardsAndSubfolders) {
  write(drive('C') / "t" / "a.tmp", "1");
  write(drive('C') / "t" / "b.txt", "1");
  write(drive('C') / "t" / "sub" / "c.tmp", "1");
  std::filesystem::create_directory_symlink(drive('C') / "t" / "sub", drive('C') / "t" / "link");
  EXPECT_EQ(attrib("+R 'C:\\t\\*.tmp' /S").status, 0);
  EXPECT_TRUE(get_attributes("C:\\t\\a.tmp") & kAttrReadOnly);
  EXPECT_TRUE(get_attributes("C:\\t\\sub\\c.tmp") & kAttrReadOnly);
  EXPECT_FALSE(get_attributes("C:\\t\\b.txt") & kAttrReadOnly);
  EXPECT_EQ(attrib("'C:\\t\\*.tmp' /S").out, "A      R       C:\\t\\a.tmp\nA      R       C:\\t\\sub\\c.tmp\n");
  const CommandRun missing = attrib("'C:\\t\\*.zip'");
  EXPECT_EQ(missing.status, 1);
  EXPECT_EQ(missing.out, "Fichier introuvable - C:\\t\\*.zip\n");
}
