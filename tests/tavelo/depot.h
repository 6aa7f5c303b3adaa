#pragma once
// A release tree made by scripts/publish.sh from this build, for tests that serve it.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace depot {

// Publishes into a new folder `dossier` (download/, rescue/, product/); false when it failed.
inline bool Publie(std::filesystem::path& dossier) {
  namespace fs = std::filesystem;
  dossier = fs::temp_directory_path() / ("quelvo-release-" + std::to_string(::getpid()));
  const std::string source = fs::path(QUELVO_TEST_SERVERS).parent_path().parent_path().string();
  const std::string commande = "bash '" + source + "/scripts/publish.sh' --build '" +
                               fs::path(QUELVO_BIN_DIR).parent_path().string() + "' '" + dossier.string() +
                               "' >/dev/null 2>&1";
  return std::system(commande.c_str()) == 0;
}

}  // namespace depot
