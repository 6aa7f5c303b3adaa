// The assistant's files, its settings file and its counters.
#include "model/etat.h"

#include <cstdint>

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

std::string Dans(std::string_view dossier, std::string_view nom) { return platform::WinPath(dossier).join(nom).text(); }

std::string Import(std::string_view nom) { return Dans(kImportRep, nom); }

std::string ImportMaj(std::string_view nom) { return Dans(kImportRepMaj, nom); }

}  // namespace tavelo
