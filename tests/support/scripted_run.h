#pragma once
// A program of the build run as a user runs it, on the test's machine: headless and driven by
// a script, what it did read back from its transcript; or a tool with its arguments and its
// standard input, what it said read back from its output.
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "machine_fixture.h"
#include "transcript.h"

// Where the runs on a machine write their transcript and find their script: beside the machine.
inline std::filesystem::path transcript_path(const ThrowAwayMachine& machine) {
  return machine.folder() / "transcript.jsonl";
}
inline std::filesystem::path script_path(const ThrowAwayMachine& machine) { return machine.folder() / "script.txt"; }

namespace scripted_run_detail {
// The run's own variables over the given ones.
inline void merge_env(std::map<std::string, std::string> vars, test_host::ProgramRun& run) {
  for (const auto& [name, value] : run.env) vars[name] = value;
  run.env.assign(vars.begin(), vars.end());
}
}  // namespace scripted_run_detail

// Runs `run` headless on `machine`: QUELVO_MACHINE, QUELVO_UI and QUELVO_TRANSCRIPT set (what
// run.env gives replaces them), the transcript emptied first, `script` as QUELVO_SCRIPT when
// there is one. The exit code, -1 when the program did not end by itself (killed, or out of time).
inline int run_headless(const ThrowAwayMachine& machine, test_host::ProgramRun run,
                        const std::optional<std::string>& script = std::nullopt) {
  std::map<std::string, std::string> vars = {{"QUELVO_MACHINE", machine.root().string()},
                                             {"QUELVO_UI", "headless"},
                                             {"QUELVO_TRANSCRIPT", transcript_path(machine).string()}};
  if (script) {
    write_file(script_path(machine), *script);
    vars["QUELVO_SCRIPT"] = script_path(machine).string();
  }
  scripted_run_detail::merge_env(std::move(vars), run);
  std::error_code ec;
  std::filesystem::remove(transcript_path(machine), ec);
  return test_host::run_program(run);
}

// The transcript of the last run on `machine`, its events of one kind when `kind` is given.
inline std::vector<nlohmann::json> headless_events(const ThrowAwayMachine& machine, const std::string& kind = {}) {
  return transcript_events(transcript_path(machine), kind);
}

// What a tool's run left: its exit code (-1: it did not end by itself), what it wrote on its
// standard output and on its standard error.
struct ToolRun {
  int code = -1;
  std::string out, err;
};

// Runs `run` on `machine` with `input` on its standard input; its output and errors are read
// back (files beside the machine).
inline ToolRun run_tool(const ThrowAwayMachine& machine, test_host::ProgramRun run, const std::string& input = {}) {
  scripted_run_detail::merge_env({{"QUELVO_MACHINE", machine.root().string()}}, run);
  run.output = machine.folder() / "tool-out.txt";
  run.errors = machine.folder() / "tool-err.txt";
  run.input = machine.folder() / "tool-in.txt";
  write_file(run.input, input);
  ToolRun r;
  r.code = test_host::run_program(run);
  r.out = read_file(run.output);
  r.err = read_file(run.errors);
  return r;
}
