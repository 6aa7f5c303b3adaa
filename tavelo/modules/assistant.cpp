// The assistant's own update on demand. What it fetches follows the rule of every tool: a
// program is checked against the record that decided its download, and that record replaces
// the local one only once the program came verified, so that the start-up never hands over
// to a copy its record does not describe.
#include "modules/assistant.h"

#include <optional>
#include <string>

#include <forms/forms.h>
#include <platform/events.h>
#include <platform/fs.h>
#include <platform/winpath.h>

#include "modules/execution.h"
#include "modules/installation.h"
#include "modules/versions.h"
#include "model/etat.h"
#include "model/raccourcis.h"
#include "transfer/httpftp.h"
#include "modules/miseajour.h"

namespace tavelo {

namespace {

// The files beside the assistant: an older file stays when one fails, and the update goes on
// without a box (only the assistant's own failure stops it, with one message).
void Recupere(Fenetre& f, std::string_view serveur, std::string_view local, std::string_view texte) {
  (void)TelechargeIssue(*f.message, ServeurAdresse("download", serveur), Import(local), texte, {}, {{}, false});
  forms::DoEvents();
}

// A background picture is fetched only when missing; otherwise its line shows for a second.
void Image(Fenetre& f, const char* nom, const char* texte) {
  const std::string local = platform::WinPath(kTaveloRep).join(nom).text();
  if (!FichierExiste(local)) {
    (void)TelechargeIssue(*f.message, ServeurAdresse("download", std::string("/") + nom), local, texte, {}, {{}, false});
  } else {
    f.message->set_caption(texte);
    forms::Sleep(1000);
  }
  forms::DoEvents();
}

Programme DansImport(const char* nom) { return {"download", nom, std::string(kImportRep), nom}; }

// The update installer: its record compared first, the program fetched when newer against
// that very record, and the working copy refreshed from the update folder either way.
void InstallateurRafraichit(Fenetre& f) {
  constexpr std::string_view kTexteFiche = "Téléchargement 10 sur 10 (25 octets)";
  const Programme revampo = DansImport("revampo");
  const std::string fiche = revampo.FicheLocale();
  const std::optional<int16_t> locale =
      FichierExiste(fiche) ? VersionLue(IniLit("REVAMPO", "version", fiche)) : std::optional<int16_t>(1);
  Echec echec;  // a failure keeps the installer there is, without a box
  const std::optional<Fiche> serveur =
      FicheTelecharge(*f.message, ServeurAdresse("download", "/revampo.ini"), {kTexteFiche}, &echec);
  const std::optional<int16_t> version = serveur ? serveur->Version("REVAMPO") : std::nullopt;
  if (locale && version && *locale < *version)
    (void)ProgrammeTelecharge(*f.message, revampo, serveur, {}, {"Téléchargement 10 sur 10 (57'344 octets)"}, &echec);
  else if (serveur && FicheAdmise(*serveur, "REVAMPO", fiche))
    (void)FicheEcrit(*serveur, fiche);  // the server's record stands for the installer there is
  (void)RevampoRemplace();  // without a copy in the update folder, the installer there stays
}

void RaccourcisRafraichit() {
  const std::string groupe = GroupeQuelvo();
  const auto copie = [&](const char* source, const char* nom) {
    (void)platform::copy_file(Import(source), platform::WinPath(groupe).join(nom).text(), false);  // errors ignored
  };
  copie("tavelo.url", "tavelo.lnk");
  copie("Débloquez TAVELO.url", "Débloquez TAVELO.url");
  copie("Mettre à jour Tavelo.url", "Mettre à jour Tavelo.lnk");
}

// The update stopped by the failure of the assistant's own record or program: one message
// with its cause, the counter not raised, nothing handed over.
void Interrompue(Fenetre& f, const CompteurAvance& compteur, const Echec& echec) {
  compteur.Annule();
  platform::record(platform::update_event("not downloaded"));
  f.message->set_caption("La nouvelle version de Tavelo n'a pas pu être téléchargée. Réessayez plus tard.");
  forms::MsgBox("La mise à jour de Tavelo n'a pas pu être faite : " + EchecCause(echec),
                forms::vbOKOnly | forms::vbExclamation, "TAVELO");
}

}  // namespace

void AssistantMetAJour(Fenetre& f) {
  const CompteurAvance compteur("Dexec");
  Echec echec;
  const std::optional<Fiche> fiche = FicheVerifie(*f.message, "/tavelo.ini", &echec);
  // Without the server's record nothing is known: never "you have the latest version".
  if (!fiche) return Interrompue(f, compteur, echec);
  const std::optional<int16_t> serveur = fiche ? fiche->Version("TAVELO") : std::nullopt;
  EtatEcrit("LastExec", "OK");
  // A server record without a usable version never asks for an update.
  if (!serveur || VersionJointe() >= *serveur) {
    const forms::Application& app = forms::App();
    f.message->set_caption("Vous avez déjà le dernière version de tavelo.exe (" + std::to_string(app.Major) + "." +
                             std::to_string(app.Minor) + "." + std::to_string(app.Revision) + ")");
    EtatEcrit("LastExec", "OKmaj");
    platform::record(platform::update_event("up to date"));
    return;
  }

  Image(f, "l096.tav", "Téléchargement 1 sur 10 (49'4574 octets)");
  Image(f, "l125.tav", "Téléchargement 2 sur 10 (773'046 octets)");
  // The new assistant is checked against the record just compared, never one fetched again.
  if (!ProgrammeTelecharge(*f.message, DansImport("tavelo"), fiche, {}, {"Téléchargement 4 sur 10 (323'626 octets)"}, &echec))
    return Interrompue(f, compteur, echec);
  forms::DoEvents();
  Echec accessoire;  // the cleaner's failure keeps the one there is
  (void)ProgrammeTelecharge(*f.message, DansImport("clean"), std::nullopt, {"Téléchargement 5 sur 10 (23 octets)"},
                            {"Téléchargement 6 sur 10 (155'648 octets)"}, &accessoire);
  forms::DoEvents();
  Recupere(f, "/tavelo.url", "tavelo.url", "Téléchargement 7 sur 10 (522 octets)");
  Recupere(f, "/Débloquez TAVELO.url", "Débloquez TAVELO.url", "Téléchargement 8 sur 10 (305 octets)");
  Recupere(f, "/maj.url", "Mettre à jour Tavelo.url", "Téléchargement 9 sur 10 (1524 octets)");
  InstallateurRafraichit(f);
  RaccourcisRafraichit();
  EtatEcrit("LastExec", "OKmaj");
  const bool lance = OutilDemarre(CommandeRemplacement(), kRevampoExe);
  platform::record(platform::handover_event(CommandeRemplacement(), lance));
  platform::record(platform::update_event(lance ? "handed over" : "installer not started"));
  if (!lance) {
    compteur.Annule();
    EtatEcrit("LastExec", "OK");
    return;
  }
  f.QuitteAssistant();
}

}  // namespace tavelo
