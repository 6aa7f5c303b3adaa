#pragma once
// What the shared test support asks of the host, on the simulated machine (Linux).
#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include <platform/machine.h>

#include "program_run.h"

namespace test_host {

// The machine under test is the simulated one: its machine.ini, drive folders, stores.
constexpr bool kSimulatedMachine = true;

// A new folder of its own under the host's temporary folder.
inline std::filesystem::path make_scratch_folder(std::string pattern = "/tmp/quelvo-test-XXXXXX") {
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("no temporary folder " + pattern);
  return pattern;
}

inline std::optional<std::string> get_env(const std::string& name) {
  const char* v = getenv(name.c_str());
  return v ? std::optional<std::string>(v) : std::nullopt;
}
inline void set_env(const std::string& name, const std::string& value) { setenv(name.c_str(), value.c_str(), 1); }
inline void unset_env(const std::string& name) { unsetenv(name.c_str()); }

// A library every process of this host loads (strlen in it), and names that load none.
inline std::string system_library() { return "libc.so.6"; }
inline std::vector<std::string> absent_libraries() {
  return {"libquelvo-absent.so.1", "/nonexistent/libquelvo.so", "/etc/hostname"};
}

// A symbolic link at `link` to the folder or file `target`; false when none was made.
inline bool make_link(const std::filesystem::path& target, const std::filesystem::path& link, bool folder) {
  std::error_code ec;
  if (folder)
    std::filesystem::create_directory_symlink(target, link, ec);
  else
    std::filesystem::create_symlink(target, link, ec);
  return !ec;
}

// The host folder behind a drive letter of the machine under test.
inline std::filesystem::path drive_root(const std::filesystem::path& machine_root, char letter) {
  (void)platform::machine_root();  // the machine's default layout is made on first use
  return machine_root / "drives" / std::string(1, static_cast<char>(std::tolower(letter)));
}

// What a test adds to the machine goes with the machine root: nothing more to undo.
class MachineTraces {};

// A shell command's standard output and exit status (-1 when it did not exit).
inline int command_status(FILE* pipe) {
  const int status = pclose(pipe);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}
inline FILE* command_open(const std::string& command) { return popen(command.c_str(), "r"); }

// A program of the build started with its arguments, and its end.
using Child = pid_t;
inline Child start_child(const std::string& exe, const std::vector<std::string>& args) {
  const pid_t pid = fork();
  if (pid == 0) {
    std::vector<char*> argv{const_cast<char*>(exe.c_str())};
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(exe.c_str(), argv.data());
    _exit(127);
  }
  return pid;
}
// A program of the build by its name ("platform_cmdline_echo") as a file of the build folder.
inline std::string program_file(const std::string& name) { return name; }
// Process ids: this one's, one that runs (this one's parent) and one that has just ended.
inline long own_process_id() { return getpid(); }
inline long running_process_id() { return getppid(); }
inline long ended_process_id() {
  const pid_t child = fork();
  if (child == 0) _exit(0);
  if (child > 0) waitpid(child, nullptr, 0);
  return child;
}
// Nothing while the child runs; its success once it has ended (and then it is forgotten).
inline std::optional<bool> child_ended(Child& child) {
  int status = 0;
  if (child <= 0 || waitpid(child, &status, WNOHANG) != child) return std::nullopt;
  child = 0;
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}
inline bool child_running(Child child) { return child > 0; }

// A program of the build run to its end: the exit code, or -1 when the program did not end in
// time (it is then killed).
inline int run_program(const ProgramRun& run) {
  // Everything the child needs is made before the fork.
  std::vector<std::string> vars;
  auto replaced = [&run](const std::string& entry) {
    if (entry.starts_with("QUELVO_CMDLINE=")) return true;
    for (const auto& [name, value] : run.env)
      if (entry.starts_with(name + "=")) return true;
    return false;
  };
  for (char** e = environ; *e; ++e)
    if (!replaced(*e)) vars.emplace_back(*e);
  for (const auto& [name, value] : run.env) vars.push_back(name + "=" + value);
  if (run.command) vars.push_back("QUELVO_CMDLINE=" + *run.command);
  std::vector<char*> envp;
  for (auto& v : vars) envp.push_back(v.data());
  envp.push_back(nullptr);
  const std::string exe = run.program.string(), out = run.output.empty() ? "/dev/null" : run.output.string(),
                    err = run.errors.string(), in = run.input.string();
  std::vector<char*> argv{const_cast<char*>(exe.c_str())};
  for (const auto& a : run.args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  const pid_t pid = fork();
  if (pid < 0) return -1;
  if (pid == 0) {
    const int fd = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd >= 0) {
      dup2(fd, 1);
      dup2(fd, 2);
      close(fd);
    }
    if (!in.empty()) {
      const int ifd = open(in.c_str(), O_RDONLY);
      if (ifd < 0) _exit(127);
      dup2(ifd, 0);
      close(ifd);
    }
    if (!err.empty()) {
      const int efd = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      if (efd >= 0) {
        dup2(efd, 2);
        close(efd);
      }
    }
    execve(exe.c_str(), argv.data(), envp.data());
    _exit(127);
  }
  int status = 0;
  for (int waited_ms = 0;; waited_ms += 10) {
    if (waitpid(pid, &status, WNOHANG) == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    if (waited_ms >= run.timeout_s * 1000) {
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      return -1;
    }
    const timespec pause{0, 10'000'000};
    nanosleep(&pause, nullptr);
  }
}

}  // namespace test_host
