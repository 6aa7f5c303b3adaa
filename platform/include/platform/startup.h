#pragma once
// What every program and tool of the suite does before anything else: answer a request for
// its usage, and refuse a machine it cannot run on.
#include <optional>
#include <string_view>

namespace platform {

// Exit codes beyond 0 shared by the programs (docs/automation.md).
inline constexpr int kExitCommandLine = 2;  // a parameter or a script the program cannot follow
inline constexpr int kExitMachine = 3;      // the machine's folder or QUELVO_DATE cannot be used

// "/?", "-?" or "--help", in any case.
bool is_usage_word(std::string_view word);
// Whether one of the words (separated by blanks or tabs) of a command text is a usage word.
// No path or parameter of the suite can be one: Windows names never hold "?".
bool asks_for_usage(std::string_view command_text);

// Text (UTF-8) on standard output or standard error, written at once. A window program on
// Windows writes to the handles it inherited, else to the console of the one that started it.
void write_output(std::string_view text);
void write_error(std::string_view text);

// The first step of each main. A usage request in the command text (read, not consumed)
// prints `usage` on standard output and answers 0, before the machine is touched. Otherwise
// the machine is read: each warning goes to standard error, and a machine the program cannot
// run on answers kExitMachine after its message. Nothing when the program goes on.
std::optional<int> program_start(int argc, char** argv, std::string_view usage);

}  // namespace platform
