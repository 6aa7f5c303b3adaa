#include "platform/error.h"

namespace platform {

namespace {
thread_local uint32_t g_last_error = kErrorSuccess;
}

uint32_t last_error() { return g_last_error; }

void set_last_error(uint32_t code) { g_last_error = code; }

std::string error_description(uint32_t code) {
  // Texts of a French Windows, typographic apostrophes included.
  switch (code) {
    case kErrorFileNotFound:
      return "Le fichier spécifié est introuvable.";
    case kErrorPathNotFound:
      return "Le chemin d’accès spécifié est introuvable.";
    case kErrorAccessDenied:
      return "Accès refusé.";
    case kErrorNotReady:
      return "Le périphérique n’est pas prêt.";
    case kErrorDiskFull:
      return "Espace insuffisant sur le disque.";
    case kErrorSharingViolation:
      return "Le processus ne peut pas accéder au fichier car ce fichier est utilisé par un autre processus.";
    case kErrorFileExists:
      return "Le fichier existe.";
    case kErrorInvalidName:
      return "La syntaxe du nom de fichier, de répertoire ou de volume est incorrecte.";
    case kErrorDirNotEmpty:
      return "Le répertoire n’est pas vide.";
    case kErrorAlreadyExists:
      return "Impossible de créer un fichier déjà existant.";
    case kErrorFilenameExcedRange:
      return "Le nom de fichier ou l’extension est trop long.";
    default:
      return "Erreur " + std::to_string(code) + ".";
  }
}

}  // namespace platform
