#pragma once
// A throw-away machine, script and transcript for runs of the demonstration window.
#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "machine_fixture.h"
#include "transcript.h"

namespace formstest {

class Scratch {
 public:
  Scratch() { machine_.env().set("QUELVO_UI", "headless"); }
  const std::filesystem::path& dir() const { return machine_.folder(); }
  std::filesystem::path script() const { return dir() / "script.txt"; }
  std::filesystem::path transcript() const { return dir() / "transcript.jsonl"; }
  // The run's variables, back to what they were when the scratch goes.
  ScopedEnvironment& env() { return machine_.env(); }

  // Writes the script and points the run at it and at a fresh transcript.
  void use_script(const std::string& text) {
    write_file(script(), text);
    std::filesystem::remove(transcript());
    machine_.env().set("QUELVO_SCRIPT", script().string());
    machine_.env().set("QUELVO_TRANSCRIPT", transcript().string());
  }

  std::vector<nlohmann::json> events() const { return transcript_events(transcript()); }
  // The events of one kind, in order.
  std::vector<nlohmann::json> events(const std::string& kind) const { return transcript_events(transcript(), kind); }

 private:
  ThrowAwayMachine machine_;
};

}  // namespace formstest
