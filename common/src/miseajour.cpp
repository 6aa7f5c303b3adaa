// The self-update check over the update directory: hands the running program over to
// Revampo.exe when a newer copy waits there, or publishes it from a developer's machine.
#include <cstdint>
#include <exception>
#include <optional>
#include <string>
#include <string_view>

#include <forms/runtime.h>
#include <platform/error.h>
#include <platform/events.h>
#include <platform/fs.h>
#include <platform/process.h>
#include <platform/text.h>
#include <platform/winpath.h>

#include "ketrolib.h"

#ifndef QUELVO_DEV_MARKER_EXT
#define QUELVO_DEV_MARKER_EXT ".vbp"
#endif

namespace {

constexpr std::string_view kValeurRepertoire = "RépertoireMiseAJour";
constexpr char kGuillemet = '"';

std::optional<uint64_t> DateFichier(std::string_view chemin) {
  try {
    return platform::get_write_time(chemin);
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

std::string ErreurDecrite() { return platform::error_description(platform::last_error()); }

std::string InviteRepertoire(const std::string& precedent) {
  std::string invite =
      "Ce programme est équipé du système de mise à jour automatique. Ceci lui permet de se mettre "
      "automatiquement à jour dès qu'une nouvelle version est disponible dans le répertoire de mise à jour." +
      SautsLigne(2) + "Répertoire de mise à jour :" + SautsLigne(2) +
      "(Typer un signe moins (-) si votre ordinateur n'est pas en réseau ou si vous ne désirez pas bénéficier de "
      "la mise à jour automatique";
  if (!platform::trim(precedent).empty()) {
    invite += std::string(", ou cliquez sur ") + kGuillemet + "Annuler" + kGuillemet +
              " pour conserver le répertoire actuel et renoncer temporairement à la mise à jour automatique "
              "jusqu'à que ce répertoire soit à nouveau accessible)";
  } else {
    invite += ")";
  }
  return invite;
}

// Asks until the answer is "-" or a folder holding the installer; nothing when the user
// gives up (empty answer or Cancel).
std::optional<std::string> RepertoireDemande(const std::string& precedent) {
  const std::string invite = InviteRepertoire(precedent);
  std::string defaut = precedent;
  for (;;) {
    std::string reponse = platform::trim(forms::InputBox(invite, "Quelvo", defaut));
    if (reponse.empty()) return std::nullopt;
    if (reponse == "-") return reponse;
    reponse = platform::WinPath(reponse).with_separator().text();
    if (FichierExiste(platform::ansi_upper(reponse + "\\REVAMPO.EXE"))) return reponse;
    forms::MsgBox("Je ne trouve pas le programme " + reponse + "Revampo.exe" + kGuillemet + " dans le répertoire " +
                      kGuillemet + reponse + kGuillemet + " qui me sert à tenir vos programmes à jour !",
                  forms::vbExclamation, "Quelvo - Attention !");
    defaut = reponse;
  }
}

}  // namespace

void MiseAJourVerifie() {
  const std::string precedent = ParamLit(kValeurRepertoire, Valeur("Quelvo"), Valeur(true)).texte();
  std::string repertoire = precedent;

  // App().Path is the folder as the platform reports it (a drive root keeps its backslash).
  const std::string dossierRapporte = forms::App().Path;
  const std::string dossierProgramme = platform::WinPath(dossierRapporte).with_separator().text();
  const std::string nom = ProgrammeNom();

  if (repertoire != "-" && !repertoire.empty()) {
    repertoire = platform::WinPath(repertoire).with_separator().text();
    // Out of reach for now (a network share that is down): try again at the next start.
    if (!DossierExiste(repertoire)) return;
    if (!FichierExiste(platform::ansi_upper(dossierRapporte + "\\REVAMPO.EXE"))) {
      const int reponse = forms::MsgBox(
          "Je ne trouve pas le programme " + dossierRapporte + "\\Revampo.exe" + kGuillemet + " dans le répertoire " +
              kGuillemet + dossierRapporte + "\\" + kGuillemet + " qui me sert à tenir vos programmes à jour !" +
              SautLigne() + "Désirez-vous CONSERVER ce nom de répertoire ?" + SautsLigne(2) +
              "Répondez OUI S'IL EST TEMPORAIREMENT INATTEIGNABLE." + SautsLigne(2) +
              "Répondez NON pour changer de répertoire ou renoncer définitivement à ce service.",
          forms::vbQuestion | forms::vbYesNo, "Quelvo - Attention");
      if (reponse == forms::vbYes) return;
      repertoire.clear();
    }
  }

  if (repertoire.empty()) {
    const std::optional<std::string> choisi = RepertoireDemande(precedent);
    if (!choisi) return;
    repertoire = *choisi;
    // A refused write (no administrator) is not reported: the question comes back next time.
    ParamEcrit(kValeurRepertoire, Valeur(repertoire), Valeur("Quelvo"), Valeur(true));
  }

  if (repertoire == "-") return;

  if (platform::ansi_upper(dossierProgramme) == platform::ansi_upper(repertoire)) {
    forms::MsgBox("Il n'est pas permis d'exécuter ce programme depuis son répertoire de mise à jour !" +
                      SautsLigne(2) + "Vous pouvez cependant en faire une copie sur votre disque dur et exécuter "
                                      "cette dernière !",
                  forms::vbExclamation, "Quelvo - Attention");
    forms::End();
  }

  const std::string local = dossierProgramme + nom + ".exe";
  const std::string distant = repertoire + nom + ".exe";
  const std::optional<uint64_t> dateLocale = DateFichier(local);
  if (!dateLocale) {
    forms::MsgBox(std::string("Je ne peux pas obtenir la date du fichier ") + kGuillemet + local + kGuillemet + " !",
                  forms::vbExclamation, "Quelvo - Avertissement");
    return;
  }

  if (FichierExiste(dossierProgramme + nom + QUELVO_DEV_MARKER_EXT)) {
    // A developer's machine: its build is the newest, publish it.
    if (FichierExiste(distant)) {
      const std::optional<uint64_t> dateDistante = DateFichier(distant);
      if (!dateDistante || *dateDistante >= *dateLocale) return;
      forms::Beep();
      if (!platform::delete_file(distant)) {
        forms::MsgBox("Je ne parviens pas à détruire l'ancienne version du programme " + std::string(1, kGuillemet) +
                          nom + kGuillemet + " dans le répertoire réseau " + kGuillemet + repertoire + kGuillemet +
                          " pour la mettre à jour !" + SautsLigne(2) + "(" + ErreurDecrite() + ")",
                      forms::vbExclamation, "Quelvo - Avertissement");
        return;
      }
    }
    if (!platform::copy_file(local, distant, false)) {
      forms::MsgBox("Je ne parviens pas à copier la nouvelle version du programme " + std::string(1, kGuillemet) +
                        nom + kGuillemet + " dans le répertoire réseau " + kGuillemet + repertoire + kGuillemet +
                        " à partir de celle se trouvant dans le répertoire " + kGuillemet + dossierProgramme +
                        kGuillemet + " !" + SautsLigne(2) + "CE PROGRAMME N'EXISTE DONC PLUS SUR LE RÉSEAU !",
                    forms::vbExclamation, "Quelvo - Avertissement");
    }
    return;
  }

  if (!FichierExiste(distant)) return;
  const std::optional<uint64_t> dateDistante = DateFichier(distant);
  if (!dateDistante || *dateDistante <= *dateLocale) return;

  const std::string commande = dossierRapporte + "\\Revampo.exe " + kGuillemet + distant + kGuillemet + " " +
                               kGuillemet + local + kGuillemet;
  bool lance = false;
  try {
    lance = platform::start_process(commande);
  } catch (const std::exception&) {
    lance = false;
  }
  platform::record(platform::handover_event(commande, lance));
  // The installer waits for this program's file: end now so that it can be replaced.
  if (lance) forms::End();
  const int reponse =
      forms::MsgBox("Le programme " + std::string(1, kGuillemet) + nom + kGuillemet +
                        " doit être mis à jour mais je ne peux pas lancer le programme de mise à jour (Revampo.exe) !" +
                        SautsLigne(2),
                    forms::vbQuestion | forms::vbYesNo, "Quelvo - Attention");
  if (reponse != forms::vbYes) forms::End();
}
