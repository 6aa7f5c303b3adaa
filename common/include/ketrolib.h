#pragma once
// KetroLib: the suite's shared procedures (profiles, registry, files, drives, text and
// numbers). Free functions under the names the programs call them by.
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

#include <platform/registry.h>

#include "valeur.h"

// An optional argument: std::nullopt when the caller omits it, which is not the same as
// giving an empty or false value.
using Optionnel = std::optional<Valeur>;

// What a registry read of a value of another type than REG_SZ gives.
inline constexpr std::string_view kRegistrePasTexte = "La valeur du registre recherchée n'est pas de type STRING !";

// ---- Profile files

// One key of a profile file, at most 254 characters. An absent key and an empty value both
// give "unknown", or "0" when `nombre` is true (non-zero).
std::string IniLit(const Valeur& section, const Valeur& cle, const Valeur& fichier, int16_t nombre = 0);
void IniEcrit(const Valeur& section, const Valeur& cle, const Valeur& valeur, const Valeur& fichier);

// ---- Registry

// Stores `texte` as REG_SZ, creating the key; the store's status (0 = success).
long RegistreEcrit(platform::RegRoot racine, std::string_view sousCle, std::string_view nom, const Valeur& texte);
// A text, no value (Vide) when key or value is missing or cannot be opened for writing,
// kRegistrePasTexte for a value of another type.
Valeur RegistreLit(platform::RegRoot racine, std::string_view sousCle, std::string_view nom);

// The settings of a program under Software\Quelvo\<program>. The root is HKEY_LOCAL_MACHINE
// when `machine` is given (whatever its value), else HKEY_CURRENT_USER; a given text
// program name loses its leading blanks and backslashes, and the running program's name
// stands for an omitted, non-text or empty one.
long ParamEcrit(std::string_view nom, const Valeur& valeur, const Optionnel& programme = std::nullopt,
                const Optionnel& machine = std::nullopt);
Valeur ParamLit(std::string_view nom, const Optionnel& programme = std::nullopt,
                const Optionnel& machine = std::nullopt);
// The running program's own settings for the current user.
Valeur ReglageLit(std::string_view nom);
long ReglageEcrit(std::string_view nom, const Valeur& valeur);
// revampo's form of the write: always HKEY_CURRENT_USER, and the optional argument is the
// whole subkey (Software\Quelvo\<program> when it is omitted or not a text).
long ParamEcritRevampo(std::string_view nom, const Valeur& valeur, const Optionnel& sousCle = std::nullopt);
// The text ParamEcrit stores for a value: numbers in general form, dates as
// "dd.mm.yyyy hh:mm", truth values "-1" / "0", texts unchanged, anything else "".
std::string ParamTexte(const Valeur& valeur);

// The running program's executable name without extension (e.g. "clean").
std::string ProgrammeNom();

// ---- Folders of the system

std::string WindowsRep();     // ends with a backslash
std::string SystemeRep();     // ends with a backslash
std::string WindowsChemin();  // as reported, no backslash added

// ---- Existence and creation

bool FichierExiste(std::string_view chemin);
bool DossierExiste(std::string_view chemin);
bool FichierTrouve(std::string_view chemin);
void CheminCree(std::string_view chemin);

// ---- Drives

bool LecteurPresent(std::string_view racine);
std::string LecteurType(std::string_view texte);
// The text of a drive type code: "3 - disque dur", "0 - disque de type inconnu (7)"...
std::string LecteurTypeTexte(int code);
bool LecteurPret(std::string_view lettre);

// ---- Names

std::string FichierNom(std::string_view chemin);

// ---- Text composition

std::string SautsLigne(const Optionnel& nombre = std::nullopt);
std::string SautLigne();
std::string Tabulations(const Optionnel& nombre = std::nullopt);
bool EstTexte(const Valeur& valeur);

// ---- Version, tokens and numbers

std::string VersionTexte();

// Cuts the next token off the front of `texte`. Each separator is a value turned into text;
// an omitted one (std::nullopt) is a tab, and no separator at all means one tab.
std::string JetonSuivantListe(std::string& texte, std::initializer_list<Optionnel> separateurs);
template <class... Separateurs>
std::string JetonSuivant(std::string& texte, const Separateurs&... separateurs) {
  return JetonSuivantListe(texte, {Optionnel(separateurs)...});
}

// A number for display: digit groups separated by "'", right-aligned in `largeur`
// characters; a width with one decimal digit (10.2) asks for that many decimals; a text
// width "%5" formats as a percentage. "#" characters when it does not fit.
std::string NombreFormate(const Valeur& valeur, const Optionnel& largeur = std::nullopt);
std::string TexteAjuste(std::string_view texte, int32_t largeur);
double TexteNombre(const Valeur& valeur);
std::string NombreTexte(const Valeur& valeur);
std::string ValeurTexte(const Valeur& valeur);
Valeur ExpressionCalcule(const Valeur& valeur);
double DateLit(std::string_view texte);

// ---- Windows and lists (need the form runtime)

namespace forms {
class Form;
class Control;
}  // namespace forms

// Places a program window as it loads: left at a quarter of the screen width left over,
// top at 1/`diviseurHaut` of the height left over. Each program carries its own copy of
// this procedure with its own divisor: clean uses a third (the default), tavelo a quarter.
void FormeCentre(forms::Form& fenetre, int diviseurHaut = 3);

// The index of the first entry of a list box that satisfies `operateur` ("=", "<", ">",
// "<=", ">="; anything else is "=") against `valeur`, or -1. Texts compare in upper case
// (value against entry; a trailing "*" asks for a prefix); numbers compare the entries'
// item data (entry against value). Any control that is not a list shows an error message.
int16_t ListeCherche(forms::Control& liste, const Valeur& valeur, const Optionnel& operateur = std::nullopt);

// ---- Self-update over the update directory (RépertoireMiseAJour)

// Called once at start-up, before anything is shown. Asks for the update directory the
// first time; when that directory holds a newer copy of the running program, starts the
// program folder's Revampo.exe on it and ends the program (forms::End). On a developer's
// machine (a file named after the program with the build's QUELVO_DEV_MARKER_EXT, ".vbp"
// by default, beside the executable) it publishes the running executable instead.
void MiseAJourVerifie();
