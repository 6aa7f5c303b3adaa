// F_Main and the replacement of a program by its newer copy.
#include "revampo.h"

#include <cstdint>
#include <exception>
#include <filesystem>
#include <memory>
#include <thread>

#include <platform/error.h>
#include <platform/events.h>
#include <platform/fs.h>
#include <platform/machine.h>
#include <platform/process.h>
#include <platform/startup.h>
#include <platform/text.h>

#include "ketrolib.h"

namespace revampo {

namespace {

constexpr char kGuillemet = '"';
constexpr std::string_view kUsage =
    "Donnez le programme source entre guillements, un espace, et le programme destination entre guillemets en "
    "paramètre svp.";

// What a copy that came out short reports (ERROR_WRITE_FAULT).
constexpr uint32_t kErreurEcriture = 29;

// Between two deletion attempts: short enough that the new version starts at once, long
// enough that the wait does not keep a core busy.
constexpr std::chrono::milliseconds kPauseSuppression{50};

std::string Guillemets(std::string_view texte) { return std::string(1, kGuillemet) + std::string(texte) + kGuillemet; }

std::string ErreurDecrite() { return platform::error_description(platform::last_error()); }

// A stage that will not be used goes, read-only or not.
void ProvisoireEfface(const std::string& provisoire) {
  // Nothing to tell the user if this fails: a later run sweeps stale stages.
  (void)platform::shell_delete(provisoire, false);
}

std::unique_ptr<FMain>& Fenetre() {
  static std::unique_ptr<FMain> fenetre;
  return fenetre;
}

}  // namespace

std::optional<Remplacement> RemplacementDecoupe(std::string_view texte) {
  const std::string t = platform::trim(texte);
  if (t.empty() || t[0] != kGuillemet) return std::nullopt;
  const size_t fin1 = t.find(kGuillemet, 1);
  if (fin1 == std::string::npos) return std::nullopt;
  Remplacement r;
  r.source = t.substr(1, fin1 - 1);
  const std::string reste = platform::trim(std::string_view(t).substr(fin1 + 1));
  if (reste.empty() || reste[0] != kGuillemet) return std::nullopt;
  const size_t fin2 = reste.find(kGuillemet, 1);
  if (fin2 == std::string::npos) return std::nullopt;
  r.cible = reste.substr(1, fin2 - 1);
  r.restants = platform::trim(std::string_view(reste).substr(fin2 + 1));
  if (r.source.empty() || r.cible.empty()) return std::nullopt;
  return r;
}

std::string ExtensionComplete(std::string_view chemin) {
  std::string r(chemin);
  if (r.find('.') == std::string::npos) r += ".EXE";
  return r;
}

FMain::FMain(std::chrono::milliseconds attenteMaximale) : forms::Form("F_Main"), AttenteMaximale(attenteMaximale) {
  set_caption("Mise à jour automatique de programme 32bits");
  set_border_style(forms::BorderStyle::FixedDialog);
  set_control_box(false);
  set_min_button(false);
  set_max_button(false);
  set_backcolor(forms::vbLightGrey);
  forms::Font police;
  police.name = "MS Sans Serif";
  police.size = 8.25;
  police.bold = true;
  set_font(police);
  move(0, 0, 7455, 1575);

  const char* legendes[] = {"Installation de la nouvelle version de", "-"};
  const int hauts[] = {240, 600};
  const int hauteurs[] = {255, 495};
  for (int i = 0; i < 2; ++i) {
    forms::Control& e = add(forms::Kind::Label, "E", i);
    e.move(120, hauts[i], 7095, hauteurs[i]);
    e.set_caption(legendes[i]);
    e.set_alignment(forms::Alignment::Center);
    e.set_forecolor(forms::vbRed);
    e.set_transparent(true);
    e.set_font(police);
  }

  on_load = [this] { Form_Load(); };
  vars = [this] {
    return forms::Vars{{"FichierSource", FichierSource},
                       {"FichierCible", FichierCible},
                       {"ArgumentsRestants", ArgumentsRestants},
                       {"Succes", Succes}};
  };
}

void FMain::Form_Load() {
  forms::DoEvents();
  const std::string commande = platform::trim(forms::App().Command);

  if (platform::ansi_upper(platform::ansi_left(commande, 2)) == "/-") {
    // An unknown command ends silently, but a script that started it hears it failed.
    forms::End(CommandeExecute(commande) ? 0 : platform::kExitCommandLine);
  }

  const std::optional<Remplacement> r = RemplacementDecoupe(commande);
  if (!r) {
    forms::MsgBox(kUsage, forms::vbInformation, forms::App().Title);
    forms::End(platform::kExitCommandLine);
  }

  forms::DoEvents();
  FichierSource = ExtensionComplete(r->source);
  FichierCible = ExtensionComplete(r->cible);
  ArgumentsRestants = r->restants;

  if (FichierSource == FichierCible) Relance("same file");
  if (!FichierExiste(FichierSource)) Relance("no source");
  if (FichierExiste(FichierCible)) {
    const auto dateSource = platform::get_write_time(FichierSource);
    const auto dateCible = platform::get_write_time(FichierCible);
    if (!dateSource || !dateCible || *dateSource <= *dateCible) Relance("not newer");
  }
  Remplace();
}

void FMain::Remplace() {
  forms::SetScreenMousePointer(forms::vbIconPointer);
  (*this)("E", 0).set_caption("Installation de la nouvelle version de " + FichierCible);
  (*this)("E", 1).set_caption("(Copie de " + FichierSource + " dans " + FichierCible + ")");
  show();

  // The new copy is made and checked beside the destination, under a name of its own,
  // while the old program still runs; it then takes the old one's place in one rename
  // once that file is free, so at no moment is there no program.
  uint32_t erreurCopie = platform::kErrorSuccess;
  const std::optional<std::string> provisoire = platform::copy_file_beside(FichierSource, FichierCible);
  bool prete = provisoire.has_value();
  if (!prete) {
    erreurCopie = platform::last_error();
  } else if (platform::get_file_size(*provisoire) != platform::get_file_size(FichierSource)) {
    prete = false;
    erreurCopie = kErreurEcriture;
  }

  if (prete) {
    // The old program ends right after starting us; its file can be replaced once it has.
    // A file that never becomes free (write-protected, no rights) must not keep us waiting
    // for ever: after AttenteMaximale the old program is started again.
    const auto debut = std::chrono::steady_clock::now();
    for (;;) {
      forms::DoEvents();
      if (platform::move_file_replacing(*provisoire, FichierCible)) break;
      const uint32_t erreur = platform::last_error();
      if (erreur != platform::kErrorAccessDenied && erreur != platform::kErrorSharingViolation) {
        prete = false;  // the copy itself is gone: nothing to wait for
        erreurCopie = erreur;
        break;
      }
      if (std::chrono::steady_clock::now() - debut >= AttenteMaximale) {
        ProvisoireEfface(*provisoire);
        forms::MsgBox("Le programme " + Guillemets(FichierCible) +
                          " n'a pas pu être mis à jour car il est toujours en cours d'utilisation." + SautsLigne(2) +
                          "L'ancienne version va être relancée.",
                      forms::vbExclamation, forms::App().EXEName);
        Relance("in use");
      }
      std::this_thread::sleep_for(kPauseSuppression);
    }
  }
  if (!prete && provisoire) ProvisoireEfface(*provisoire);

  forms::DoEvents();
  Succes = prete;
  forms::Beep();
  forms::DoEvents();
  forms::Sleep(2000);
  if (!prete) {
    platform::set_last_error(erreurCopie);
    forms::MsgBox(ErreurDecrite() + SautLigne() + "Copy " + FichierSource + ", " + FichierCible, forms::vbExclamation,
                  forms::App().EXEName);
  }
  if (Succes) forms::Beep();
  Relance(Succes ? "replaced" : "failed");
}

void FMain::Relance(std::string_view issue) {
  platform::record(platform::replace_event(FichierSource, FichierCible, issue));
  forms::DoEvents();
  const std::string commande = Guillemets(FichierCible) + " " + ArgumentsRestants;
  bool lance = false;
  try {
    lance = platform::start_process(commande);
  } catch (const std::exception&) {
    platform::set_last_error(platform::kErrorFileNotFound);
  }
  if (!lance) {
    forms::MsgBox("Je ne peux pas lancer le programme " + Guillemets(FichierCible) + " !" + SautsLigne(2) + "(" +
                      ErreurDecrite() + ")",
                  forms::vbExclamation, forms::App().EXEName);
  }
  forms::SetScreenMousePointer(forms::vbDefault);
  forms::End();
}

void Demarre(std::chrono::milliseconds attenteMaximale) {
  Fenetre() = std::make_unique<FMain>(attenteMaximale);
  Fenetre()->load();
}

}  // namespace revampo
