#pragma once
// A release tree made by scripts/publish.sh from this build, served on loopback (by the
// project's own FTP server, or by the server a suite starts) to a throw-away machine whose
// download server it is.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "programme.h"
#include "serveurs.h"
#include "signature.h"

namespace depot {

namespace fs = std::filesystem;

// The release published once per suite, for a server the test chooses.
class ReleasePubliee : public programme::Programme {
 protected:
  // One tree for the whole suite: publishing signs every file.
  static void SetUpTestSuite() {
    namespace fs = std::filesystem;
    depot_ = fs::temp_directory_path() / ("quelvo-release-" + std::to_string(::getpid()));
    const std::string source = fs::path(QUELVO_TEST_SERVERS).parent_path().parent_path().string();
    const std::string commande = "bash '" + source + "/scripts/publish.sh' --build '" +
                                 fs::path(QUELVO_BIN_DIR).parent_path().string() + "' '" + depot_.string() +
                                 "' >/dev/null 2>&1";
    publie_ = std::system(commande.c_str()) == 0;
  }
  static void TearDownTestSuite() { std::filesystem::remove_all(depot_); }

  void SetUp() override {
    Programme::SetUp();
    ASSERT_TRUE(publie_) << "scripts/publish.sh failed";
  }
  void TearDown() override {
    // The served files back as published.
    for (const auto& [fichier, texte] : publies_) {
      write(fichier, texte);
      EXPECT_TRUE(SigneFichier(fichier));
    }
    Programme::TearDown();
  }

  fs::path Tavelo(const std::string& chemin) const { return drive_c() / "tavelo" / chemin; }
  // The assistant as a user downloads it, outside c:\tavelo.
  fs::path Installeur() {
    const fs::path exe = drive_c() / "Telechargements" / "tavelo.exe";
    fs::create_directories(exe.parent_path());
    fs::copy_file(depot_ / "download" / "tavelo.exe", exe, fs::copy_options::overwrite_existing);
    return exe;
  }
  // Serves `texte` as the download server's `nom`, signed; the published file comes back after the test.
  void Sert(const std::string& nom, const std::string& texte) {
    const fs::path fichier = depot_ / "download" / nom;
    publies_.try_emplace(fichier, read(fichier));
    write(fichier, texte);
    ASSERT_TRUE(SigneFichier(fichier));
  }
  // The server offers `programme` as tavelo.exe, with a record that binds it.
  void ServeurPublie(const fs::path& programme, const std::string& version) {
    Sert("tavelo.exe", read(programme));
    const std::string sha =
        run_command("sha256sum '" + (depot_ / "download" / "tavelo.exe").string() + "' | cut -c1-64").out.substr(0, 64);
    Sert("tavelo.ini", "[TAVELO]\r\nversion=" + version + "\r\nsha256=" + sha + "\r\n");
  }

  static inline std::filesystem::path depot_;
  static inline bool publie_ = false;
  std::map<fs::path, std::string> publies_;
};

// The release on the project's own loopback FTP server.
class ReleaseServie : public ReleasePubliee {
 protected:
  void SetUp() override {
    ReleasePubliee::SetUp();
    if (HasFatalFailure()) return;
    serveur_ = std::make_unique<ServeurLocal>("serveur_ftp.py", depot_);
    Machine("connected=1\n", serveur_->base("ftp") + "/download");
  }

  std::unique_ptr<ServeurLocal> serveur_;
};

}  // namespace depot
