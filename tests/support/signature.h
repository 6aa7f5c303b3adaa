#pragma once
// Files signed for the tests' downloads, with the test key whose secret half lives in tests/keys.
#include <filesystem>
#include <string>

#include "machine_fixture.h"

#ifndef QUELVO_TEST_KEYS
#error "QUELVO_TEST_KEYS: the folder of the test signing key"
#endif

// Signs a file as minisign does (FILE.minisig beside it); the test key unless told otherwise.
inline bool SigneFichier(const std::filesystem::path& fichier, std::string cle = {}, const std::string& options = {}) {
  if (cle.empty()) cle = std::string(QUELVO_TEST_KEYS) + "/test.key";
  const CommandRun r = run_command("minisign -S " + options + " -s '" + cle + "' -m '" + fichier.string() +
                                   "' </dev/null >/dev/null 2>&1 && echo ok");
  return r.out == "ok\n";
}

