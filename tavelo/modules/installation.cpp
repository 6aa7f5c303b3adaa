// The installation: every stage shows its box in the panel Install, unticked, and ticks it
// once done; the pauses let the user follow.
#include "modules/installation.h"

#include <functional>
#include <map>
#include <optional>
#include <string>

#include <forms/forms.h>
#include <platform/error.h>
#include <platform/events.h>
#include <platform/fs.h>
#include <platform/text.h>
#include <platform/winpath.h>

#include "modules/versions.h"
#include "model/etat.h"
#include "model/raccourcis.h"
#include "transfer/httpftp.h"

namespace tavelo {

namespace {

// One download of the installation, into `dossier` (in the installation's own spelling)
// under `nom`. `section` ties a version record to its program: a record (".1st", ".ini") is
// kept under it, and a program (".exe") is checked against the record kept under it, fetched
// earlier in the same installation. The suite's own programs and their records are essential:
// the first of them that fails stops the installation.
struct Telechargement {
  const char* serveur;
  std::string_view dossier;
  const char* nom;
  const char* texte;
  const char* section = nullptr;
  bool essentiel = false;
  std::string Local() const { return Dans(dossier, nom); }
};

// Downloads 1 to 8: skipped when the update folder was staged beforehand.
constexpr Telechargement kOutils[] = {
    {"/l096.tav", kTaveloRepMaj, "l096.tav", "Téléchargement 1 sur 13 (49'4574 octets)"},
    {"/l125.tav", kTaveloRepMaj, "l125.tav", "Téléchargement 2 sur 13 (773'046 octets)"},
    {"/spybots.1st", kImportRepMaj, "spybots.ini", "Téléchargement 3 sur 13 (23 octets)", "SPYBOTS"},
    {"/aawsepersonal.1st", kImportRepMaj, "aawsepersonal.ini", "Téléchargement 4 sur 13 (30 octets)",
     "AAWSEPERSONAL"},
    {"/clean.1st", kImportRepMaj, "clean.ini", "Téléchargement 5 sur 13 (23 octets)", "CLEAN", true},
    {"/cwshredder.1st", kImportRepMaj, "cwshredder.ini", "Téléchargement 6 sur 13 (23 octets)", "CWSHREDDER"},
    {"/cwshredder.exe", kImportRepMaj, "cwshredder.exe", "Téléchargement 7 sur 13 (532480 octets)", "CWSHREDDER"},
    {"/clean.exe", kImportRepMaj, "clean.exe", "Téléchargement 8 sur 13 (147'546 octets)", "CLEAN", true},
};
constexpr Telechargement kInstallateur[] = {
    {"/revampo.ini", kImportRepMaj, "revampo.ini", "Téléchargement 9 sur 13 (24 octets)", "REVAMPO", true},
    {"/revampo.exe", kImportRepMaj, "revampo.exe", "Téléchargement 10 sur 13 (49'152 octets)", "REVAMPO", true},
};
constexpr Telechargement kFicheTavelo = {"/tavelo.ini", kImportRepMaj, "tavelo.ini",
                                         "Téléchargement 11 sur 13 (802 octets)", "TAVELO", true};
constexpr Telechargement kTavelo = {"/tavelo.exe", kImportRepMaj, "tavelo.exe",
                                    "Téléchargement 13 sur 13 (323'626 octets)", "TAVELO", true};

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

// The records fetched so far, by section: what each program is checked against. A record
// refused as older than the local one is there without a value: its program is not fetched.
using Fiches = std::map<std::string, std::optional<Fiche>, std::less<>>;

bool EstFiche(std::string_view local) {
  return local.size() >= 4 && platform::ansi_iequals(local.substr(local.size() - 4), ".ini");
}
bool EstProgramme(std::string_view local) {
  return local.size() >= 4 && platform::ansi_iequals(local.substr(local.size() - 4), ".exe");
}

// One download, its failures said by the installation itself (no box here): a record not
// older than the local one is put in place and kept for its program; a program is taken
// only against its record. What failed, if anything, is noted in `echec`; false when it
// was essential.
bool Recupere(Fenetre& f, const Telechargement& t, Fiches& fiches, Echec& echec) {
  Echec ici;
  const std::string adresse = ServeurAdresse("download", t.serveur);
  const std::string_view nom = std::string_view(t.serveur).substr(1);
  const std::string local = t.Local();
  if (t.section && EstFiche(local)) {
    if (std::optional<Fiche> fiche = FicheTelecharge(*f.message, adresse, {t.texte}, &ici)) {
      const bool admise = FicheAdmise(*fiche, t.section, local);
      if (admise)
        (void)FicheEcrit(*fiche, local);  // a record that cannot be written: the next check fetches it
      else
        f.message->set_caption(std::string(kTexteVersionAncienne));
      fiches.insert_or_assign(t.section, admise ? std::move(fiche) : std::nullopt);
    }
  } else if (t.section && EstProgramme(local)) {
    const auto fiche = fiches.find(t.section);
    if (fiche == fiches.end())
      ici.Note(Issue::NonAuthentique, nom);  // no record: not even asked for
    else if (fiche->second) {  // a program behind the one in place stays as it is
      const std::string empreinte = fiche->second->Empreinte(t.section);  // the view below borrows it
      const Exigences exigences{empreinte, false};
      if (const Issue issue = TelechargeIssue(*f.message, adresse, local, t.texte, {}, exigences); issue != Issue::Remplace)
        ici.Note(issue, nom);
    }
  } else if (const Issue issue = TelechargeIssue(*f.message, adresse, local, t.texte, {}, {{}, false});
             issue != Issue::Remplace) {
    ici.Note(issue, nom);
  }
  if (!ici.issue || !t.essentiel) return true;
  echec.Note(*ici.issue, ici.fichier);
  return false;
}

// A download of the lists, then the pointer and a yield.
bool RecupereEtAttend(Fenetre& f, const Telechargement& t, Fiches& fiches, Echec& echec) {
  const bool suite = Recupere(f, t, fiches, echec);
  Sablier();
  forms::DoEvents();
  return suite;
}

// A stage begins (0 to 4: Check to Check4): its box shown unticked, then the pause.
void EtapeMontre(Fenetre& f, int etape, int pause) {
  forms::Control& c = *f.Check[etape];
  c.set_value(0);
  c.set_visible(true);
  forms::DoEvents();
  forms::Sleep(pause);
}

void Coche(Fenetre& f, int etape) { f.Check[etape]->set_value(1); }

// A copy whose source may be missing (a download that failed): then nothing is copied.
void Copie(std::string_view source, std::string_view cible) { (void)platform::copy_file(source, cible, false); }

// The panel Install in place of the introduction, the buttons of the page away.
void PanneauInstallationMontre(Fenetre& f) {
  Sablier();
  f.Internet->set_visible(false);
  f.Faire->set_visible(false);
  f.PanneauMontre(*f.Install);
  f.message->set_caption("Installation en cours");
  f.Check[0]->set_value(0);
  f.Check[0]->set_visible(true);
  f.Intro->move(kPanneauGauche, kPanneauGare);
  f.Intro->set_visible(false);
  f.Precedent->set_visible(false);
  f.Suivant->set_visible(false);
}

// Any refused copy ends the stage at once; what was copied stays. False on the first refusal.
bool RaccourcisPose() {
  const auto copie = [](const std::string& source, const std::string& dossier, std::string_view nom) {
    const std::string cible = platform::WinPath(dossier).join(nom).text();
    return FichierExiste(cible) || platform::copy_file(source, cible, false);
  };
  const std::string groupe = GroupeQuelvo();
  const uint32_t creation = platform::last_error();  // why the group could not be made, if it was not
  if (!DossierExiste(groupe)) {
    platform::set_last_error(creation == platform::kErrorSuccess ? platform::kErrorPathNotFound : creation);
    return false;
  }
  if (!copie(Import("tavelo.url"), groupe, "tavelo.lnk")) return false;
  if (!copie(Import("Débloquez TAVELO.url"), groupe, "Débloquez TAVELO.url")) return false;
  if (!copie(Import("Mettre à jour Tavelo.url"), groupe, "Mettre à jour Tavelo.lnk")) return false;
  return true;
}

bool BureauPose(Fenetre& f) {
  f.message->set_caption("Icônes du Bureau");
  const std::string bureau = BureauCommun();
  const auto copie = [&](const std::string& source, std::string_view nom) {
    const std::string cible = platform::WinPath(bureau).join(nom).text();
    return FichierExiste(cible) || platform::copy_file(source, cible, false);
  };
  return copie(Import("tavelo.url"), "tavelo.lnk") && copie(Import("Débloquez TAVELO.url"), "Débloquez TAVELO.url");
}

// Steps that need an administrator, shared with the completion: the automatic start, the
// update folder, then the shortcuts. 0 when every shortcut is in place, else the error that
// refused one.
uint32_t EtapesAdministrateur(Fenetre& f) {
  DemarrageAutoPropose();
  RepertoireMiseAJourEcrit(kRepertoireImport);
  EtapeMontre(f, 4, 2000);
  Coche(f, 3);
  f.message->set_caption("Icônes du Menu Démarrer");
  if (RaccourcisPose() && BureauPose(f)) return platform::kErrorSuccess;
  const uint32_t erreur = platform::last_error();
  return erreur == platform::kErrorSuccess ? platform::kErrorAccessDenied : erreur;
}

}  // namespace

std::string EchecCause(const Echec& echec) {
  const std::string fichier = "« " + echec.fichier + " »";
  switch (echec.issue.value_or(Issue::NonCree)) {
    case Issue::SansConnexion:
      return "votre ordinateur n'est pas connecté à Internet. Connectez-vous, puis relancez Tavelo.";
    case Issue::Injoignable:
      return "le serveur de téléchargement n'a pas fourni le fichier " + fichier +
             " : il ne répond pas, le fichier y manque, ou un pare-feu empêche tavelo.exe de s'y connecter. Vérifiez "
             "votre connexion et votre pare-feu, puis relancez Tavelo.";
    case Issue::HorsMachine:
      return "cette version de Tavelo est une version de test : elle ne télécharge que depuis cet ordinateur. Donnez-lui "
             "un serveur de cet ordinateur.";
    case Issue::NonAuthentique:
      return "le fichier " + fichier + " reçu n'est pas authentique ; il a été écarté. Réessayez plus tard en relançant "
             "Tavelo.";
    case Issue::Interrompu:
      return "le téléchargement du fichier " + fichier + " a été interrompu. Réessayez plus tard en relançant Tavelo.";
    case Issue::Delai:
      return "le serveur de téléchargement ne répond plus (fichier " + fichier + "). Réessayez plus tard en relançant "
             "Tavelo.";
    case Issue::DisquePlein:
      return "le disque est plein. Libérez de la place, puis relancez Tavelo.";
    case Issue::Ancienne:
      return "le serveur propose pour " + fichier + " une version plus ancienne que celle déjà installée. Réessayez plus "
             "tard en relançant Tavelo.";
    case Issue::NonEnregistre:
    case Issue::NonCree:
    case Issue::Remplace:
      break;
  }
  return "le fichier " + fichier + " n'a pas pu être enregistré sur le disque. Réessayez en relançant Tavelo.";
}

namespace {

// The end of an installation that a failure stopped: one message with its cause; `setup` is
// left as it was, so that the next start offers the installation again.
void Interrompue(Fenetre& f, const Echec& echec) {
  platform::record(platform::install_event("incomplete", "download failed: " + echec.fichier));
  forms::SetScreenMousePointer(forms::vbDefault);
  f.message->set_caption("Installation non terminée : relancez Tavelo pour la reprendre.");
  forms::MsgBox("L'installation n'a pas pu être terminée : " + EchecCause(echec) +
                    " L'installation vous sera proposée de nouveau.",
                forms::vbOKOnly | forms::vbExclamation, "TAVELO");
  f.Quitter->set_visible(true);
}

// The suite's programs in the working folder (the assistant may still wait in the update
// folder, the running copy being that very file); the name of the first one missing.
std::optional<std::string> ProgrammeManquant() {
  if (!FichierExiste(kCleanExe)) return "clean.exe";
  if (!FichierExiste(kRevampoExe)) return "revampo.exe";
  if (!FichierExiste(platform::WinPath(kTaveloRep).join("tavelo.exe").text()) && !FichierExiste(Import("tavelo.exe")))
    return "tavelo.exe";
  return std::nullopt;
}

// The end: the connection question, then Démarrer (done) or Fermer (an administrator must
// finish). `setupApres` writes "complete" after the closing message (the completion).
void Termine(Fenetre& f, uint32_t erreur, bool setupApres) {
  const bool reussi = erreur == platform::kErrorSuccess;
  platform::record(platform::install_event(reussi ? "complete" : "incomplete",
                                           reussi                                        ? ""
                                           : erreur == platform::kErrorAccessDenied ? "administrator needed"
                                                                                     : "shortcuts refused"));
  f.Label2->set_visible(true);
  for (forms::Control* o : f.Option1) o->set_visible(true);
  f.Faire->set_visible(false);
  forms::DoEvents();
  if (reussi) {
    if (!setupApres) EtatEcrit("setup", "complete");
    forms::Sleep(2000);
    Coche(f, 4);
    f.Internet->set_caption("Démarrer");
    f.Internet->set_visible(true);
    forms::SetScreenMousePointer(forms::vbDefault);
    f.message->set_caption("Installation terminée, cliquez sur Démarrer pour voir le programme.");
    if (setupApres) EtatEcrit("setup", "complete");
    return;
  }
  f.Check[3]->set_value(0);
  f.Check[4]->set_value(0);
  forms::Sleep(2000);
  f.Internet->set_caption("Fermer");
  f.Internet->set_visible(true);
  forms::SetScreenMousePointer(forms::vbDefault);
  // Only shortcuts refused for rights need an administrator; any other cause is named.
  if (erreur == platform::kErrorAccessDenied)
    f.message->set_caption(
        "Installation non terminée, Vous devez Exécuter Tavelo en tant que Administrateur pour terminer cette "
        "installation.");
  else
    f.message->set_caption("Installation non terminée : les icônes n'ont pas pu être créées (" +
                             platform::error_description(erreur) +
                             "). Relancez Tavelo pour compléter l'installation.");
  EtatEcrit("setup", "vista");
  f.CodeModule = "vista";
}

}  // namespace

void SuiteInstalle(Fenetre& f) {
  PanneauInstallationMontre(f);
  f.info->set_visible(true);
  forms::DoEvents();
  forms::Sleep(2000);
  if (!DossierExiste(kTaveloRep)) CheminCree(kTaveloRep);
  if (!DossierExiste(kImportRep)) CheminCree(kImportRep);
  EtapeMontre(f, 1, 2000);
  Coche(f, 0);

  // The start-up of this run uses the marker up; what it found still counts.
  const bool prepare = f.ImportPrepare || FichierExiste(kMarqueurPrepare);
  Fiches fiches;
  Echec echec;
  if (!prepare)
    for (const Telechargement& t : kOutils)
      if (!RecupereEtAttend(f, t, fiches, echec)) return Interrompue(f, echec);
  Copie(Import("clean.exe"), kCleanExe);
  forms::DoEvents();
  if (!prepare)
    for (const Telechargement& t : kInstallateur)
      if (!RecupereEtAttend(f, t, fiches, echec)) return Interrompue(f, echec);
  EtapeMontre(f, 2, 2000);
  Copie(Import("revampo.exe"), platform::WinPath(kTaveloRep).join("revampo.exe").text());
  if (!prepare && !Recupere(f, kFicheTavelo, fiches, echec)) return Interrompue(f, echec);

  // Shortcut files staged as .tav become .url; a missing one is always fetched.
  for (const Raccourci& r : kRaccourcis) {
    const std::string fichier = std::string(r.nom) + ".url";
    const std::string url = Import(fichier);
    const std::string tav = Import(std::string(r.nom) + ".tav");
    if (FichierExiste(tav)) Copie(tav, url);
    if (FichierExiste(url)) continue;
    const Telechargement raccourci{r.serveur, kImportRep, fichier.c_str(), r.texte, nullptr, true};
    if (!Recupere(f, raccourci, fiches, echec)) return Interrompue(f, echec);
  }
  Sablier();
  forms::DoEvents();
  if (!prepare && !Recupere(f, kTavelo, fiches, echec)) return Interrompue(f, echec);
  Sablier();

  Coche(f, 1);
  f.message->set_caption("Téléchargement terminé");
  // The running program may be that very file: a refused copy is skipped.
  Copie(Import("tavelo.exe"), platform::WinPath(kTaveloRep).join("tavelo.exe").text());
  // "Installation terminée" only with every program in place.
  if (const std::optional<std::string> manque = ProgrammeManquant()) {
    echec.Note(Issue::NonCree, *manque);
    return Interrompue(f, echec);
  }
  EtatEcrit("delete", forms::App().Path);
  EtapeMontre(f, 3, 2000);
  Coche(f, 2);
  Termine(f, EtapesAdministrateur(f), false);
}

void InstallationComplete(Fenetre& f) {
  PanneauInstallationMontre(f);
  f.Internet->set_visible(false);
  f.info->set_visible(true);
  forms::DoEvents();
  forms::Sleep(2000);
  // The check list replayed quickly: those stages were done by the installation.
  EtapeMontre(f, 0, 1000);
  EtapeMontre(f, 1, 1000);
  Coche(f, 0);
  EtapeMontre(f, 2, 1000);
  Coche(f, 1);
  EtapeMontre(f, 3, 1000);
  Coche(f, 2);
  Termine(f, EtapesAdministrateur(f), true);
}

}  // namespace tavelo
