#pragma once
// A release tree made by scripts/publish.sh from this build, served by a loopback FTP server
// to a throw-away machine whose download server it is.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "programme.h"
#include "serveurs.h"

namespace depot {

namespace fs = std::filesystem;

class ReleaseServie : public programme::Programme {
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
    serveur_ = std::make_unique<ServeurLocal>("serveur_ftp.py", depot_);
    Machine("connected=1\n", serveur_->base("ftp") + "/download");
  }

  fs::path Tavelo(const std::string& chemin) const { return drive_c() / "tavelo" / chemin; }

  static inline std::filesystem::path depot_;
  static inline bool publie_ = false;
  std::unique_ptr<ServeurLocal> serveur_;
};

}  // namespace depot
