// The census: the walk of the selected drives that empties the special folders and lists
// the files with selected extensions, and the button that runs it.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <platform/error.h>
#include <platform/fs.h>
#include <platform/text.h>
#include <platform/walk.h>

#include "clean.h"

namespace clean {

namespace {

enum class Condition { Temp, IE, Quarantaine, Toujours, Symantec };
enum class Action { Vider, Laisser, SymantecSysteme };

// The special folders, tested in this order; the first rule that holds decides.
struct Regle {
  std::string_view suffixe;  // upper case, ends with a backslash
  Condition condition;
  Action action;
  bool recreeNettoyer;  // recreated after emptying, in the census / in the simple mode
  bool recreeRep;
  bool dansNettoyer;  // the rule exists in the census / in the simple mode
  bool dansRep;
};

constexpr std::array<Regle, 15> kRegles{{
    {"TEMP\\", Condition::Temp, Action::Vider, true, true, true, true},
    {"TEMPORARY INTERNET FILES\\", Condition::IE, Action::Vider, true, true, true, true},
    {"QUARANTINE\\", Condition::Quarantaine, Action::Vider, false, true, true, true},
    {"TRANSCODED FILES CACHE\\", Condition::Toujours, Action::Vider, true, true, false, true},
    {"SAVRT\\", Condition::Toujours, Action::Laisser, false, false, true, false},
    {"TWAIN_32\\", Condition::Toujours, Action::Laisser, false, false, true, false},
    {"SYMANTEC\\", Condition::Symantec, Action::Vider, false, false, true, true},
    {"NORTON INTERNET SECURITY\\", Condition::Symantec, Action::Vider, false, false, true, true},
    {"NORTON ANTIVIRUS\\", Condition::Symantec, Action::Vider, false, false, true, true},
    {"SYMANTEC ANTIVIRUS\\", Condition::Symantec, Action::Vider, false, false, true, true},
    {"SYMANTEC CLIENT SECURITY\\", Condition::Symantec, Action::Vider, false, false, true, true},
    {"SYMANTEC_CLIENT_SECURITY\\", Condition::Symantec, Action::Vider, false, false, false, true},
    {"SYMNETDRV\\", Condition::Symantec, Action::Vider, false, false, true, true},
    {"SYMANTEC SHARED\\", Condition::Symantec, Action::Vider, false, false, true, true},
    {"SYMANTEC CLIENT FIREWALL\\", Condition::Symantec, Action::Vider, false, false, true, true},
}};

constexpr std::string_view kSymantecSysteme = "SYSTEMPROFILE\\APPLICATION DATA\\SYMANTEC\\";

bool Finit(std::string_view texte, std::string_view fin) {
  return texte.size() >= fin.size() && texte.substr(texte.size() - fin.size()) == fin;
}

bool EstAscii(std::string_view texte) {
  for (char c : texte)
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  return true;
}

// Whether the upper-cased name ends with `fin` (already upper case). An ASCII ending is
// compared in place: no character outside ASCII upper-cases into ASCII in the code page.
bool NomFinit(std::string_view nom, std::string_view fin, bool finAscii) {
  if (!finAscii) return Finit(platform::ansi_upper(nom), fin);
  if (nom.size() < fin.size()) return false;
  const size_t debut = nom.size() - fin.size();
  for (size_t i = 0; i < fin.size(); ++i)
    if (platform::ansi_fold(static_cast<unsigned char>(nom[debut + i])) != static_cast<unsigned char>(fin[i]))
      return false;
  return true;
}

bool ConditionTient(const FMain& f, Condition c) {
  switch (c) {
    case Condition::Temp: return f.OptionTemp;
    case Condition::IE: return f.OptionIE;
    case Condition::Quarantaine: return f.OptionQuarantaine;
    case Condition::Toujours: return true;
    case Condition::Symantec: return f.OptionSymantec;
  }
  return false;
}

struct Extension {
  std::string fin;  // "." and the entry in upper case
  bool ascii;
};

// The selected entries of lExt, in list order, ready for the suffix test.
std::vector<Extension> ExtensionsChoisies(FMain& f) {
  std::vector<Extension> out;
  forms::Control& lExt = *f.lExt;
  for (int i = 0; i < lExt.list_count(); ++i) {
    if (!lExt.selected(i)) continue;
    std::string fin = "." + platform::ansi_upper(lExt.list(i));
    const bool ascii = EstAscii(fin);
    out.push_back({std::move(fin), ascii});
  }
  return out;
}

std::string Octets(int64_t n) { return NombreFormate(Valeur(static_cast<double>(n))); }

void Liste(FMain& f, const platform::WalkEntry& entree) {
  forms::Control& lDel = *f.lDel;
  std::string chemin = entree.folder() + entree.name();
  // A link's size would be its target's: it counts for nothing.
  if (!entree.is_link())
    if (auto taille = entree.size()) f.Etat.TotalOctets += static_cast<int64_t>(*taille);
  lDel.add_item(std::move(chemin));
  const int n = lDel.list_count();
  if (n > 10) lDel.set_top_index(n - 10);
  if (f.Etat.TotalFichiers < INT32_MAX) ++f.Etat.TotalFichiers;
  f.TotauxAffiche();
}

// The walk of a folder and its subfolders; `liste`: the census (lists by extension), else
// the simple mode. The state of a folder lasts from its entry to the end of its listing.
class Parcours : public platform::WalkVisitor {
 public:
  Parcours(FMain& f, bool liste) : f_(f), liste_(liste) {}

  void enter(const std::string& Rep) override {
    (liste_ ? f_.eExec : f_.eExec1)->set_caption(Rep);
    forms::DoEvents();
    // The rules whose folder ending fits; their conditions are tested at each file.
    majuscule_ = platform::ansi_upper(Rep);
    candidates_.clear();
    for (const Regle& r : kRegles)
      if ((liste_ ? r.dansNettoyer : r.dansRep) && Finit(majuscule_, r.suffixe)) candidates_.push_back(&r);
    extensionsLues_ = false;
    vider_ = nullptr;
  }

  void unlisted(const std::string&, uint32_t erreur) override {
    const bool silencieux = !liste_ || erreur == platform::kErrorInvalidName || erreur == platform::kErrorBadPathname ||
                            erreur == platform::kErrorFileNotFound || erreur == platform::kErrorNoMoreFiles;
    if (!silencieux) forms::MsgBox(platform::error_description(erreur), forms::vbOKOnly, forms::App().Title);
  }

  platform::Visit entry(const platform::WalkEntry& entree) override {
    const std::string& nom = entree.name();
    if (nom.empty() || nom[0] == '.') return platform::Visit::Next;
    if (entree.is_folder()) {
      // The bin holds what the user already threw away, under names of its own.
      if (platform::is_recycle_bin(entree.folder() + nom)) return platform::Visit::Next;
      return platform::Visit::Descend;
    }
    const Regle* regle = nullptr;
    for (const Regle* r : candidates_)
      if (ConditionTient(f_, r->condition)) {
        regle = r;
        break;
      }
    if (regle && regle->action == Action::Vider && regle->condition == Condition::Symantec &&
        Finit(majuscule_, kSymantecSysteme)) {
      forms::MsgBox(entree.folder() + " windows system 32", forms::vbOKOnly, forms::App().Title);
    } else if (regle && regle->action == Action::Vider) {
      vider_ = regle;  // emptied once its listing is closed
      return platform::Visit::Leave;
    } else if (regle) {
      return platform::Visit::Leave;  // left alone, with everything under it
    } else if (liste_ && nom != "hpqgends.tmp" && nom != "hpqgnds2.tmp") {
      if (!extensionsLues_) {
        extensions_ = ExtensionsChoisies(f_);
        extensionsLues_ = true;
      }
      for (const Extension& x : extensions_)
        if (NomFinit(nom, x.fin, x.ascii)) {
          Liste(f_, entree);
          break;
        }
    }
    return platform::Visit::Next;
  }

  bool pace(platform::Pace quand, const platform::WalkEntry&) override {
    if (quand == platform::Pace::BeforeEntry) return true;
    forms::DoEvents();
    if (f_.Etat.DemandeAnnulation || f_.Etat.DemandeArret) return false;
    if (f_.Etat.DemandePause) f_.PauseAttend();
    return true;
  }

  bool descend(const std::string&, const std::string&) override {
    return !(f_.Etat.DemandeAnnulation || f_.Etat.DemandeArret);
  }

  void leave(const std::string& Rep) override {
    if (!vider_) return;
    const Regle* regle = vider_;
    vider_ = nullptr;
    DossierNettoie(f_, Rep, Valeur(f_.OptionCorbeille));
    if (liste_ ? regle->recreeNettoyer : regle->recreeRep) CheminCree(Rep);
  }

 private:
  FMain& f_;
  const bool liste_;
  std::string majuscule_;
  std::vector<const Regle*> candidates_;
  std::vector<Extension> extensions_;
  bool extensionsLues_ = false;
  const Regle* vider_ = nullptr;
};

void Parcourt(FMain& f, const std::string& Rep, bool liste) {
  Parcours parcours(f, liste);
  platform::walk_folder(Rep, parcours);
}

}  // namespace

void FMain::TotauxAffiche() {
  eTaille->set_caption(Octets(Etat.TotalOctets) + " octets");
  ETotal->set_caption(NombreFormate(Valeur(Etat.TotalFichiers)) + " fichiers");
}

void FMain::CorbeilleLit() {
  OptionCorbeille = poubel->checked();
  Poubel2->set_value(OptionCorbeille ? forms::vbChecked : forms::vbUnchecked);
  bEffacer->set_caption(OptionCorbeille ? "Corbeille  " : "Effacer  ");
}

void FMain::Nettoyer(std::string Rep) { Parcourt(*this, std::move(Rep), true); }

void FMain::NettoyerRep(std::string Rep) { Parcourt(*this, std::move(Rep), false); }

void FMain::bGo_Click() {
  CorbeilleLit();

  set_mouse_pointer(forms::vbHourglass);
  pSaisie->set_visible(false);
  lDel->clear();
  eTaille->set_caption("0 octets");
  ETotal->set_caption("0 Fichiers");
  pExec->set_visible(true);
  Poubel2->set_visible(false);
  EnCours = true;
  bEffacer->set_visible(false);
  bConserver->set_visible(false);
  bAuto->set_visible(true);
  bAnn->set_cancel(true);
  bsto->set_visible(true);
  bPau->set_visible(true);
  bPau->set_caption("Pause");

  Etat.DemandePause = false;
  Etat.DemandeAnnulation = false;
  Etat.DemandeArret = false;
  Etat.TotalOctets = 0;

  for (int i = 0; i < lUnites->list_count(); ++i) {
    if (lUnites->selected(i)) Nettoyer(lUnites->list(i) + "\\");
    if (Etat.DemandeAnnulation || Etat.DemandeArret) break;
    if (Etat.DemandePause) PauseAttend();
  }

  EnCours = false;
  if (Etat.DemandeAnnulation) {
    lDel->clear();
    pExec->set_visible(false);
    pSaisie->set_visible(true);
    bGo->set_default(true);
    Etat.DemandeAnnulation = false;
    bsto->set_visible(false);
    bAuto->set_visible(false);
    set_mouse_pointer(forms::vbDefault);
    return;
  }
  if (Etat.DemandeArret) {
    if (lDel->list_count() == 0) pSaisie->set_visible(true);
  } else if (lDel->list_count() == 0) {
    unload();
    return;
  }
  if (Auto) {
    bEffacer->set_visible(true);
    bEffacer->press();
    bAuto->set_visible(false);
    bsto->set_visible(false);
    bPau->set_visible(false);
    return;
  }
  set_mouse_pointer(forms::vbDefault);
  forms::Beep();
  eExec->set_caption("Fichiers à supprimer :");
  bConserver->set_visible(true);
  bConserver->set_enabled(false);
  bEffacer->set_visible(true);
  bEffacer->set_default(true);
  Poubel2->set_visible(true);
  bAuto->set_visible(false);
  bsto->set_visible(false);
  bPau->set_visible(false);
}

}  // namespace clean
