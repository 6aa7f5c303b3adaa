#pragma once
// What the assistant remembers between runs: its folders and files, its settings file and
// the counters kept there and in the registry.
#include <string>
#include <string_view>

#include "ketrolib.h"
#include "transfer/serveurs.h"

namespace tavelo {

// The fixed working layout. Windows finds a file whatever the case of its path, but the
// commands started and the journal's lines show each path as written: where the assistant
// has always written "C:", that spelling has a name of its own.
inline constexpr std::string_view kTaveloRep = "c:\\tavelo";
inline constexpr std::string_view kTaveloRepMaj = "C:\\tavelo";
inline constexpr std::string_view kTaveloIni = "c:\\tavelo\\tavelo.ini";
inline constexpr std::string_view kSection = "TAVELO";
inline constexpr std::string_view kTaveloExe = "c:\\tavelo\\tavelo.exe";
inline constexpr std::string_view kCleanExe = "c:\\tavelo\\clean.exe";
inline constexpr std::string_view kRevampoExe = "c:\\tavelo\\Revampo.exe";
inline constexpr std::string_view kBootTavelo = "c:\\tavelo\\boot.tavelo";
inline constexpr std::string_view kImportRep = "c:\\tavelo\\import";
inline constexpr std::string_view kImportRepMaj = "C:\\tavelo\\import";
inline constexpr std::string_view kImagesRep = "c:\\tavelo\\images";
inline constexpr std::string_view kToolKitRep = "C:\\tavelo\\ToolKit";
inline constexpr std::string_view kFondNoel = "C:\\tavelo\\images\\noel.bmp";
// The update installer sets the year-end wallpaper; the command keeps the capital T it always had.
inline constexpr std::string_view kFondNoelPose = "c:\\Tavelo\\revampo.exe /-desk /C:\\Tavelo\\images\\noel.bmp";

// A file of a folder: `dossier` and `nom` joined by one separator.
std::string Dans(std::string_view dossier, std::string_view nom);
// A file of the update folder (c:\tavelo\import).
std::string Import(std::string_view nom);
// The same in the spelling of the installation and the start-up (C:\tavelo\import).
std::string ImportMaj(std::string_view nom);

// Files of the update folder: the marker of a folder staged beforehand, the assistant waiting
// there with its record, and where each version check leaves the server record it fetched.
inline constexpr std::string_view kMarqueurPrepare = "C:\\tavelo\\import\\tavelo.set";
inline constexpr std::string_view kCopieAttente = "c:\\tavelo\\import\\tavelo.exe";
inline constexpr std::string_view kFicheAttente = "c:\\tavelo\\import\\tavelo.ini";
inline constexpr std::string_view kFicheTemp = "c:\\tavelo\\import\\temp.ini";

// The automatic start's command, and the update folder as the registry records it.
inline constexpr std::string_view kCommandeAuto = "c:\\tavelo\\tavelo.exe /AUTO";
inline constexpr std::string_view kRepertoireImport = "c:\\tavelo\\import\\";

// Registry keys of the suite (under HKEY_LOCAL_MACHINE).
inline constexpr std::string_view kCleQuelvo = "Software\\Quelvo\\Quelvo\\";
inline constexpr std::string_view kCleClean = "Software\\Quelvo\\Clean\\";

// A key of section TAVELO of the settings file: "unknown" when absent or empty, or "0"
// when `nombre` asks for the number form.
std::string EtatLit(std::string_view cle, bool nombre = false);
void EtatEcrit(std::string_view cle, const Valeur& valeur);

// Raises a counter of section TAVELO by one (absent counts as 0). A hand-edited value reads
// with the 16-bit rule of Valeur::entier (rounded, held within -32768..32767), so what is
// written back is always a decimal number; a counter at the top stays there.
void CompteurIncremente(std::string_view cle);
// The same on a registry value under HKEY_LOCAL_MACHINE.
void CompteurRegistreIncremente(std::string_view sousCle, std::string_view nom);

}  // namespace tavelo
