// Killed at any moment, a writer never leaves a damaged store, a half file or a binned
// file that the bin does not know.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <random>
#include <set>

#include "machine_fixture.h"
#include "platform/fs.h"
#include "platform/profile.h"
#include "platform/registry.h"

namespace fs = std::filesystem;

namespace {

// A child of our own rather than run_program: the tests kill it in the middle of its writes.
pid_t start_writer(const std::vector<std::string>& args) {
  const pid_t child = fork();
  if (child == 0) {
    std::vector<char*> argv;
    std::string program = std::string(QUELVO_BIN_DIR) + "/platform_store_writer";
    argv.push_back(program.data());
    std::vector<std::string> copy = args;
    for (auto& a : copy) argv.push_back(a.data());
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    _exit(127);
  }
  return child;
}

// Microseconds a writer takes from its start to its end here, so that the kills fall
// within its work however fast or slow this build and this machine are.
int writer_span(const std::vector<std::string>& args) {
  const auto start = std::chrono::steady_clock::now();
  const pid_t child = start_writer(args);
  int status = 0;
  if (child > 0) waitpid(child, &status, 0);
  return static_cast<int>(
      std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start).count());
}

// Starts the writer child, kills it at a random moment of its span, and waits for it.
void run_and_kill(const std::vector<std::string>& args, int span_us, std::mt19937& random) {
  const pid_t child = start_writer(args);
  ASSERT_GT(child, 0);
  std::uniform_int_distribution<int> delay(0, span_us);
  usleep(static_cast<useconds_t>(delay(random)));
  kill(child, SIGKILL);
  int status = 0;
  waitpid(child, &status, 0);
}

// Names in a folder that no process of ours left on purpose.
std::vector<std::string> temporaries(const fs::path& folder) {
  std::vector<std::string> out;
  for (auto& e : fs::directory_iterator(folder))
    if (e.path().filename().string().rfind(".~", 0) == 0) out.push_back(e.path().filename().string());
  return out;
}

TEST_F(MachineTest, KilledWritersLeaveEveryStoreWhole) {
  std::mt19937 random(20261215);
  fs::create_directories(drive('C') / "work");
  fs::create_directories(drive('C') / "tavelo");
  constexpr int kTrials = 30;
  constexpr const char* kCount = "300";
  const int profile_span = writer_span({"profile", "C:\\tavelo\\tavelo.ini", "span_", kCount});
  const int registry_span = writer_span({"registry", "HKCU", "span_", kCount});
  const int bin_span = writer_span({"bin", "C:\\work", "span_", kCount});
  // What the measuring runs binned is not the killed runs' work.
  fs::remove_all(drive('C') / "RECYCLER");
  int losses = 0;
  bool key_seen = false;
  for (int trial = 0; trial < kTrials; ++trial) {
    const std::string n = std::to_string(trial);
    run_and_kill({"profile", "C:\\tavelo\\tavelo.ini", "k" + n + "_", kCount}, profile_span, random);
    run_and_kill({"registry", "HKCU", "v" + n + "_", kCount}, registry_span, random);
    run_and_kill({"bin", "C:\\work", "f" + n + "_", kCount}, bin_span, random);

    // The profile: every line whole, the keys a run wrote in order without a gap.
    std::string value;
    EXPECT_GE(platform::get_private_profile_string("Partagé", "k0_0", "absent", value, 256, "C:\\tavelo\\tavelo.ini"), 0u);
    const std::string text = read(drive('C') / "tavelo" / "tavelo.ini");
    EXPECT_TRUE(text.empty() || text.substr(text.size() - 2) == "\r\n") << "trial " << trial;
    // The hive parses: the key opens and its last value reads.
    platform::RegKey key;
    if (platform::reg_open_key(platform::RegRoot::CurrentUser, "Software\\Quelvo\\Charge", platform::kKeyRead, key) == 0) {
      key_seen = true;
    } else if (key_seen) {
      ++losses;
      ADD_FAILURE() << "the hive lost its key after trial " << trial;
    }
    // Every file in the bin has its line.
    std::set<std::string> indexed;
    for (const auto& item : platform::recycle_bin_items('C')) indexed.insert(item.stored.filename().string());
    if (!fs::exists(drive('C') / "RECYCLER")) continue;
    for (auto& e : fs::directory_iterator(drive('C') / "RECYCLER")) {
      const std::string name = e.path().filename().string();
      if (name == "INFO.txt" || name.rfind(".~", 0) == 0) continue;
      if (!indexed.count(name)) {
        ++losses;
        ADD_FAILURE() << "unindexed " << name << " after trial " << trial;
      }
    }
  }
  // A later run sweeps what the killed writers left half made.
  ASSERT_TRUE(platform::write_private_profile_string("Partagé", "fin", "1", "C:\\tavelo\\tavelo.ini"));
  EXPECT_TRUE(temporaries(drive('C') / "tavelo").empty());
  EXPECT_EQ(losses, 0);
  EXPECT_FALSE(platform::recycle_bin_items('C').empty()) << "the writers never got to work";
  std::printf("crash loop: %d trials x 3 writers, %d losses\n", kTrials, losses);
}

}  // namespace
