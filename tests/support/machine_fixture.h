#pragma once
// Shared by every test suite: a throw-away machine root, and running commands.
#include <gtest/gtest.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <sstream>
#include <string>
#include <vector>

#include <platform/machine.h>

// A machine root of its own for as long as the object lives: QUELVO_MACHINE points at it,
// the platform forgets whatever it had read of the previous machine, and the folder is
// removed with everything in it at the end, whatever the test did.
class ThrowAwayMachine {
 public:
  ThrowAwayMachine() {
    char tmpl[] = "/tmp/quelvo-test-XXXXXX";
    if (mkdtemp(tmpl) == nullptr) throw std::runtime_error("no temporary machine folder");
    root_ = tmpl;
    setenv("QUELVO_MACHINE", root_.c_str(), 1);
    unsetenv("QUELVO_DATE");
    platform::machine_reload();
  }
  ~ThrowAwayMachine() {
    platform::machine_reload();
    std::error_code ec;  // best effort: a test that failed half-way may have left anything
    std::filesystem::remove_all(root_, ec);
  }
  ThrowAwayMachine(const ThrowAwayMachine&) = delete;
  ThrowAwayMachine& operator=(const ThrowAwayMachine&) = delete;

  const std::filesystem::path& root() const { return root_; }

 private:
  std::filesystem::path root_;
};

// A throw-away machine per test, with the usual file helpers.
class MachineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    machine_ = std::make_unique<ThrowAwayMachine>();
    root_ = machine_->root();
  }
  void TearDown() override { machine_.reset(); }
  // Replaces machine.ini (CR LF lines) and reloads the machine.
  void use_machine_ini(const std::string& lf_text) {
    std::string crlf;
    for (char c : lf_text) {
      if (c == '\n') crlf += '\r';
      crlf += c;
    }
    std::filesystem::create_directories(root_);
    std::ofstream(root_ / "machine.ini", std::ios::binary) << crlf;
    platform::machine_reload();
  }
  std::filesystem::path drive(char letter) {
    (void)platform::machine_root();
    return root_ / "drives" / std::string(1, static_cast<char>(std::tolower(letter)));
  }
  static void write(const std::filesystem::path& p, const std::string& text) {
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << text;
  }
  static std::string read(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }

  std::unique_ptr<ThrowAwayMachine> machine_;
  std::filesystem::path root_;
};

// A shell command's standard output and exit status (-1 when it did not exit).
struct CommandRun {
  int status = -1;
  std::string out;
};
inline CommandRun run_command(const std::string& command) {
  CommandRun r;
  FILE* p = popen(command.c_str(), "r");
  if (!p) return r;
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) r.out.append(buf, n);
  const int status = pclose(p);
  r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

// Collects the children that have ended (each must have succeeded); how many still run.
inline int reap_children(std::vector<pid_t>& children) {
  int running = 0;
  for (auto& pid : children) {
    int status = 0;
    if (pid > 0 && waitpid(pid, &status, WNOHANG) == pid) {
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
      pid = 0;
    }
    if (pid > 0) ++running;
  }
  return running;
}
