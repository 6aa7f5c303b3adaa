// What the Ad-Aware and Spybot modules share: the question before the version check and the
// two download offers.
#include "modules/espions.h"

#include <forms/forms.h>

namespace tavelo {

namespace {

const char* const kAstuceConnexion = "Attention, pour mettre à jour ce programme vous devez vous connecter à Internet...";

// Faire downloads; QuelvoInternet shows how to install what it brings.
void OffreMontre(Fenetre& f, const std::string& texte, std::string_view code, std::string_view message) {
  f.Propositiontext->set_caption(texte);
  f.Faire->set_caption("Télécharger");
  forms::Control& modeEmploi = *f.QuelvoInternet;
  modeEmploi.set_enabled(true);
  modeEmploi.set_visible(true);
  modeEmploi.set_caption("Mode d'emploi pour installer");
  f.message->set_caption(std::string(message));
  f.CodeModule = std::string(code);
}

}  // namespace

bool VerificationVoulue(Fenetre& f, bool outilPresent) {
  if (f.ModeConnexion == 0) return !outilPresent;
  if (f.ModeConnexion == 1)
    return forms::MsgBox("Voulez-vous vérifier si il existe une nouvelle version disponible sur Internet ?",
                         forms::vbYesNo, "Se connecter à Internet") == forms::vbYes;
  return true;
}

void OffreVersionMontre(Fenetre& f, const std::string& texte, std::string_view code, std::string_view message) {
  OffreMontre(f, texte, code, message);
  f.Faire->set_tooltip(kAstuceConnexion);
  f.Internet->set_tooltip("");
  f.Internet->set_caption("Exécuter");
}

void OffreInstallationMontre(Fenetre& f, const std::string& texte, std::string_view titre, std::string_view code) {
  OffreMontre(f, texte, code, "Programme non installé (pas trouvé)");
  f.NomProg->set_caption(std::string(titre));
}

}  // namespace tavelo
