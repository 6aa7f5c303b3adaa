// Files that become their target in one rename, on every host: what a crash left beside a
// target goes when that folder is next written, and nothing else does.
#include <gtest/gtest.h>

#include <filesystem>
#include <iterator>
#include <string>

#include "machine_fixture.h"
#include "platform/fs.h"

namespace fs = std::filesystem;

TEST_F(MachineTest, StagedFilesSweepWhatADeadProcessLeftAndNothingElse) {
  const long dead = test_host::ended_process_id();
  ASSERT_GT(dead, 0);
  const fs::path folder = drive('C') / "tavelo";
  const std::string left = ".~qv" + std::to_string(dead) + "-0123456789abcdef";
  const std::string ours = ".~qv" + std::to_string(test_host::own_process_id()) + "-0123456789abcdef";
  const std::string others[] = {ours, ".~qvmine", ".~qv12-0123", "report.~123"};
  write(folder / left, "x");
  for (const std::string& name : others) write(folder / name, "x");

  auto staged = platform::StagedFile::create("C:\\tavelo\\t.ini");
  ASSERT_TRUE(staged);
  ASSERT_TRUE(staged->write("[s]\r\nk=v\r\n"));
  ASSERT_TRUE(staged->keep());

  EXPECT_EQ(read(folder / "t.ini"), "[s]\r\nk=v\r\n");
  EXPECT_FALSE(fs::exists(folder / left));
  EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 5) << "the kept file and the four others, no temporary of this run";
  for (const std::string& name : others) EXPECT_TRUE(fs::exists(folder / name)) << name;
}
