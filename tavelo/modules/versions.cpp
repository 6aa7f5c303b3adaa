// The version check shared by the modules that fetch a tool.
#include "modules/versions.h"

#include <charconv>
#include <string>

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

}  // namespace tavelo
