// The assistant's settings file, its counters and its server addresses.
#include "shell/etat.h"

#include <cstdint>

#include <platform/machine.h>
#include <platform/winpath.h>

namespace tavelo {

std::string EtatLit(std::string_view cle, bool nombre) {
  return IniLit(kSection, cle, kTaveloIni, nombre ? 1 : 0);
}

void EtatEcrit(std::string_view cle, const Valeur& valeur) { IniEcrit(kSection, cle, valeur, kTaveloIni); }

namespace {

// One more than a stored count, as a 16-bit decimal text.
std::string UnDePlus(const Valeur& lu) {
  return std::to_string(Valeur(static_cast<int32_t>(lu.entier()) + 1).entier());
}

}  // namespace

void CompteurIncremente(std::string_view cle) { EtatEcrit(cle, UnDePlus(Valeur(EtatLit(cle, true)))); }

void CompteurRegistreIncremente(std::string_view sousCle, std::string_view nom) {
  const Valeur lu = RegistreLit(platform::RegRoot::LocalMachine, sousCle, nom);
  RegistreEcrit(platform::RegRoot::LocalMachine, sousCle, nom, UnDePlus(lu));
}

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

std::string Import(std::string_view nom) { return platform::WinPath(kImportRep).join(nom).text(); }

}  // namespace tavelo
