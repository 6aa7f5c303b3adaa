#include "transfer/serveurs.h"

#include <platform/machine.h>

namespace tavelo {

std::string ServeurAdresse(std::string_view serveur, std::string_view chemin) {
  std::string adresse = platform::server_address(serveur);
  while (!adresse.empty() && adresse.back() == '/') adresse.pop_back();
  return adresse + std::string(chemin);
}

std::string ServeurHote(std::string_view serveur) {
  const std::string texte = platform::server_address(serveur);
  std::string_view adresse = texte;
  if (const size_t schema = adresse.find("://"); schema != std::string_view::npos) adresse.remove_prefix(schema + 3);
  adresse = adresse.substr(0, adresse.find_first_of("/?#"));
  if (const size_t at = adresse.rfind('@'); at != std::string_view::npos) adresse.remove_prefix(at + 1);
  if (!adresse.empty() && adresse.front() == '[') return std::string(adresse.substr(0, adresse.find(']') + 1));
  return std::string(adresse.substr(0, adresse.find(':')));
}

}  // namespace tavelo
