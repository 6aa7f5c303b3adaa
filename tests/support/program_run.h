#pragma once
// A program of the build run to its end by the test host's run_program.
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace test_host {

// `env` adds to (or replaces) the test's own variables; `command` is the exact command text,
// program first, as Windows passes it (on the simulated machine it reaches the program through
// QUELVO_CMDLINE; without it the program is started by its name alone); `args` are further
// arguments as a shell passes them. Standard output and error go to `output`, or nowhere;
// standard error goes to `errors` instead when that is given. Standard input comes from
// `input` when given.
struct ProgramRun {
  std::filesystem::path program;  // without ".exe"
  std::vector<std::pair<std::string, std::string>> env;
  std::optional<std::string> command;
  std::vector<std::string> args;
  std::filesystem::path output;
  std::filesystem::path errors = {};
  std::filesystem::path input = {};
  int timeout_s = 120;
};

}  // namespace test_host
