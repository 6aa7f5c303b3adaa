#pragma once
// What the assistant remembers between runs: its folders, its settings file and the
// counters kept there and in the registry.
#include <string>
#include <string_view>

#include "ketrolib.h"

namespace tavelo {

// The fixed working layout.
inline constexpr std::string_view kTaveloRep = "c:\\tavelo";
inline constexpr std::string_view kTaveloIni = "c:\\tavelo\\tavelo.ini";
inline constexpr std::string_view kSection = "TAVELO";
inline constexpr std::string_view kImportRep = "c:\\tavelo\\import";
inline constexpr std::string_view kImagesRep = "c:\\tavelo\\images";
inline constexpr std::string_view kToolKitRep = "C:\\tavelo\\ToolKit";
inline constexpr std::string_view kCleanExe = "c:\\tavelo\\clean.exe";
inline constexpr std::string_view kRevampoExe = "c:\\tavelo\\Revampo.exe";
inline constexpr std::string_view kBootTavelo = "c:\\tavelo\\boot.tavelo";

// A file of the update folder.
std::string Import(std::string_view nom);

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

// A server's base address from the build or machine.ini followed by `chemin`.
std::string ServeurAdresse(std::string_view serveur, std::string_view chemin = {});
// The host name of a server's address, without user or port ("www.quelvo.ch" of
// "http://www.quelvo.ch:8080/").
std::string ServeurHote(std::string_view serveur);

}  // namespace tavelo
