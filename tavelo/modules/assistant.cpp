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
#include "modules/versions.h"
#include "shell/etat.h"
#include "shell/raccourcis.h"
#include "transfer/httpftp.h"
#include "transfer/miseajour.h"

namespace tavelo {

namespace {

void Recupere(FMain& f, std::string_view serveur, std::string_view local, std::string_view texte) {
  (void)Telecharge(f, ServeurAdresse("download", serveur), Import(local), texte);  // an older file stays
  forms::DoEvents();
}

// A background picture is fetched only when missing; otherwise its line shows for a second.
void Image(FMain& f, const char* nom, const char* texte) {
  const std::string local = platform::WinPath(kTaveloRep).join(nom).text();
  if (!FichierExiste(local)) {
    (void)Telecharge(f, ServeurAdresse("download", std::string("/") + nom), local, texte);
  } else {
    f["message"].set_caption(texte);
    forms::Sleep(1000);
  }
  forms::DoEvents();
}

Programme DansImport(const char* nom) { return {"download", nom, std::string(kImportRep), nom}; }

// The update installer: its record compared first, the program fetched when newer against
// that very record, and the working copy refreshed from the update folder either way.
void InstallateurRafraichit(FMain& f) {
  constexpr std::string_view kTexteFiche = "Téléchargement 10 sur 10 (25 octets)";
  const Programme revampo = DansImport("revampo");
  const std::string fiche = revampo.FicheLocale();
  const std::optional<int16_t> locale =
      FichierExiste(fiche) ? VersionLue(IniLit("REVAMPO", "version", fiche)) : std::optional<int16_t>(1);
  const std::optional<Fiche> serveur = FicheTelecharge(f, ServeurAdresse("download", "/revampo.ini"), {kTexteFiche});
  const std::optional<int16_t> version = serveur ? serveur->Version("REVAMPO") : std::nullopt;
  if (locale && version && *locale < *version)
    (void)ProgrammeTelecharge(f, revampo, serveur, {}, {"Téléchargement 10 sur 10 (57'344 octets)"});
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

}  // namespace

void AssistantMetAJour(FMain& f) {
  const CompteurAvance compteur("Dexec");
  const std::optional<Fiche> fiche = FicheVerifie(f, "/tavelo.ini");
  const std::optional<int16_t> serveur = fiche ? fiche->Version("TAVELO") : std::nullopt;
  EtatEcrit("LastExec", "OK");
  // A server record without a usable version never asks for an update.
  if (!serveur || VersionJointe() >= *serveur) {
    const forms::Application& app = forms::App();
    f["message"].set_caption("Vous avez déjà le dernière version de tavelo.exe (" + std::to_string(app.Major) + "." +
                             std::to_string(app.Minor) + "." + std::to_string(app.Revision) + ")");
    EtatEcrit("LastExec", "OKmaj");
    platform::record(platform::update_event("up to date"));
    return;
  }

  Image(f, "l096.tav", "Téléchargement 1 sur 10 (49'4574 octets)");
  Image(f, "l125.tav", "Téléchargement 2 sur 10 (773'046 octets)");
  // The new assistant is checked against the record just compared, never one fetched again.
  const bool nouveau =
      ProgrammeTelecharge(f, DansImport("tavelo"), fiche, {}, {"Téléchargement 4 sur 10 (323'626 octets)"});
  forms::DoEvents();
  (void)ProgrammeTelecharge(f, DansImport("clean"), std::nullopt, {"Téléchargement 5 sur 10 (23 octets)"},
                            {"Téléchargement 6 sur 10 (155'648 octets)"});
  forms::DoEvents();
  Recupere(f, "/tavelo.url", "tavelo.url", "Téléchargement 7 sur 10 (522 octets)");
  Recupere(f, "/Débloquez TAVELO.url", "Débloquez TAVELO.url", "Téléchargement 8 sur 10 (305 octets)");
  Recupere(f, "/maj.url", "Mettre à jour Tavelo.url", "Téléchargement 9 sur 10 (1524 octets)");
  InstallateurRafraichit(f);
  RaccourcisRafraichit();

  // Without the new assistant in hand, a hand-over would only restart the old one and say
  // it is up to date.
  if (!nouveau) {
    compteur.Annule();
    f["message"].set_caption("La nouvelle version de Tavelo n'a pas pu être téléchargée. Réessayez plus tard.");
    platform::record(platform::update_event("not downloaded"));
    return;
  }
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
