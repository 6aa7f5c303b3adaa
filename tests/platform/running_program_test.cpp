// The simulated machine keeps a running program's file as Windows does (Windows has this
// of its own, so the test is the simulated machine's only).
#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <thread>

#include "machine_fixture.h"
#include "platform/error.h"
#include "platform/fs.h"

namespace fs = std::filesystem;
using namespace platform;

// The file of a running program is not replaced, as Windows keeps it, until the program has
// ended: the update installer waits on exactly that before it starts the new copy.
TEST_F(MachineTest, ARunningProgramsFileIsReplacedOnlyOnceItHasEnded) {
  const fs::path programme = drive('C') / "prog.exe";
  fs::copy_file("/bin/sleep", programme);
  write(drive('C') / "neuf.exe", "nouvelle version");
  test_host::Child enfant = test_host::start_child(programme.string(), {"60"});
  ASSERT_TRUE(test_host::child_running(enfant));
  // Until the child runs the program itself, its image is still this test's.
  bool lance = false;
  for (int i = 0; i < 600 && !lance; ++i) {
    std::error_code ec;
    lance = fs::read_symlink("/proc/" + std::to_string(enfant) + "/exe", ec) == programme;
    if (!lance) std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  ASSERT_TRUE(lance);
  EXPECT_FALSE(move_file_replacing("C:\\neuf.exe", "C:\\prog.exe"));
  EXPECT_EQ(last_error(), kErrorSharingViolation);
  EXPECT_EQ(read(drive('C') / "neuf.exe"), "nouvelle version");
  ::kill(enfant, SIGKILL);
  ::waitpid(enfant, nullptr, 0);
  EXPECT_TRUE(move_file_replacing("C:\\neuf.exe", "C:\\prog.exe"));
  EXPECT_EQ(read(programme), "nouvelle version");
}
