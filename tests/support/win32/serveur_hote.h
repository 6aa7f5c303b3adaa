#pragma once
// A loopback server launcher started as a Unix program: a Windows program under Wine starts
// it, but no pipes reach it, so its port comes back in a file and it runs while another file
// is there. Real Windows runs no Unix launcher.
#include <windows.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>

namespace test_host {

class ServeurProcessus {
 public:
  // The launcher `script` serving `racine`, with `option` as one more argument when given.
  ServeurProcessus(const std::string& script, const std::filesystem::path& racine, const std::string& option)
      : dossier_{dossier_neuf()} {
    const std::filesystem::path garde = dossier_.chemin / "garde", port = dossier_.chemin / "port";
    std::ofstream(garde) << "";
    // Wine gives a Unix program the command's first word as argv[0], from which Python finds
    // its packages: the full path, never a name looked up on PATH.
    std::string commande = "/usr/bin/python3 \"" + script + "\" \"" + chemin_unix(racine) + "\" \"--port=" +
                           chemin_unix(port) + "\" \"--tant-que=" + chemin_unix(garde) + "\"";
    // "--journal=FILE": the launcher opens FILE itself, so it gets the Unix path; other
    // options ("--debit=16") go as they are.
    constexpr std::string_view journal = "--journal=";
    if (option.starts_with(journal))
      commande += " \"" + std::string(journal) + chemin_unix(option.substr(journal.size())) + "\"";
    else if (!option.empty())
      commande += " \"" + option + "\"";
    STARTUPINFOA demarrage{};
    demarrage.cb = sizeof demarrage;
    PROCESS_INFORMATION info{};
    if (!::CreateProcessA(nullptr, commande.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &demarrage, &info))
      return;
    ::CloseHandle(info.hThread);
    ::CloseHandle(info.hProcess);
    for (int i = 0; i < 300 && port_ <= 0; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
      std::ifstream lu(port);
      std::string ligne;
      if (std::getline(lu, ligne)) port_ = std::atoi(ligne.c_str());
    }
  }
  ServeurProcessus(const ServeurProcessus&) = delete;
  ServeurProcessus& operator=(const ServeurProcessus&) = delete;

  // 0 when the server did not start.
  int port() const { return port_; }

 private:
  static std::filesystem::path dossier_neuf() {
    static std::mt19937_64 tirage{std::random_device{}()};
    for (int essai = 0; essai < 100; ++essai) {
      const auto p = std::filesystem::temp_directory_path() / ("quelvo-serveur-" + std::to_string(tirage()));
      if (::CreateDirectoryW(p.c_str(), nullptr)) return p;
    }
    throw std::runtime_error("no folder for the server");
  }
  // The Unix path Wine gives a Windows path.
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

  // The server's folder goes with the object, or as soon as its constructor throws; without
  // its file, the server ends within a moment.
  struct Dossier {
    std::filesystem::path chemin;
    ~Dossier() {
      std::error_code ec;
      std::filesystem::remove_all(chemin, ec);
    }
  } dossier_;
  int port_ = 0;
};

}  // namespace test_host
