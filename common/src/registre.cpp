// Profile files, registry values and the per-program settings.
#include <platform/error.h>
#include <platform/machine.h>
#include <platform/profile.h>
#include <platform/registry.h>
#include <platform/text.h>
#include <platform/winpath.h>

#include <string>

#include "ketrolib.h"

namespace {

constexpr size_t kTamponProfil = 255;
constexpr std::string_view kCleQuelvo = "Software\\Quelvo\\";

// Leading blanks and backslashes removed one character at a time.
std::string SansBlancsNiBarres(std::string_view t) { return std::string(platform::trim_left(t, " \\")); }

std::string ProgrammeResolu(const Optionnel& programme) {
  if (programme && programme->estTexte()) {
    std::string nom = SansBlancsNiBarres(programme->texteBrut());
    if (!nom.empty()) return nom;
  }
  return ProgrammeNom();
}

platform::RegRoot RacineResolue(const Optionnel& machine) {
  return machine ? platform::RegRoot::LocalMachine : platform::RegRoot::CurrentUser;
}

// The reading steps shared by RegistreLit and ParamLit.
Valeur ValeurLit(platform::RegRoot racine, std::string_view sousCle, std::string_view nom) {
  Valeur resultat;
  try {
    platform::RegKey cle;
    if (platform::reg_open_key(racine, sousCle, platform::kKeyAllAccess0x3F, cle) != 0) return resultat;
    uint32_t type = 0, taille = 0;
    if (cle.query_info(nom, type, taille) != 0) return resultat;
    if (type != platform::kRegSz) return Valeur(kRegistrePasTexte);
    if (taille == 0) return resultat;
    std::string donnees(taille, '\0');
    if (cle.query(nom, type, donnees, taille) != 0) return Valeur("");
    donnees.resize(taille, '\0');
    resultat = Valeur(platform::from_ansi(std::string_view(donnees).substr(0, taille - 1)));
  } catch (...) {
  }
  return resultat;
}

long ValeurEcrit(platform::RegRoot racine, std::string_view sousCle, std::string_view nom, std::string_view texte) {
  try {
    platform::RegKey cle;
    const long statut = platform::reg_create_key(racine, sousCle, platform::kKeyAllAccess0x3F, cle);
    if (statut != 0) return statut;
    return cle.set(nom, platform::kRegSz, platform::reg_sz_bytes(texte));
  } catch (...) {
    return platform::kErrorRegistryCorrupt;
  }
}

}  // namespace

std::string ProgrammeNom() {
  return platform::WinPath(platform::program_identity().windows_path).stem();
}

std::string IniLit(const Valeur& section, const Valeur& cle, const Valeur& fichier, int16_t nombre) {
  std::string tampon;
  size_t lus = 0;
  try {
    lus = platform::get_private_profile_string(section.texte(), cle.texte(), "", tampon, kTamponProfil,
                                               fichier.texte());
  } catch (...) {
    lus = 0;
  }
  if (lus == 0) return nombre != 0 ? "0" : "unknown";
  const size_t zero = tampon.find('\0');
  if (zero != std::string::npos) tampon.resize(zero);
  // The buffer holds at most 254 characters whatever the platform hands back.
  if (platform::ansi_length(tampon) > kTamponProfil - 1) tampon = platform::ansi_left(tampon, kTamponProfil - 1);
  return tampon;
}

void IniEcrit(const Valeur& section, const Valeur& cle, const Valeur& valeur, const Valeur& fichier) {
  try {
    const std::string c = cle.texte(), v = valeur.texte();
    // A refused write is not the caller's business: the next read finds the value as it was.
    (void)platform::write_private_profile_string(section.texte(), c, v, fichier.texte());
  } catch (...) {
  }
}

long RegistreEcrit(platform::RegRoot racine, std::string_view sousCle, std::string_view nom, const Valeur& texte) {
  return ValeurEcrit(racine, sousCle, nom, texte.texte());
}

Valeur RegistreLit(platform::RegRoot racine, std::string_view sousCle, std::string_view nom) {
  return ValeurLit(racine, sousCle, nom);
}

std::string ParamTexte(const Valeur& valeur) {
  switch (valeur.type()) {
    case TypeValeur::Entier:
    case TypeValeur::Long:
    case TypeValeur::Simple:
    case TypeValeur::Double:
    case TypeValeur::Monnaie:
    case TypeValeur::Texte:
      return valeur.texte();
    case TypeValeur::Date: {
      const DateParties p = DateDecoupe(valeur.nombre());
      auto deux = [](int n) { return (n < 10 ? "0" : "") + std::to_string(n); };
      return deux(p.jour) + "." + deux(p.mois) + "." + std::to_string(p.annee) + " " + deux(p.heure) + ":" +
             deux(p.minute);
    }
    case TypeValeur::Booleen:
      return valeur.booleen() ? "-1" : "0";
    default:
      return "";
  }
}

long ParamEcrit(std::string_view nom, const Valeur& valeur, const Optionnel& programme, const Optionnel& machine) {
  return ValeurEcrit(RacineResolue(machine), std::string(kCleQuelvo) + ProgrammeResolu(programme), nom,
                     ParamTexte(valeur));
}

Valeur ParamLit(std::string_view nom, const Optionnel& programme, const Optionnel& machine) {
  return ValeurLit(RacineResolue(machine), std::string(kCleQuelvo) + ProgrammeResolu(programme), nom);
}

Valeur ReglageLit(std::string_view nom) { return ParamLit(nom); }

long ReglageEcrit(std::string_view nom, const Valeur& valeur) { return ParamEcrit(nom, valeur); }

long ParamEcritRevampo(std::string_view nom, const Valeur& valeur, const Optionnel& sousCle) {
  std::string cle;
  if (sousCle && sousCle->estTexte()) {
    cle = SansBlancsNiBarres(sousCle->texteBrut());
    if (cle.empty()) cle = ProgrammeNom();
  } else {
    cle = std::string(kCleQuelvo) + ProgrammeNom();
  }
  return ValeurEcrit(platform::RegRoot::CurrentUser, cle, nom, ParamTexte(valeur));
}
