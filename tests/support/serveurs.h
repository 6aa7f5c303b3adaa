#pragma once
// Real servers on loopback for the download tests and benchmarks: the python launchers
// beside this file, started on a free port and stopped with the object.
#include <filesystem>
#include <stdexcept>
#include <string>

#include "serveur_hote.h"

#ifndef QUELVO_TEST_SERVERS
#error "QUELVO_TEST_SERVERS: the folder of the loopback server launchers"
#endif

class ServeurLocal {
 public:
  // `lanceur`: "serveur_ftp.py" or "serveur_http.py"; `racine`: the folder it serves;
  // `option`: one more argument for the launcher ("--journal=FILE").
  ServeurLocal(const std::string& lanceur, const std::filesystem::path& racine, const std::string& option = {})
      : processus_(std::string(QUELVO_TEST_SERVERS) + "/" + lanceur, racine, option) {
    if (processus_.port() <= 0) throw std::runtime_error("the server " + lanceur + " did not start");
  }

  int port() const { return processus_.port(); }
  // "ftp://127.0.0.1:PORT" or "http://127.0.0.1:PORT".
  std::string base(const std::string& schema) const { return schema + "://127.0.0.1:" + std::to_string(port()); }

 private:
  test_host::ServeurProcessus processus_;
};
