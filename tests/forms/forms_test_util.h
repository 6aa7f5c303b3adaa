#pragma once
// A temporary machine, script and transcript for runs of the demonstration window.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/machine.h"

namespace formstest {

class Scratch {
 public:
  Scratch() {
    std::string pattern = (std::filesystem::temp_directory_path() / "formsXXXXXX").string();
    dir_ = mkdtemp(pattern.data());
    setenv("QUELVO_MACHINE", (dir_ / "machine").c_str(), 1);
    setenv("QUELVO_UI", "headless", 1);
    platform::machine_reload();
  }
  ~Scratch() {
    unsetenv("QUELVO_SCRIPT");
    unsetenv("QUELVO_TRANSCRIPT");
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  const std::filesystem::path& dir() const { return dir_; }
  std::filesystem::path script() const { return dir_ / "script.txt"; }
  std::filesystem::path transcript() const { return dir_ / "transcript.jsonl"; }

  // Writes the script and points the run at it and at a fresh transcript.
  void use_script(const std::string& text) const {
    std::ofstream(script(), std::ios::binary | std::ios::trunc) << text;
    std::filesystem::remove(transcript());
    setenv("QUELVO_SCRIPT", script().c_str(), 1);
    setenv("QUELVO_TRANSCRIPT", transcript().c_str(), 1);
  }

  std::vector<nlohmann::json> events() const {
    std::vector<nlohmann::json> out;
    std::ifstream in(transcript(), std::ios::binary);
    std::string line;
    while (std::getline(in, line)) out.push_back(nlohmann::json::parse(line));
    return out;
  }

  // The events of one kind, in order.
  std::vector<nlohmann::json> events(const std::string& kind) const {
    std::vector<nlohmann::json> out;
    for (auto& e : events())
      if (e["event"] == kind) out.push_back(e);
    return out;
  }

 private:
  std::filesystem::path dir_;
};

inline std::string slurp(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

}  // namespace formstest
