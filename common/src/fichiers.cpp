// Folders of the system, files, drives and the small text helpers.
#include <platform/error.h>
#include <platform/fs.h>
#include <platform/machine.h>
#include <platform/text.h>
#include <platform/winpath.h>

#include <string>

#include "ketrolib.h"

namespace {

// A folder as GetWindowsDirectory/GetSystemDirectory report it into a buffer of `taille`
// characters: a folder that does not fit leaves the buffer empty.
std::string DossierRapporte(const std::string& dossier, size_t taille) {
  return platform::ansi_length(dossier) < taille ? dossier : std::string();
}

bool EstLecteurSeul(std::string_view chemin) {
  return chemin.size() == 2 && chemin[1] == ':' && static_cast<unsigned char>(chemin[0]) < 0x80;
}

// Count argument of SautsLigne and Tabulations: missing or not a number counts as 1.
int32_t Compte(const Optionnel& nombre) {
  if (!nombre || nombre->estVide() || !nombre->estNumerique()) return 1;
  return nombre->longue();
}

}  // namespace

std::string WindowsRep() {
  try {
    return platform::WinPath(DossierRapporte(platform::windows_folder(), 1024)).with_separator().text();
  } catch (...) {
    return "\\";
  }
}

std::string SystemeRep() {
  try {
    return platform::WinPath(DossierRapporte(platform::system_folder(), 1024)).with_separator().text();
  } catch (...) {
    return "\\";
  }
}

std::string WindowsChemin() {
  try {
    return DossierRapporte(platform::windows_folder(), 145);
  } catch (...) {
    return "";
  }
}

bool FichierExiste(std::string_view chemin) {
  try {
    const uint32_t attributs = platform::get_attributes(chemin);
    if (attributs == platform::kInvalidAttributes || (attributs & platform::kAttrDirectory)) return false;
    // Windows refuses "file.txt\": a file name followed by a backslash names nothing.
    return chemin.empty() || chemin.back() != '\\';
  } catch (...) {
    return false;
  }
}

bool DossierExiste(std::string_view chemin) {
  try {
    std::string c(chemin);
    if (!c.empty() && c.back() == '\\') c.pop_back();
    // "C:" names the drive's current folder on Windows, which is at least its root.
    if (EstLecteurSeul(c)) c += '\\';
    const uint32_t attributs = platform::get_attributes(c);
    return attributs != platform::kInvalidAttributes && (attributs & platform::kAttrDirectory) != 0;
  } catch (...) {
    return false;
  }
}

bool FichierTrouve(std::string_view chemin) {
  // FindFirstFile fails on a path that ends with a backslash.
  if (chemin.empty() || chemin.back() == '\\') return false;
  try {
    platform::FindHandle recherche = platform::find_first(chemin, false);
    platform::FindData entree;
    return recherche.valid() && recherche.next(entree);
  } catch (...) {
    return false;
  }
}

void CheminCree(std::string_view chemin) {
  try {
    std::string c = platform::trim(chemin);
    if (c.empty()) return;
    if (c.back() == '\\') c.pop_back();
    if (EstLecteurSeul(c)) return;
    // One walk down the path, whatever its depth. A folder that cannot be made shows when
    // the caller uses it, as before.
    (void)platform::create_directories(c);
  } catch (...) {
  }
}

bool LecteurPresent(std::string_view racine) {
  try {
    constexpr size_t kTampon = 64;
    std::string liste;
    for (const std::string& lecteur : platform::logical_drives()) {
      liste += lecteur;
      liste += '\0';
    }
    if (platform::ansi_length(liste) > kTampon) return false;
    return platform::ansi_upper(liste).find(platform::ansi_upper(racine)) != std::string::npos;
  } catch (...) {
    return false;
  }
}

std::string LecteurType(std::string_view texte) {
  int code = 0;
  try {
    code = platform::drive_type(platform::ansi_left(texte, 1) + ":\\");
  } catch (...) {
    code = 0;
  }
  return LecteurTypeTexte(code);
}

std::string LecteurTypeTexte(int code) {
  switch (code) {
    case 1:
      return "1 - disque non présent";
    case 2:
      return "2 - lecteur de disquettes";
    case 3:
      return "3 - disque dur";
    case 4:
      return "4 - lecteur réseau";
    case 5:
      return "5 - CD-Rom";
    case 6:
      return "6 - disque virtuel en mémoire";
    default:
      return "0 - disque de type inconnu (" + std::to_string(code) + ")";
  }
}

bool LecteurPret(std::string_view lettre) {
  try {
    platform::FindHandle recherche = platform::find_first(platform::ansi_left(lettre, 1) + ":\\*.*", false);
    if (recherche.valid()) return true;
    // A root that lists but holds nothing is ready too.
    const uint32_t erreur = platform::last_error();
    return erreur == platform::kErrorFileNotFound || erreur == platform::kErrorNoMoreFiles;
  } catch (...) {
    return false;
  }
}

std::string FichierNom(std::string_view chemin) { return platform::WinPath(chemin).name(); }

std::string SautsLigne(const Optionnel& nombre) {
  int32_t n = Compte(nombre);
  if (n < 1) n = 1;
  if (n > 100) n = 100;
  std::string r;
  for (int32_t i = 0; i < n; ++i) r += "\r\n";
  return r;
}

std::string SautLigne() { return "\r\n"; }

std::string Tabulations(const Optionnel& nombre) {
  int32_t n = Compte(nombre);
  if (n < 1) n = 1;
  return std::string(static_cast<size_t>(n), '\t');
}

bool EstTexte(const Valeur& valeur) { return valeur.estTexte(); }

std::string VersionTexte() {
  const platform::ProgramIdentity& programme = platform::program_identity();
  return "(" + ProgrammeNom() + " v" + std::to_string(programme.major) + "." + std::to_string(programme.minor) +
         "." + std::to_string(programme.revision) + ")";
}
