#pragma once
// Files signed for the tests' downloads, with the test key whose secret half lives in tests/keys.
#include <filesystem>
#include <fstream>
#include <iterator>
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


// A release's pairs bound as publish.sh binds them: when both NAME.exe and its record NAME.ini
// lie in `dossier`, the record names the program's sha256 (a line added in its last section,
// or the one there replaced) and is signed again if it was signed. `nom` is the file just published.
// Without this, the assistant refuses every program (a program needs its record's sha256).
inline bool LiePaire(const std::filesystem::path& dossier, const std::string& nom) {
  const std::filesystem::path p(nom);
  const std::string ext = p.extension().string();
  if (ext != ".exe" && ext != ".ini") return true;
  const std::filesystem::path programme = dossier / (p.stem().string() + ".exe");
  const std::filesystem::path fiche = dossier / (p.stem().string() + ".ini");
  if (!std::filesystem::exists(programme) || !std::filesystem::exists(fiche)) return true;
  const CommandRun sha = run_command("sha256sum '" + programme.string() + "'");
  if (sha.out.size() < 64) return false;
  std::string texte;
  {
    std::ifstream in(fiche, std::ios::binary);
    texte.assign(std::istreambuf_iterator<char>(in), {});
  }
  std::string sans;  // the record without any sha256 line of its own
  for (size_t debut = 0; debut < texte.size();) {
    size_t fin = texte.find('\n', debut);
    fin = fin == std::string::npos ? texte.size() : fin + 1;
    const std::string ligne = texte.substr(debut, fin - debut);
    if (ligne.rfind("sha256=", 0) != 0) sans += ligne;
    debut = fin;
  }
  if (!sans.empty() && sans.back() != '\n') sans += "\r\n";
  {
    std::ofstream out(fiche, std::ios::binary | std::ios::trunc);
    out << sans << "sha256=" << sha.out.substr(0, 64) << "\r\n";
  }
  // A record published unsigned stays so; the program's own signature still holds.
  return !std::filesystem::exists(fiche.string() + ".minisig") || SigneFichier(fiche);
}

// A file published signed in `dossier`, bound to its program or record as publish.sh does.
inline bool PublieSigne(const std::filesystem::path& dossier, const std::string& nom, const std::string& contenu) {
  {
    std::ofstream out(dossier / nom, std::ios::binary | std::ios::trunc);
    out << contenu;
  }
  return SigneFichier(dossier / nom) && LiePaire(dossier, nom);
}
