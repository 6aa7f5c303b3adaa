// The safe-mode entry of the boot menu. The boot file decides whether the computer starts at
// all: it is saved and the copy checked before anything changes, every write replaces it
// whole, and whatever fails leaves it as protected as it was.
#include "modules/sansechec.h"

#include <cstdint>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include <forms/forms.h>
#include <platform/fs.h>
#include <platform/machine.h>
#include <platform/process.h>
#include <platform/text.h>

#include "model/versionwindows.h"
#include "model/etat.h"

namespace tavelo {

namespace {

const char* const kRefus = "Votre version de Windows ne supporte pas ou n'est pas prête pour cette fonction !";
const char* const kInaccessible = "Le fichier boot.ini n'est pas accessible. Il est peut être ouvert ...";
const char* const kActivee =
    "Séquence de démarrage activée. Vous pouvez maintenant sélectionner le mode sans échec au démarrage de votre "
    "ordinateur !";
const char* const kRestauree = "Restauration du fichier boot.ini terminée";
const char* const kRestaurer = "Restaurer le démarrage";
// "(Mode sans Échec avec support rÉseau) " in the boot menu's OEM code page, where 0x90 is É.
constexpr std::string_view kPrefixe = "(Mode sans \x90" "chec avec support r\x90" "seau) ";
static_assert(kPrefixe.size() == 38);
constexpr std::string_view kSansEchec = " /safeboot:network";
constexpr std::string_view kFinLigne = "\r\n";

// The copy kept beside the boot file, on the system drive.
std::string CopieVoisine() { return platform::environment_variable("SystemDrive") + "\\Boot.tavelo"; }

// A file's bytes, or nothing when it cannot be read.
std::optional<std::string> Contenu(std::string_view chemin) {
  const auto hote = platform::resolve_path(chemin);
  if (!hote || !FichierExiste(chemin)) return std::nullopt;
  std::ifstream in(*hote, std::ios::binary);
  if (!in) return std::nullopt;
  std::string octets{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  if (in.bad()) return std::nullopt;
  return octets;
}

// The safe-mode line of the default entry, in the file's bytes. The profile reader has
// taken the quotes of a label that has no switches after it: then the label is whole and
// its closing quote is put back.
std::string EntreeConstruit(const std::string& defaut, const std::string& libelle) {
  const std::string reste = libelle.starts_with('"') ? libelle.substr(1) : libelle + "\"";
  return platform::to_ansi(defaut) + "=\"" + std::string(kPrefixe) + platform::to_ansi(reste) + std::string(kSansEchec);
}

// Both copies of the boot file as it is now, each read back and compared with `octets`.
bool Sauvegarde(std::string_view boot, const std::string& octets) {
  for (const std::string& copie : {std::string(kBootTavelo), CopieVoisine()}) {
    // An older copy carries the boot file's read-only attribute; the new one replaces it.
    const uint32_t attributs = platform::get_attributes(copie);
    if (attributs != platform::kInvalidAttributes && (attributs & platform::kAttrReadOnly))
      (void)platform::set_attributes(copie, attributs & ~platform::kAttrReadOnly);  // a refusal fails the copy below
    if (!platform::copy_file(boot, copie, false) || Contenu(copie) != octets) return false;
  }
  return true;
}

// The waiting time, then one more entry at the end (each edit adds one; only a restore takes
// them away), then the protection.
bool Modifie(std::string_view boot, std::string_view entree) {
  if (!platform::set_attributes(boot, platform::kAttrNormal)) return false;
  IniEcrit("Boot loader", "Timeout", "8", boot);
  if (IniLit("Boot loader", "Timeout", boot) != "8") return false;
  const std::optional<std::string> octets = Contenu(boot);
  if (!octets) return false;
  std::string texte = *octets;
  if (!texte.empty() && texte.back() != '\n' && texte.back() != '\r') texte += kFinLigne;
  texte += entree;
  texte += kFinLigne;
  std::optional<platform::StagedFile> nouveau = platform::StagedFile::create(boot);
  if (!nouveau || !nouveau->write(texte) || !nouveau->keep()) return false;
  return platform::set_attributes(boot, platform::kAttrSystem | platform::kAttrHidden | platform::kAttrReadOnly);
}

// The saved copy in place of the boot file, in one rename, system and hidden but writable.
bool Remplace(std::string_view boot, const std::string& octets) {
  const std::optional<std::string> copie = platform::copy_file_beside(kBootTavelo, boot);
  if (!copie) return false;
  (void)platform::set_attributes(*copie, platform::kAttrNormal);  // its final ones are set once in place
  const uint32_t attributs = platform::get_attributes(boot);
  const bool present = attributs != platform::kInvalidAttributes;
  if (Contenu(*copie) == octets && (!present || platform::set_attributes(boot, platform::kAttrNormal)) &&
      platform::move_file_replacing(*copie, boot))
    return platform::set_attributes(boot, platform::kAttrSystem | platform::kAttrHidden);
  (void)platform::delete_file(*copie);  // the staged copy goes; the boot file was not touched
  if (present) (void)platform::set_attributes(boot, attributs);  // best effort: its own attributes back
  return false;
}

}  // namespace

std::string DemarrageFichier() { return platform::environment_variable("SystemDrive") + "\\Boot.ini"; }

std::optional<std::string> DemarrageDefautTrouve(std::string_view octets) {
  constexpr std::string_view kEntete = "[BOOT LOADER]";
  constexpr std::string_view kDefaut = "DEFAULT=";
  bool dansSection = false;
  std::string lu;
  for (const platform::TextLine& l : platform::split_lines(octets)) {
    std::string_view ligne = l.text;
    if (const size_t p = platform::ansi_bytes_upper(ligne).find(kEntete); p != std::string::npos) {
      dansSection = true;
      ligne.remove_prefix(p + kEntete.size());
    }
    if (!dansSection) continue;
    const size_t crochet = ligne.find('[');
    lu += " " + platform::trim(ligne.substr(0, crochet));
    if (crochet != std::string_view::npos) break;
  }
  // The blank that joined the section's closing line would otherwise end the path, and the
  // safe-mode entry's name with it.
  const size_t p = platform::ansi_bytes_upper(lu).find(kDefaut);
  if (p == std::string::npos) return std::nullopt;
  const std::string defaut = platform::trim(std::string_view(lu).substr(p + kDefaut.size()));
  if (defaut.empty()) return std::nullopt;
  return platform::from_ansi(defaut);
}

void SansEchecPrepare(Fenetre& f) {
  const std::string version = VersionWindows();
  if (!version.starts_with("XP") && !version.starts_with("20")) {
    forms::MsgBox(kRefus);
    return;
  }
  // Without a default entry and its label there is nothing to offer: nothing is touched.
  const std::string boot = DemarrageFichier();
  const std::optional<std::string> avant = Contenu(boot);
  const std::optional<std::string> defaut = avant ? DemarrageDefautTrouve(*avant) : std::nullopt;
  const std::string libelle = defaut ? IniLit("operating systems", *defaut, boot) : std::string("unknown");
  if (libelle == "unknown") {
    forms::MsgBox(kRefus);
    return;
  }
  EtatEcrit("OS", *defaut);

  // A file that could not be saved whole is not changed. Once saved, the program folder's copy
  // is the way back: a later edit never puts an edited file in its place.
  if (EtatLit("Backup") != "1" || !FichierExiste(kBootTavelo)) {
    if (!Sauvegarde(boot, *avant)) {
      forms::MsgBox(kInaccessible);
      return;
    }
    EtatEcrit("Backup", "1");
  }

  const uint32_t attributs = platform::get_attributes(boot);
  if (!Modifie(boot, EntreeConstruit(*defaut, libelle))) {
    // What was written stays, but the file keeps the protection it had.
    (void)platform::set_attributes(boot, attributs);  // the box tells the change failed either way
    forms::MsgBox(kInaccessible);
    return;
  }
  platform::beep();
  f.Faire->set_visible(false);
  forms::Control& restaurer = *f.QuelvoInternet;
  restaurer.set_caption(kRestaurer);
  restaurer.set_visible(true);
  restaurer.set_enabled(true);
  f.message->set_caption(kActivee);
}

void DemarrageRestaure(Fenetre& f) {
  const std::string boot = DemarrageFichier();
  // The program folder's copy goes back, whatever became of the one beside the boot file; a
  // copy that names no default system would leave a computer that does not start.
  const std::optional<std::string> copie = Contenu(kBootTavelo);
  if (!copie || !DemarrageDefautTrouve(*copie) || !Remplace(boot, *copie)) {
    forms::MsgBox(kInaccessible);
    return;
  }
  EtatEcrit("Backup", "0");
  platform::beep();
  f.Faire->set_visible(false);
  forms::Control& restaurer = *f.QuelvoInternet;
  restaurer.set_caption(kRestaurer);
  restaurer.set_visible(false);
  f.message->set_caption(kRestauree);
}

}  // namespace tavelo
