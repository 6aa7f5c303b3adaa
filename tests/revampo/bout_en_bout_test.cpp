// The whole update road with real processes: an old program finds its newer copy in the
// update directory, hands over to revampo and ends; revampo replaces it and starts it again.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <random>
#include <set>
#include <thread>

#include <platform/process.h>

#include "machine_headless.h"
#include "ketrolib.h"

namespace fs = std::filesystem;
using nlohmann::json;

class BoutEnBout : public MachineHeadless {
 protected:
  void install(const std::string& built, const std::string& windows_path) {
    const fs::path target = host(windows_path);
    fs::create_directories(target.parent_path());
    fs::copy_file(fs::path(QUELVO_BIN_DIR) / built, target, fs::copy_options::overwrite_existing);
    fs::permissions(target, fs::perms::owner_all, fs::perm_options::add);
  }
  // Waits until a message of the restarted program is in the transcript.
  bool wait_for_message(const std::string& start_of_text) {
    for (int i = 0; i < 600; ++i) {
      if (fs::exists(transcript_path()))
        for (const auto& e : transcript())
          if (e["event"] == "msgbox" && e["text"].get<std::string>().rfind(start_of_text, 0) == 0) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
  }
};

TEST_F(BoutEnBout, OldProgramIsReplacedAndRestarted) {
  install("revampo_sonde_v1", "C:\\app\\sonde.exe");
  install("revampo", "C:\\app\\Revampo.exe");
  install("revampo_sonde_v2", "N:\\maj\\sonde.exe");
  install("revampo", "N:\\maj\\Revampo.exe");
  stamp("C:\\app\\sonde.exe", kT0);
  stamp("N:\\maj\\sonde.exe", kT0 + kHour);
  ParamEcrit("RépertoireMiseAJour", Valeur("N:\\maj\\"), Valeur("Quelvo"), Valeur(true));

  ASSERT_TRUE(platform::start_process("\"C:\\app\\sonde.exe\" /AUTO"));
  ASSERT_TRUE(wait_for_message("sonde 1.0.2")) << read_host(transcript_path());
  // The new program may speak before revampo has written its own end: wait for both ends
  // (each process writes its starts before its end, so every start is in by then).
  for (int i = 0; i < 1200 && events("end").size() < 2; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
  ASSERT_EQ(events("end").size(), 2u) << sequence();

  // A start is written by the starting process once its child runs, so the child's first
  // events may come before it: each process's starts are compared, not their order.
  const std::string hand_over = "C:\\app\\Revampo.exe \"N:\\maj\\sonde.exe\" \"C:\\app\\sonde.exe\"";
  const std::string restart = "\"C:\\app\\sonde.exe\" ";
  std::multiset<std::pair<std::string, bool>> starts;
  for (const auto& e : events("start")) starts.emplace(e["command"], e["run"]);
  EXPECT_EQ(starts, (std::multiset<std::pair<std::string, bool>>{{hand_over, true}, {restart, true}}));
  // Three processes write the transcript: only revampo's own events keep their order. The
  // old program's start and end and the new one's message may fall anywhere among them.
  std::string seq;
  bool old_end_dropped = false;
  for (const auto& e : transcript()) {
    const std::string k = e["event"];
    // The old program's hand-over (its start and its own line) are the old program's.
    if (k == "dump" || k == "msgbox" || k == "handover" || (k == "start" && e["command"] == hand_over)) continue;
    if (k == "end" && !old_end_dropped) {
      old_end_dropped = true;  // the two ends look alike: either order leaves revampo's last
      continue;
    }
    seq += (seq.empty() ? "" : " ") + k;
  }
  EXPECT_EQ(seq, "show beep sleep beep replace start end") << sequence();
  for (const auto& e : events("msgbox"))
    EXPECT_EQ(e["text"].get<std::string>().rfind("sonde 1.0.1", 0), std::string::npos) << "the old one went on";

  // The journal gets each start once, written by the process that started it: the same
  // race, so the lines are compared as a set.
  std::multiset<std::string> journal;
  std::istringstream in(read_host(root_ / "journal.log"));
  std::vector<json> remise;  // the hand-over to the installer and what became of the replacement
  for (std::string line; std::getline(in, line);) {
    const json e = json::parse(line);
    if (e["event"] == "start")
      journal.insert(e["command"]);
    else
      remise.push_back(e);
  }
  EXPECT_EQ(journal, (std::multiset<std::string>{"\"C:\\app\\sonde.exe\" /AUTO", hand_over, restart}));
  // Two processes write these: the installer may be done before the old program has said it handed over.
  std::sort(remise.begin(), remise.end(), [](const json& a, const json& b) { return a["event"] < b["event"]; });
  EXPECT_EQ(remise, (std::vector<json>{{{"event", "handover"}, {"command", hand_over}, {"started", true}},
                                       {{"event", "replace"},
                                        {"source", "N:\\maj\\sonde.exe"},
                                        {"target", "C:\\app\\sonde.exe"},
                                        {"result", "replaced"}}}));

  EXPECT_EQ(read("C:\\app\\sonde.exe"), read("N:\\maj\\sonde.exe"));
  EXPECT_EQ(platform::get_write_time("C:\\app\\sonde.exe"), kT0 + kHour);
  EXPECT_FALSE(exists("C:\\app\\sonde.exe.new"));
}

// revampo killed at any moment of a replacement: the program is always there, old or new,
// and the next replacement sweeps the stage a killed run left behind.
TEST_F(BoutEnBout, AKilledReplacementNeverLeavesNoProgram) {
  install("revampo", "C:\\app\\Revampo.exe");
  // A child of our own rather than run_program: the loop kills it at a random moment.
  auto start_revampo = [&] {
    const std::string program = host("C:\\app\\Revampo.exe").string();
    const pid_t child = fork();
    if (child == 0) {
      setenv("QUELVO_CMDLINE", "C:\\app\\Revampo.exe \"C:\\import\\prog.exe\" \"C:\\app\\prog.exe\"", 1);
      execl(program.c_str(), program.c_str(), nullptr);
      _exit(127);
    }
    return child;
  };
  const std::string old_text(200000, 'o'), new_text(300000, 'n');
  std::mt19937 random(1215);
  std::uniform_int_distribution<int> delay(0, 60000);
  constexpr int kTrials = 40;
  int losses = 0, replaced = 0;
  for (int trial = 0; trial < kTrials; ++trial) {
    write("C:\\app\\prog.exe", old_text);
    write("C:\\import\\prog.exe", new_text);
    stamp("C:\\app\\prog.exe", kT0);
    stamp("C:\\import\\prog.exe", kT0 + kHour);
    const pid_t child = start_revampo();
    ASSERT_GT(child, 0);
    usleep(static_cast<useconds_t>(delay(random)));
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    const std::string now = exists("C:\\app\\prog.exe") ? read("C:\\app\\prog.exe") : "";
    if (now == new_text) ++replaced;
    if (now != old_text && now != new_text) {
      ++losses;
      ADD_FAILURE() << "trial " << trial << ": " << now.size() << " bytes";
    }
  }
  std::printf("replacement crash loop: %d trials, %d replaced, %d losses\n", kTrials, replaced, losses);
  // A run that completes leaves the folder with its program and nothing else.
  write("C:\\import\\prog.exe", new_text + "!");
  stamp("C:\\import\\prog.exe", kT0 + 2 * kHour);
  const pid_t last = start_revampo();
  ASSERT_GT(last, 0);
  int status = 0;
  waitpid(last, &status, 0);
  EXPECT_EQ(read("C:\\app\\prog.exe"), new_text + "!");
  std::set<std::string> names;
  for (auto& e : fs::directory_iterator(host("C:\\app"))) names.insert(e.path().filename().string());
  EXPECT_EQ(names, (std::set<std::string>{"Revampo.exe", "prog.exe"}));
}
