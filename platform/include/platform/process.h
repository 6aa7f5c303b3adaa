#pragma once
// Processes as Windows starts them: from a command text, never through a shell.
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// CommandLineToArgvW's splitting rules (quotes, backslashes before quotes).
std::vector<std::string> split_command_line(std::string_view command);

// CreateProcess/WinExec with a normal window, not waited for. The program file is the
// first token, resolved as a Windows path. A host executable is started detached with the
// exact text in QUELVO_CMDLINE; another existing file (an outside tool's placeholder) is
// not run. Every start is reported to the observer and appended to journal.log.
// False (last_error set) when the program file does not exist.
[[nodiscard]] bool start_process(std::string_view command);

// ShellExecute "open" of a web page: recorded; with QUELVO_OPEN=xdg-open handed to it.
bool open_page(std::string_view url);

// The command text of this process: QUELVO_CMDLINE (removed once read), else the
// arguments joined by single blanks. argv[0] is not part of it.
std::string own_command_text(int argc, char** argv);
// What follows the program in this process's command text (the programs' Command$):
// QUELVO_CMDLINE without the program that heads it, else the arguments joined by single
// blanks. An unquoted program path that holds blanks ends where it names this program, as
// the start read it (within MAX_PATH characters). QUELVO_CMDLINE is removed once read.
std::string own_arguments(int argc, char** argv);

// Single-instance flag per program and machine: true when another running process of
// this program on this machine already holds it (App.PrevInstance).
bool previous_instance(std::string_view program_name);

// The beep.
void beep();

}  // namespace platform
