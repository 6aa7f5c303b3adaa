#pragma once
// Real servers on loopback for the download tests and benchmarks: the python launchers
// beside this file, started on a free port and stopped with the object.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <string>

#ifndef QUELVO_TEST_SERVERS
#error "QUELVO_TEST_SERVERS: the folder of the loopback server launchers"
#endif

class ServeurLocal {
 public:
  // `lanceur`: "serveur_ftp.py" or "serveur_http.py"; `racine`: the folder it serves;
  // `option`: one more argument for the launcher ("--journal=FILE").
  ServeurLocal(const std::string& lanceur, const std::filesystem::path& racine, const std::string& option = {}) {
    int entree[2], sortie[2];
    if (::pipe2(entree, O_CLOEXEC) != 0 || ::pipe2(sortie, O_CLOEXEC) != 0) throw std::runtime_error("pipe");
    const std::string script = std::string(QUELVO_TEST_SERVERS) + "/" + lanceur;
    pid_ = ::fork();
    if (pid_ < 0) throw std::runtime_error("fork");
    if (pid_ == 0) {
      ::dup2(entree[0], 0);
      ::dup2(sortie[1], 1);
      ::close(entree[1]);
      ::close(sortie[0]);
      if (option.empty())
        ::execl("/usr/bin/python3", "python3", script.c_str(), racine.c_str(), static_cast<char*>(nullptr));
      else
        ::execl("/usr/bin/python3", "python3", script.c_str(), racine.c_str(), option.c_str(),
                static_cast<char*>(nullptr));
      ::_exit(127);
    }
    ::close(entree[0]);
    ::close(sortie[1]);
    garde_ = entree[1];  // the server stops by itself once this closes, whatever happens here
    std::string ligne;
    char c;
    while (::read(sortie[0], &c, 1) == 1 && c != '\n') ligne += c;
    ::close(sortie[0]);
    port_ = std::atoi(ligne.c_str());
    if (port_ <= 0) {
      arrete();
      throw std::runtime_error("the server " + lanceur + " did not start");
    }
  }
  ~ServeurLocal() { arrete(); }
  ServeurLocal(const ServeurLocal&) = delete;
  ServeurLocal& operator=(const ServeurLocal&) = delete;

  int port() const { return port_; }
  // "ftp://127.0.0.1:PORT" or "http://127.0.0.1:PORT".
  std::string base(const std::string& schema) const { return schema + "://127.0.0.1:" + std::to_string(port_); }

 private:
  void arrete() {
    if (garde_ >= 0) ::close(garde_);
    garde_ = -1;
    if (pid_ > 0) {
      ::kill(pid_, SIGTERM);
      int status;
      ::waitpid(pid_, &status, 0);
    }
    pid_ = -1;
  }
  pid_t pid_ = -1;
  int garde_ = -1;
  int port_ = 0;
};
