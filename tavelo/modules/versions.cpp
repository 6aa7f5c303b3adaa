// The version check shared by the modules that fetch a tool.
#include "modules/versions.h"

#include <charconv>
#include <string>

#include <platform/fs.h>
#include <platform/text.h>

#include "shell/etat.h"
#include "transfer/httpftp.h"

namespace tavelo {

std::optional<int16_t> VersionLue(std::string_view texte) {
  texte = platform::trim_left(platform::trim_right(texte, " \t"), " \t");
  if (!texte.empty() && texte.front() == '+') texte.remove_prefix(1);
  if (texte.empty()) return std::nullopt;
  int16_t valeur = 0;
  const auto [fin, erreur] = std::from_chars(texte.data(), texte.data() + texte.size(), valeur);
  if (erreur != std::errc() || fin != texte.data() + texte.size()) return std::nullopt;
  return valeur;
}

VersionsComparees VersionCompare(FMain& f, std::string_view section, std::string_view ficheLocale,
                                 std::string_view ficheServeur, int16_t localeAbsente) {
  VersionsComparees versions;
  versions.locale = localeAbsente;
  if (FichierExiste(ficheLocale)) versions.locale = VersionLue(IniLit(section, "version", ficheLocale));
  (void)Telecharge(f, ServeurAdresse("download", ficheServeur), kFicheTemp, "Vérification de la version",
                   "Vérification terminée");  // a failed fetch leaves temp.ini as it was
  versions.serveur = VersionLue(IniLit(section, "version", kFicheTemp));
  return versions;
}

bool OutilTelecharge(FMain& f, std::string_view serveur, std::string_view local, std::string_view pendant,
                     std::string_view apres) {
  const std::string depuis = "/" + std::string(serveur), vers = std::string(kImportRep) + "\\" + std::string(local);
  if (!Telecharge(f, ServeurAdresse("download", depuis + ".exe"), vers + ".exe", pendant, apres)) return false;
  (void)Telecharge(f, ServeurAdresse("download", depuis + ".ini"), vers + ".ini");  // a record that fails: fetched again later
  return true;
}

bool RevampoInstalle(FMain& f) { return OutilTelecharge(f, "revampo", "revampo") && RevampoRemplace(); }

bool RevampoRemplace() {
  const std::string frais = std::string(kImportRep) + "\\revampo.exe";
  const std::optional<std::string> copie = platform::copy_file_beside(frais, kRevampoExe);
  if (!copie) return false;
  if (platform::move_file_replacing(*copie, kRevampoExe)) return true;
  (void)platform::delete_file(*copie);  // a refused rename leaves no stray copy behind
  return false;
}

std::string RevampoCommande(std::string_view source, std::string_view cible) {
  return std::string(kRevampoExe) + " \"" + std::string(source) + "\" \"" + std::string(cible) + "\"";
}

}  // namespace tavelo
