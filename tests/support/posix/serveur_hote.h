#pragma once
// A loopback server launcher run by python as a child process: it writes its port on its
// standard output and ends once its standard input closes, whatever happens to the test.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>

namespace test_host {

class ServeurProcessus {
 public:
  // The launcher `script` serving `racine`, with `option` as one more argument when given.
  ServeurProcessus(const std::string& script, const std::filesystem::path& racine, const std::string& option) {
    int entree[2], sortie[2];
    if (::pipe2(entree, O_CLOEXEC) != 0 || ::pipe2(sortie, O_CLOEXEC) != 0) throw std::runtime_error("pipe");
    pid_ = ::fork();
    if (pid_ < 0) throw std::runtime_error("fork");
    if (pid_ == 0) {
      ::dup2(entree[0], 0);
      ::dup2(sortie[1], 1);
      ::close(entree[1]);
      ::close(sortie[0]);
      // Python finds its prefix, and so its packages, from argv[0]: a bare "python3" would be
      // looked up on PATH, where another installation may come first.
      constexpr const char* python = "/usr/bin/python3";
      if (option.empty())
        ::execl(python, python, script.c_str(), racine.c_str(), static_cast<char*>(nullptr));
      else
        ::execl(python, python, script.c_str(), racine.c_str(), option.c_str(), static_cast<char*>(nullptr));
      ::_exit(127);
    }
    ::close(entree[0]);
    ::close(sortie[1]);
    garde_ = entree[1];
    std::string ligne;
    char c;
    while (::read(sortie[0], &c, 1) == 1 && c != '\n') ligne += c;
    ::close(sortie[0]);
    port_ = std::atoi(ligne.c_str());
  }
  ~ServeurProcessus() {
    if (garde_ >= 0) ::close(garde_);
    if (pid_ > 0) {
      ::kill(pid_, SIGTERM);
      int status;
      ::waitpid(pid_, &status, 0);
    }
  }
  ServeurProcessus(const ServeurProcessus&) = delete;
  ServeurProcessus& operator=(const ServeurProcessus&) = delete;

  // 0 when the server did not start.
  int port() const { return port_; }

 private:
  pid_t pid_ = -1;
  int garde_ = -1;
  int port_ = 0;
};

}  // namespace test_host
