#pragma once
// Reading back what a headless run recorded (one JSON event a line).
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

// The transcript's events in order, only those of one kind when `kind` is given; none when
// the run wrote no transcript. A test may read while a program still writes: a last line
// without its end is being written, and waits for the next reading.
inline std::vector<nlohmann::json> transcript_events(const std::filesystem::path& transcript,
                                                      const std::string& kind = {}) {
  std::vector<nlohmann::json> out;
  std::ifstream in(transcript, std::ios::binary);
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || in.eof()) continue;
    nlohmann::json e = nlohmann::json::parse(line);
    if (kind.empty() || e["event"] == kind) out.push_back(std::move(e));
  }
  return out;
}

// The transcript's events that journal.log records as well (what happened, not what the
// window showed): a run's journal holds exactly these, field for field.
inline std::vector<nlohmann::json> journaled_events(const std::vector<nlohmann::json>& events) {
  std::vector<nlohmann::json> out;
  for (const nlohmann::json& e : events) {
    const std::string kind = e.value("event", "");
    if (kind != "show" && kind != "unload" && kind != "msgbox" && kind != "inputbox" && kind != "dump" &&
        kind != "end" && kind != "sleep" && kind != "beep")
      out.push_back(e);
  }
  return out;
}
