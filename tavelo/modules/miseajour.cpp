#include "modules/miseajour.h"

#include <optional>

#include <platform/events.h>
#include <platform/fs.h>
#include <platform/process.h>

#include "ketrolib.h"
#include "model/etat.h"
#include "modules/versions.h"

namespace tavelo {

namespace {
// The installer's copy keeps the date of what it copies: the waiting copy is already in place
// when both files agree in size and date. A record that claims more than its program carries
// would otherwise hand over again at every start.
bool CopieEnPlace() {
  const std::optional<uint64_t> taille = platform::get_file_size(kCopieAttente);
  const std::optional<uint64_t> date = platform::get_write_time(kCopieAttente);
  return taille && date && taille == platform::get_file_size(kTaveloExe) &&
         date == platform::get_write_time(kTaveloExe);
}
}  // namespace

int16_t VersionJointe(int majeure, int mineure, int revision) {
  // Read with the 16-bit rule, so a joined text beyond 32767 stays at the top.
  return Valeur(std::to_string(majeure) + std::to_string(mineure) + std::to_string(revision)).entier();
}

int16_t VersionJointe() {
  const forms::Application& app = forms::App();
  return VersionJointe(app.Major, app.Minor, app.Revision);
}

std::string CommandeRemplacement() {
  return std::string(kRevampoExe) + " \"" + std::string(kCopieAttente) + "\" \"" + std::string(kTaveloExe) + "\"";
}

void MiseAJourImportVerifie(forms::Form& fenetre) {
  if (!DossierExiste(kImportRep)) CheminCree(kImportRep);
  const int16_t courante = VersionJointe();
  if (!FichierTrouve(kRevampoExe) || !FichierTrouve(kCopieAttente)) return;
  // An absent, damaged or out-of-range record is never newer: no hand-over on its word.
  const std::optional<int16_t> attente = VersionLue(IniLit("Tavelo", "version", std::string(kFicheAttente)));
  if (!attente || *attente <= courante || CopieEnPlace()) return;
  forms::DoEvents();
  fenetre.unload();
  // Whether the installer starts or not, the assistant ends: the hand-over is its last act.
  const bool lance = platform::start_process(CommandeRemplacement());
  platform::record(platform::handover_event(CommandeRemplacement(), lance));
  forms::End();
}

}  // namespace tavelo
