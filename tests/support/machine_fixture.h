#pragma once
// Shared by every test suite: a throw-away machine root, and running commands.
#include <gtest/gtest.h>
#include <stdio.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include <platform/machine.h>

#include "test_host.h"

inline void write_file(const std::filesystem::path& p, const std::string& text) {
  std::filesystem::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary | std::ios::trunc) << text;
}
inline std::string read_file(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// A host folder of its own (mkdtemp pattern), removed with everything in it at the end,
// whatever the test did.
class ScratchFolder {
 public:
  ScratchFolder() : path_(test_host::make_scratch_folder()) {}
  explicit ScratchFolder(std::string pattern) : path_(test_host::make_scratch_folder(std::move(pattern))) {}
  ~ScratchFolder() {
    std::error_code ec;  // best effort: a test that failed half-way may have left anything
    std::filesystem::remove_all(path_, ec);
  }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// Environment variables changed for a while: each gets its first value back at the end,
// so that nothing after the test points into a folder that is gone.
class ScopedEnvironment {
 public:
  ScopedEnvironment() = default;
  ~ScopedEnvironment() { restore(); }
  ScopedEnvironment(const ScopedEnvironment&) = delete;
  ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

  void set(const std::string& name, const std::string& value) {
    keep(name);
    test_host::set_env(name, value);
  }
  void unset(const std::string& name) {
    keep(name);
    test_host::unset_env(name);
  }
  void restore() {
    for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
      if (it->second)
        test_host::set_env(it->first, *it->second);
      else
        test_host::unset_env(it->first);
    }
    saved_.clear();
  }

 private:
  void keep(const std::string& name) {
    for (const auto& s : saved_)
      if (s.first == name) return;
    saved_.emplace_back(name, test_host::get_env(name));
  }
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

// A machine of its own for as long as the object lives: the machine root is folder()/machine,
// QUELVO_MACHINE points at it and the platform forgets whatever it had read of the previous
// machine. On Windows the machine is the one the tests run on: what a test added to it goes at
// the end. folder() also takes what a test keeps beside the machine (scripts, transcripts,
// folders outside the drives). At the end the variables the test set through env() get their
// values back, then the folder goes with everything in it. Two machines never overlap: end
// one before making the next.
class ThrowAwayMachine {
 public:
  ThrowAwayMachine() : root_(folder_.path() / "machine") {
    std::filesystem::create_directories(root_);
    env_.set("QUELVO_MACHINE", root_.string());
    env_.unset("QUELVO_DATE");
    platform::machine_reload();
  }
  ~ThrowAwayMachine() {
    // Whatever runs after the test must not make the machine again under the old name.
    env_.restore();
    platform::machine_reload();
  }
  ThrowAwayMachine(const ThrowAwayMachine&) = delete;
  ThrowAwayMachine& operator=(const ThrowAwayMachine&) = delete;

  const std::filesystem::path& root() const { return root_; }
  const std::filesystem::path& folder() const { return folder_.path(); }
  ScopedEnvironment& env() { return env_; }

  // Replaces machine.ini (lines end in CR LF whether given with LF or CR LF) and reloads.
  void use_machine_ini(const std::string& text) {
    std::string crlf;
    for (char c : text) {
      if (c == '\n' && (crlf.empty() || crlf.back() != '\r')) crlf += '\r';
      crlf += c;
    }
    write_file(root_ / "machine.ini", crlf);
    platform::machine_reload();
  }

 private:
  test_host::MachineTraces traces_;
  ScratchFolder folder_;
  std::filesystem::path root_;
  ScopedEnvironment env_;
};

// A throw-away machine per test, with the usual file helpers.
class MachineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    machine_.reset();  // a test may set up again: the previous machine ends first
    machine_ = std::make_unique<ThrowAwayMachine>();
    root_ = machine_->root();
  }
  void TearDown() override { machine_.reset(); }
  void use_machine_ini(const std::string& text) { machine_->use_machine_ini(text); }
  std::filesystem::path drive(char letter) { return test_host::drive_root(root_, letter); }
  const std::filesystem::path& folder() const { return machine_->folder(); }
  ScopedEnvironment& env() { return machine_->env(); }
  static void write(const std::filesystem::path& p, const std::string& text) { write_file(p, text); }
  static std::string read(const std::filesystem::path& p) { return read_file(p); }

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
  FILE* p = test_host::command_open(command);
  if (!p) return r;
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) r.out.append(buf, n);
  r.status = test_host::command_status(p);
  return r;
}

// Collects the children that have ended (each must have succeeded); how many still run.
inline int reap_children(std::vector<test_host::Child>& children) {
  int running = 0;
  for (auto& child : children) {
    if (const auto ok = test_host::child_ended(child)) {
      EXPECT_TRUE(*ok);
    }
    if (test_host::child_running(child)) ++running;
  }
  return running;
}
