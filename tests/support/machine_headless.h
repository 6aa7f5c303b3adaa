#pragma once
// A throw-away simulated machine per test, and in-process headless runs whose transcript
// the test reads back.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <forms/forms.h>
#include <nlohmann/json.hpp>
#include <platform/fs.h>
#include <platform/machine.h>

#include "machine_fixture.h"
#include "machine_ini.h"
#include "transcript.h"

class MachineHeadless : public MachineTest {
 protected:
  void SetUp() override {
    MachineTest::SetUp();
    env().set("QUELVO_UI", "headless");
    env().set("QUELVO_TRANSCRIPT", transcript_path().string());
    env().unset("QUELVO_SCRIPT");
    env().unset("QUELVO_CMDLINE");
    use_machine_ini(MachineIni::Xp().admin(true).drive('N', 4).text());
    std::filesystem::create_directories(host("C:\\WINDOWS"));
  }

  // Host path of a Windows path of the machine (folders created on the way).
  std::filesystem::path host(const std::string& windows_path) {
    std::string rest = windows_path.substr(3);
    std::filesystem::path p = root_ / "drives" / std::string(1, static_cast<char>(std::tolower(windows_path[0])));
    std::string part;
    for (char c : rest + "\\") {
      if (c == '\\') {
        if (!part.empty()) p /= part;
        part.clear();
      } else {
        part += c;
      }
    }
    return p;
  }
  void write(const std::string& windows_path, const std::string& text) { write_file(host(windows_path), text); }
  static std::string read_host(const std::filesystem::path& p) { return read_file(p); }
  std::string read(const std::string& windows_path) { return read_file(host(windows_path)); }
  bool exists(const std::string& windows_path) {
    std::error_code ec;
    return std::filesystem::exists(std::filesystem::symlink_status(host(windows_path), ec));
  }
  // File times as 100 ns counts: a base and a later one.
  static constexpr uint64_t kT0 = 132000000000000000ull;
  static constexpr uint64_t kHour = 36000000000ull;
  void stamp(const std::string& windows_path, uint64_t filetime) {
    ASSERT_TRUE(platform::set_write_time(windows_path, filetime)) << windows_path;
  }

  void script(const std::string& text) {
    write_file(folder() / "script.txt", text);
    env().set("QUELVO_SCRIPT", (folder() / "script.txt").string());
  }

  // Runs a program in this process as if started with `command` after its own path
  // (QUELVO_CMDLINE holds the whole command text, program first).
  int run(const std::string& command, std::function<void()> start) {
    std::filesystem::remove(transcript_path());
    env().set("QUELVO_CMDLINE", "C:\\TAVELO\\Revampo.exe " + command);
    char name[] = "program";
    char* argv[] = {name, nullptr};
    const int code = forms::Run(1, argv, std::move(start));
    env().unset("QUELVO_SCRIPT");
    return code;
  }

  // The transcript the runs write, beside the machine.
  std::filesystem::path transcript_path() const { return folder() / "transcript.jsonl"; }
  std::vector<nlohmann::json> transcript() { return transcript_events(transcript_path()); }
  // The transcript's events of one kind.
  std::vector<nlohmann::json> events(const std::string& kind) { return transcript_events(transcript_path(), kind); }
  // The kinds of the transcript's events in order, e.g. "show beep sleep beep start end".
  std::string sequence() {
    std::string s;
    for (auto& e : transcript()) {
      const std::string k = e["event"];
      if (k == "dump") continue;
      s += (s.empty() ? "" : " ") + k;
    }
    return s;
  }
};
