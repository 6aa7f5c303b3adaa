// Deletion: the single-file removals, the emptying of a folder tree, the deletion of the
// reviewed list, keeping a listed file, and the one-click run of the simple mode.
#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <platform/error.h>
#include <platform/events.h>
#include <platform/fs.h>
#include <platform/text.h>
#include <platform/walk.h>
#include <platform/winpath.h>

#include "clean.h"

namespace clean {

namespace {

// The shell's answer for a refused deletion.
constexpr int kAccesRefuse = 5;

bool CorbeilleLue(const Optionnel& corbeille) {
  if (!corbeille) return false;
  const Valeur& v = *corbeille;
  switch (v.type()) {
    case TypeValeur::Entier:
    case TypeValeur::Long:
    case TypeValeur::Simple:
    case TypeValeur::Double:
    case TypeValeur::Monnaie:
    case TypeValeur::Octet:
      return v.nombre() != 0;
    case TypeValeur::Booleen:
      return v.booleen();
    default:
      return true;
  }
}

// A link goes as a link, whichever kind of entry it points at; its target stays.
bool LienEnleve(const std::string& chemin) {
  return platform::delete_file(chemin) || platform::remove_directory(chemin);
}

void TotauxBaseAffiche(FMain& f) {
  f.eTaille1->set_caption(NombreFormate(Valeur(static_cast<double>(f.Etat.TotalOctets))) + " octets");
  f.eTotal1->set_caption(NombreFormate(Valeur(f.Etat.TotalFichiers)) + " fichiers");
}

bool FinitPar(std::string_view texte, std::string_view fin) {
  return texte.size() >= fin.size() && texte.substr(texte.size() - fin.size()) == fin;
}

}  // namespace

bool FichierCorbeille(std::string_view chemin) { return platform::shell_delete(chemin, true) != kAccesRefuse; }

bool FichierEfface(std::string_view chemin) { return platform::shell_delete(chemin, false) != kAccesRefuse; }

std::string DossierParent(std::string_view chemin) { return platform::WinPath(chemin).parent().text(); }

namespace {

// The emptying of a folder tree: files removed as the listing reaches them, each folder
// removed once everything under it was walked.
class Vidage : public platform::WalkVisitor {
 public:
  Vidage(FMain& fenetre, bool versCorbeille) : fenetre_(fenetre), versCorbeille_(versCorbeille) {}
  bool resultat = true;
  uint64_t supprimes = 0;  // files that were there and went, and their bytes
  uint64_t octets = 0;

  void unlisted(const std::string&, uint32_t) override { resultat = false; }

  bool pace(platform::Pace quand, const platform::WalkEntry& entree) override {
    if (quand == platform::Pace::BeforeEntry)
      forms::DoEvents();
    else if (!Point(entree))
      while (fenetre_.Etat.DemandePause) forms::WaitEvents();
    return true;
  }

  platform::Visit entry(const platform::WalkEntry& entree) override {
    if (Point(entree)) return platform::Visit::Next;
    if (entree.is_folder()) return platform::Visit::Descend;
    // A link is an entry like a file: binned or deleted and counted, its target untouched
    // (its size would be its target's: it counts for nothing).
    const std::string chemin = entree.folder() + entree.name();
    const bool lien = entree.is_link();
    if (!lien && !platform::set_attributes(chemin, platform::kAttrNormal)) resultat = false;
    const auto taille = lien ? std::optional<uint64_t>(0) : platform::get_file_size(chemin);
    if (!taille) resultat = false;
    const bool enleve = versCorbeille_ ? FichierCorbeille(chemin) : FichierEfface(chemin);
    if (!enleve) resultat = false;
    if (enleve && taille) {
      ++supprimes;
      octets += *taille;
    }
    fenetre_.Etat.TotalOctets += static_cast<int64_t>(taille.value_or(0));
    if (fenetre_.Etat.TotalFichiers < INT32_MAX) ++fenetre_.Etat.TotalFichiers;
    TotauxBaseAffiche(fenetre_);
    return platform::Visit::Next;
  }

  void leave(const std::string& Rep) override {
    if (!platform::remove_directory(platform::WinPath(Rep).without_separator().text())) resultat = false;
  }

 private:
  static bool Point(const platform::WalkEntry& entree) { return entree.name().empty() || entree.name()[0] == '.'; }
  FMain& fenetre_;
  const bool versCorbeille_;
};

}  // namespace

bool DossierNettoie(FMain& fenetre, std::string_view dossier, const Optionnel& corbeille) {
  const std::string Rep = platform::WinPath(dossier).with_separator().text();
  // Never enter a link: a linked folder is taken away as a link.
  const std::string sansBarre = platform::WinPath(Rep).without_separator().text();
  const uint32_t propres = platform::get_attributes(sansBarre);
  if (propres != platform::kInvalidAttributes && (propres & platform::kAttrReparsePoint)) {
    const bool enleve = LienEnleve(sansBarre);
    if (enleve) platform::record(platform::delete_event(sansBarre, 1, 0, false));
    return enleve;
  }

  // Listed as a deletion reaches it: a folder swapped for a link meanwhile lists nothing.
  const bool versCorbeille = CorbeilleLue(corbeille);
  Vidage vidage(fenetre, versCorbeille);
  platform::walk_folder(Rep, vidage, {.with_attributes = false, .through_links = false});
  if (vidage.supprimes > 0)
    platform::record(platform::delete_event(sansBarre, vidage.supprimes, vidage.octets, versCorbeille));
  return vidage.resultat;
}

void FMain::bEffacer_Click() {
  eExec->set_forecolor(forms::vbBlack);
  // What went, folder by folder in the order of the list, for the journal.
  struct Parti {
    std::string dossier;
    bool corbeille;
    uint64_t nombre = 0;
    uint64_t octets = 0;
  };
  std::vector<Parti> partis;
  int i = 0;
  while (i < lDel->list_count()) {
    lDel->set_list_index(i);
    const std::string chemin = lDel->list(i);
    const std::string fin = platform::ansi_right(platform::ansi_lower(chemin), 12);
    const bool laisse = fin == "hpqgends.tmp" || fin == "hpqgnds2.tmp" ||
                        FinitPar(platform::ansi_upper(DossierParent(chemin)), "SAVRT");
    bool enleve = true;
    if (!laisse) {
      const std::optional<uint64_t> taille = platform::get_file_size(chemin);
      const bool corbeille = OptionCorbeille;
      enleve = corbeille ? FichierCorbeille(chemin) : platform::delete_file(chemin);
      if (enleve && taille) {
        const std::string dossier = DossierParent(chemin);
        auto p = std::find_if(partis.begin(), partis.end(),
                              [&](const Parti& x) { return x.dossier == dossier && x.corbeille == corbeille; });
        if (p == partis.end()) p = partis.insert(partis.end(), Parti{dossier, corbeille});
        ++p->nombre;
        p->octets += *taille;
      }
    }
    if (enleve)
      lDel->remove_item(i);
    else
      ++i;
    forms::DoEvents();
  }
  for (const Parti& p : partis)
    platform::record(platform::delete_event(p.dossier, p.nombre, p.octets, p.corbeille));
  if (lDel->list_count() == 0) {
    unload();
    return;
  }
  if (Auto) forms::End();
  forms::Beep();
  eExec->set_caption("Impossible de supprimer ces fichiers :");
  bEffacer->set_visible(false);
  BQuitter->set_visible(true);
}

void FMain::bConserver_Click() {
  const int index = lDel->list_index();
  if (index < 0) return;
  // A file gone since the census subtracts nothing; it still leaves the list.
  if (auto taille = platform::get_file_size(lDel->list(index))) Etat.TotalOctets -= static_cast<int64_t>(*taille);
  eTaille->set_caption(NombreFormate(Valeur(static_cast<double>(Etat.TotalOctets))) + " bytes");
  lDel->remove_item(index);
  bConserver->set_enabled(false);
  if (lDel->list_count() > 0)
    lDel->set_list_index(std::min(index, lDel->list_count() - 1));
  else
    bAnn->press();
}

void FMain::Command1_Click() {
  eTaille1->set_caption("0 octets");
  eTotal1->set_visible(true);
  eExec1->set_visible(true);
  CorbeilleLit();

  set_mouse_pointer(forms::vbHourglass);
  pSaisie->set_visible(false);
  lDel->clear();
  eTaille1->set_caption("0 octets");
  eTotal1->set_caption("0 Fichiers");
  pExec->set_visible(true);
  Poubel2->set_visible(false);
  EnCours = true;
  Etat.TotalOctets = 0;

  for (int i = 0; i < lUnites->list_count(); ++i) {
    if (lUnites->selected(i)) NettoyerRep(lUnites->list(i) + "\\");
    if (Etat.DemandeAnnulation || Etat.DemandeArret) break;
    if (Etat.DemandePause) PauseAttend();
  }

  set_mouse_pointer(forms::vbDefault);
  forms::Beep();
  unload();
}

}  // namespace clean
