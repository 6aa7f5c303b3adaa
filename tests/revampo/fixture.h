#pragma once
// A throw-away simulated machine per test, and in-process headless runs whose transcript
// the test reads back.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include <forms/forms.h>
#include <nlohmann/json.hpp>
#include <platform/fs.h>
#include <platform/machine.h>

class MachineRevampo : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/quelvo-rv-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    root_ = tmpl;
    setenv("QUELVO_MACHINE", (root_ / "machine").c_str(), 1);
    setenv("QUELVO_UI", "headless", 1);
    setenv("QUELVO_TRANSCRIPT", (root_ / "transcript.jsonl").c_str(), 1);
    unsetenv("QUELVO_SCRIPT");
    unsetenv("QUELVO_DATE");
    unsetenv("QUELVO_CMDLINE");
    std::filesystem::create_directories(root_ / "machine");
    std::ofstream(root_ / "machine" / "machine.ini", std::ios::binary)
        << "[system]\r\nplatform=nt\r\nversion=5.1\r\nwindows=C:\\WINDOWS\r\nsystem=C:\\WINDOWS\\system32\r\n"
           "systemdrive=C:\r\nadmin=1\r\n[drives]\r\nC=3\r\nN=4\r\n";
    platform::machine_reload();
    std::filesystem::create_directories(host("C:\\WINDOWS"));
  }
  void TearDown() override {
    platform::machine_reload();
    std::error_code ec;
    std::filesystem::remove_all(root_, ec);
  }

  // Host path of a Windows path of the machine (folders created on the way).
  std::filesystem::path host(const std::string& windows_path) {
    std::string rest = windows_path.substr(3);
    std::filesystem::path p = root_ / "machine" / "drives" / std::string(1, static_cast<char>(std::tolower(windows_path[0])));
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
  void write(const std::string& windows_path, const std::string& text) {
    const auto p = host(windows_path);
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << text;
  }
  static std::string read_host(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  std::string read(const std::string& windows_path) { return read_host(host(windows_path)); }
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
    std::ofstream(root_ / "script.txt", std::ios::binary) << text;
    setenv("QUELVO_SCRIPT", (root_ / "script.txt").c_str(), 1);
  }

  // Runs a program in this process as if started with `command` after its own path
  // (QUELVO_CMDLINE holds the whole command text, program first).
  int run(const std::string& command, std::function<void()> start) {
    std::filesystem::remove(root_ / "transcript.jsonl");
    setenv("QUELVO_CMDLINE", ("C:\\TAVELO\\Revampo.exe " + command).c_str(), 1);
    char name[] = "program";
    char* argv[] = {name, nullptr};
    const int code = forms::Run(1, argv, std::move(start));
    unsetenv("QUELVO_SCRIPT");
    return code;
  }

  std::vector<nlohmann::json> transcript() {
    std::vector<nlohmann::json> out;
    std::istringstream in(read_host(root_ / "transcript.jsonl"));
    std::string line;
    while (std::getline(in, line))
      if (!line.empty()) out.push_back(nlohmann::json::parse(line));
    return out;
  }
  // The transcript's events of one kind.
  std::vector<nlohmann::json> events(const std::string& kind) {
    std::vector<nlohmann::json> out;
    for (auto& e : transcript())
      if (e["event"] == kind) out.push_back(e);
    return out;
  }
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

  std::filesystem::path root_;
};
