#pragma once
// Real servers on loopback for the download tests and benchmarks: the python launchers
// beside this file, started on a free port and stopped with the object.
#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <string>

#ifndef QUELVO_TEST_SERVERS
#error "QUELVO_TEST_SERVERS: the folder of the loopback server launchers"
#endif

#ifdef _WIN32
// A Windows program under Wine starts the launcher as a Unix program: no pipes reach it, so
// the port comes back in a file and the server runs while another file is there.
#include <windows.h>

#include <chrono>
#include <fstream>
#include <random>
#include <thread>

class ServeurLocal {
 public:
  ServeurLocal(const std::string& lanceur, const std::filesystem::path& racine, const std::string& option = {})
      : dossier_(dossier_neuf()) {
    const std::filesystem::path garde = dossier_ / "garde", port = dossier_ / "port";
    std::ofstream(garde) << "";
    std::string commande = "/usr/bin/python3 \"" + std::string(QUELVO_TEST_SERVERS) + "/" + lanceur + "\" \"" +
                           chemin_unix(racine) + "\" \"--port=" + chemin_unix(port) + "\" \"--tant-que=" +
                           chemin_unix(garde) + "\"";
    // "--journal=FILE": the launcher opens FILE itself.
    if (const auto egal = option.find('='); egal != std::string::npos)
      commande += " \"" + option.substr(0, egal + 1) + chemin_unix(option.substr(egal + 1)) + "\"";
    else if (!option.empty())
      commande += " \"" + option + "\"";
    STARTUPINFOA demarrage{};
    demarrage.cb = sizeof demarrage;
    PROCESS_INFORMATION info{};
    if (!::CreateProcessA(nullptr, commande.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &demarrage, &info)) {
      arrete();
      throw std::runtime_error("the server " + lanceur + " did not start");
    }
    if (info.hThread) ::CloseHandle(info.hThread);
    if (info.hProcess) ::CloseHandle(info.hProcess);
    for (int i = 0; i < 300 && port_ <= 0; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
      std::ifstream lu(port);
      std::string ligne;
      if (std::getline(lu, ligne)) port_ = std::atoi(ligne.c_str());
    }
    if (port_ <= 0) {
      arrete();
      throw std::runtime_error("the server " + lanceur + " did not start");
    }
  }
  ~ServeurLocal() { arrete(); }
  ServeurLocal(const ServeurLocal&) = delete;
  ServeurLocal& operator=(const ServeurLocal&) = delete;

  int port() const { return port_; }
  std::string base(const std::string& schema) const { return schema + "://127.0.0.1:" + std::to_string(port_); }

 private:
  static std::filesystem::path dossier_neuf() {
    static std::mt19937_64 tirage{std::random_device{}()};
    for (int essai = 0; essai < 100; ++essai) {
      const auto p = std::filesystem::temp_directory_path() / ("quelvo-serveur-" + std::to_string(tirage()));
      if (::CreateDirectoryW(p.c_str(), nullptr)) return p;
    }
    throw std::runtime_error("no folder for the server");
  }
  // The Unix path Wine gives a Windows path; real Windows runs no Unix launcher.
  static std::string chemin_unix(const std::filesystem::path& p) {
    using Traduit = char*(__cdecl*)(const wchar_t*);
    const auto traduit = reinterpret_cast<Traduit>(
        reinterpret_cast<void*>(::GetProcAddress(::GetModuleHandleA("kernel32.dll"), "wine_get_unix_file_name")));
    if (!traduit) throw std::runtime_error("the loopback servers run only under Wine");
    char* unix = traduit(std::filesystem::absolute(p).c_str());
    if (!unix) throw std::runtime_error("no Unix path for " + p.string());
    std::string out = unix;
    ::HeapFree(::GetProcessHeap(), 0, unix);
    return out;
  }
  void arrete() {
    std::error_code ec;  // without its file, the server ends within a moment
    std::filesystem::remove_all(dossier_, ec);
  }
  std::filesystem::path dossier_;
  int port_ = 0;
};

#else
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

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
#endif
