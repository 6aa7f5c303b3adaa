// The installation: every stage shows its box in the panel Install, unticked, and ticks it
// once done; the pauses let the user follow.
#include "modules/installation.h"

#include <functional>
#include <map>
#include <optional>
#include <string>

#include <forms/forms.h>
#include <platform/events.h>
#include <platform/fs.h>
#include <platform/text.h>
#include <platform/winpath.h>

#include "modules/versions.h"
#include "shell/etat.h"
#include "shell/raccourcis.h"
#include "transfer/httpftp.h"

namespace tavelo {

namespace {

constexpr std::string_view kMarqueurPrepare = "C:\\tavelo\\import\\tavelo.set";

// One download of the installation. `section` ties a version record to its program: a
// record (".1st", ".ini") is kept under it, and a program (".exe") is checked against the
// record kept under it, fetched earlier in the same installation.
struct Telechargement {
  const char* serveur;
  const char* local;
  const char* texte;
  const char* section = nullptr;
};

// Downloads 1 to 8: skipped when the update folder was staged beforehand.
constexpr Telechargement kOutils[] = {
    {"/l096.tav", "C:\\tavelo\\l096.tav", "Téléchargement 1 sur 13 (49'4574 octets)"},
    {"/l125.tav", "C:\\tavelo\\l125.tav", "Téléchargement 2 sur 13 (773'046 octets)"},
    {"/spybots.1st", "C:\\tavelo\\import\\spybots.ini", "Téléchargement 3 sur 13 (23 octets)", "SPYBOTS"},
    {"/aawsepersonal.1st", "C:\\tavelo\\import\\aawsepersonal.ini", "Téléchargement 4 sur 13 (30 octets)",
     "AAWSEPERSONAL"},
    {"/clean.1st", "C:\\tavelo\\import\\clean.ini", "Téléchargement 5 sur 13 (23 octets)", "CLEAN"},
    {"/cwshredder.1st", "C:\\tavelo\\import\\cwshredder.ini", "Téléchargement 6 sur 13 (23 octets)", "CWSHREDDER"},
    {"/cwshredder.exe", "C:\\tavelo\\import\\cwshredder.exe", "Téléchargement 7 sur 13 (532480 octets)", "CWSHREDDER"},
    {"/clean.exe", "C:\\tavelo\\import\\clean.exe", "Téléchargement 8 sur 13 (147'546 octets)", "CLEAN"},
};
constexpr Telechargement kInstallateur[] = {
    {"/revampo.ini", "C:\\tavelo\\import\\revampo.ini", "Téléchargement 9 sur 13 (24 octets)", "REVAMPO"},
    {"/revampo.exe", "C:\\tavelo\\import\\revampo.exe", "Téléchargement 10 sur 13 (49'152 octets)", "REVAMPO"},
};
constexpr Telechargement kFicheTavelo = {"/tavelo.ini", "C:\\tavelo\\import\\tavelo.ini",
                                         "Téléchargement 11 sur 13 (802 octets)", "TAVELO"};
constexpr Telechargement kTavelo = {"/tavelo.exe", "C:\\tavelo\\import\\tavelo.exe",
                                    "Téléchargement 13 sur 13 (323'626 octets)", "TAVELO"};

// The shortcut files: the name in the update folder, the server's name, the text.
struct Raccourci {
  const char* nom;
  const char* serveur;
  const char* texte;
};
constexpr Raccourci kRaccourcis[] = {
    {"tavelo", "/tavelo.url", "Téléchargement 11 sur 13 (802 octets)"},
    {"Débloquez TAVELO", "/Débloquez TAVELO.url", "Téléchargement 11 sur 13 (802 octets)"},
    {"Mettre à jour Tavelo", "/maj.url", "Téléchargement 12 sur 13 (1524 octets)"},
};

void Sablier() { forms::SetScreenMousePointer(forms::vbHourglass); }

// The records fetched so far, by section: what each program is checked against.
using Fiches = std::map<std::string, Fiche, std::less<>>;

bool EstFiche(std::string_view local) {
  return local.size() >= 4 && platform::ansi_iequals(local.substr(local.size() - 4), ".ini");
}
bool EstProgramme(std::string_view local) {
  return local.size() >= 4 && platform::ansi_iequals(local.substr(local.size() - 4), ".exe");
}

// One download: a record not older than the local one is put in place and kept for its
// program; a program is taken only against its record. A failure leaves the file missing.
void Recupere(FMain& f, const Telechargement& t, Fiches& fiches) {
  const std::string adresse = ServeurAdresse("download", t.serveur);
  if (t.section && EstFiche(t.local)) {
    std::optional<Fiche> fiche = FicheTelecharge(f, adresse, {t.texte});
    if (!fiche) {
      // said by the transfer
    } else if (!FicheAdmise(*fiche, t.section, t.local)) {
      f["message"].set_caption(std::string(kTexteVersionAncienne));
    } else {
      (void)FicheEcrit(*fiche, t.local);  // a record that cannot be written: the next check fetches it
      fiches.insert_or_assign(t.section, std::move(*fiche));
    }
  } else if (t.section && EstProgramme(t.local)) {
    // Without its record (missing, refused, or older than the local one), a program is not even fetched.
    const auto fiche = fiches.find(t.section);
    (void)Telecharge(f, adresse, t.local, t.texte, {},
                     fiche == fiches.end() ? std::string() : fiche->second.Empreinte(t.section));
  } else {
    (void)Telecharge(f, adresse, t.local, t.texte);
  }
}

// A download of the lists, then the pointer and a yield.
void RecupereEtAttend(FMain& f, const Telechargement& t, Fiches& fiches) {
  Recupere(f, t, fiches);
  Sablier();
  forms::DoEvents();
}

// A stage begins: its box shown unticked, then the pause.
void EtapeMontre(FMain& f, const char* boite, int pause) {
  forms::Control& c = f[boite];
  c.set_value(0);
  c.set_visible(true);
  forms::DoEvents();
  forms::Sleep(pause);
}

void Coche(FMain& f, const char* boite) { f[boite].set_value(1); }

// A copy whose source may be missing (a download that failed): then nothing is copied.
void Copie(std::string_view source, std::string_view cible) { (void)platform::copy_file(source, cible, false); }

// The panel Install in place of the introduction, the buttons of the page away.
void PanneauInstallationMontre(FMain& f) {
  Sablier();
  f["Internet"].set_visible(false);
  f["Faire"].set_visible(false);
  f.PanneauMontre("Install");
  f["message"].set_caption("Installation en cours");
  f["Check"].set_value(0);
  f["Check"].set_visible(true);
  f["Intro"].move(kPanneauGauche, kPanneauGare);
  f["Intro"].set_visible(false);
  f["Précédent"].set_visible(false);
  f["Suivant"].set_visible(false);
}

// Any refused copy ends the stage at once; what was copied stays. False on the first refusal.
bool RaccourcisPose() {
  const auto copie = [](const std::string& source, const std::string& dossier, std::string_view nom) {
    const std::string cible = platform::WinPath(dossier).join(nom).text();
    return FichierExiste(cible) || platform::copy_file(source, cible, false);
  };
  const std::string groupe = GroupeQuelvo();
  if (!DossierExiste(groupe)) return false;
  if (!copie(Import("tavelo.url"), groupe, "tavelo.lnk")) return false;
  if (!copie(Import("Débloquez TAVELO.url"), groupe, "Débloquez TAVELO.url")) return false;
  if (!copie(Import("Mettre à jour Tavelo.url"), groupe, "Mettre à jour Tavelo.lnk")) return false;
  return true;
}

bool BureauPose(FMain& f) {
  f["message"].set_caption("Icônes du Bureau");
  const std::string bureau = BureauCommun();
  const auto copie = [&](const std::string& source, std::string_view nom) {
    const std::string cible = platform::WinPath(bureau).join(nom).text();
    return FichierExiste(cible) || platform::copy_file(source, cible, false);
  };
  return copie(Import("tavelo.url"), "tavelo.lnk") && copie(Import("Débloquez TAVELO.url"), "Débloquez TAVELO.url");
}

// Steps that need an administrator, shared with the completion: the automatic start, the
// update folder, then the shortcuts. True when every shortcut is in place.
bool EtapesAdministrateur(FMain& f) {
  DemarrageAutoPropose();
  RepertoireMiseAJourEcrit(kRepertoireImport);
  EtapeMontre(f, "Check4", 2000);
  Coche(f, "Check3");
  f["message"].set_caption("Icônes du Menu Démarrer");
  return RaccourcisPose() && BureauPose(f);
}

// The end: the connection question, then Démarrer (done) or Fermer (an administrator must
// finish). `setupApres` writes "complete" after the closing message (the completion).
void Termine(FMain& f, bool reussi, bool setupApres) {
  // A refused shortcut is what leaves the installation to an administrator.
  platform::record(platform::install_event(reussi ? "complete" : "incomplete", reussi ? "" : "administrator needed"));
  f["Label2"].set_visible(true);
  for (forms::Control* o : f.array("Option1")) o->set_visible(true);
  f["Faire"].set_visible(false);
  forms::DoEvents();
  if (reussi) {
    if (!setupApres) EtatEcrit("setup", "complete");
    forms::Sleep(2000);
    Coche(f, "Check4");
    f["Internet"].set_caption("Démarrer");
    f["Internet"].set_visible(true);
    forms::SetScreenMousePointer(forms::vbDefault);
    f["message"].set_caption("Installation terminée, cliquez sur Démarrer pour voir le programme.");
    if (setupApres) EtatEcrit("setup", "complete");
    return;
  }
  f["Check3"].set_value(0);
  f["Check4"].set_value(0);
  forms::Sleep(2000);
  f["Internet"].set_caption("Fermer");
  f["Internet"].set_visible(true);
  forms::SetScreenMousePointer(forms::vbDefault);
  f["message"].set_caption(
      "Installation non terminée, Vous devez Exécuter Tavelo en tant que Administrateur pour terminer cette "
      "installation.");
  EtatEcrit("setup", "vista");
  f.CodeModule = "vista";
}

}  // namespace

void SuiteInstalle(FMain& f) {
  PanneauInstallationMontre(f);
  f["info"].set_visible(true);
  forms::DoEvents();
  forms::Sleep(2000);
  if (!DossierExiste(kTaveloRep)) CheminCree(kTaveloRep);
  if (!DossierExiste(kImportRep)) CheminCree(kImportRep);
  EtapeMontre(f, "Check1", 2000);
  Coche(f, "Check");

  // The start-up of this run uses the marker up; what it found still counts.
  const bool prepare = f.ImportPrepare || FichierExiste(kMarqueurPrepare);
  Fiches fiches;
  if (!prepare)
    for (const Telechargement& t : kOutils) RecupereEtAttend(f, t, fiches);
  Copie(Import("clean.exe"), kCleanExe);
  forms::DoEvents();
  if (!prepare)
    for (const Telechargement& t : kInstallateur) RecupereEtAttend(f, t, fiches);
  EtapeMontre(f, "Check2", 2000);
  Copie(Import("revampo.exe"), platform::WinPath(kTaveloRep).join("revampo.exe").text());
  if (!prepare) Recupere(f, kFicheTavelo, fiches);

  // Shortcut files staged as .tav become .url; a missing one is always fetched.
  for (const Raccourci& r : kRaccourcis) {
    const std::string url = Import(std::string(r.nom) + ".url");
    const std::string tav = Import(std::string(r.nom) + ".tav");
    if (FichierExiste(tav)) Copie(tav, url);
    if (!FichierExiste(url)) (void)Telecharge(f, ServeurAdresse("download", r.serveur), url, r.texte);
  }
  Sablier();
  forms::DoEvents();
  if (!prepare) Recupere(f, kTavelo, fiches);
  Sablier();

  Coche(f, "Check1");
  f["message"].set_caption("Téléchargement terminé");
  // The running program may be that very file: a refused copy is skipped.
  Copie(Import("tavelo.exe"), platform::WinPath(kTaveloRep).join("tavelo.exe").text());
  EtatEcrit("delete", forms::App().Path);
  EtapeMontre(f, "Check3", 2000);
  Coche(f, "Check2");
  Termine(f, EtapesAdministrateur(f), false);
}

void InstallationComplete(FMain& f) {
  PanneauInstallationMontre(f);
  f["Internet"].set_visible(false);
  f["info"].set_visible(true);
  forms::DoEvents();
  forms::Sleep(2000);
  // The check list replayed quickly: those stages were done by the installation.
  EtapeMontre(f, "Check", 1000);
  EtapeMontre(f, "Check1", 1000);
  Coche(f, "Check");
  EtapeMontre(f, "Check2", 1000);
  Coche(f, "Check1");
  EtapeMontre(f, "Check3", 1000);
  Coche(f, "Check2");
  Termine(f, EtapesAdministrateur(f), true);
}

}  // namespace tavelo
