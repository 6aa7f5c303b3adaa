// The cleaner's help window.
#include <string>

#include "clean.h"

namespace clean {

FHelp::FHelp() : forms::Form("F_Help") {
  set_border_style(forms::BorderStyle::FixedSingle);
  set_min_button(false);
  set_max_button(false);
  // The design's size is the client area's: bOk ends at 6015 twips.
  set_client_size(7965, 6060);
  t = &add(forms::Kind::TextBox, "t");
  t->move(0, 0, 7935, 5535);
  t->set_multi_line(true);
  t->set_scroll_bars(forms::ScrollBars::Vertical);
  t->set_locked(true);
  forms::Control& ok = add(forms::Kind::CommandButton, "bOk");
  ok.move(3360, 5640, 1215, 375);
  ok.set_caption("Ok");
  ok.set_default(true);
  ok.on_click = [this] { hide(); };
  on_load = [this] { Form_Load(); };
}

void FHelp::Form_Load() {
  FormeCentre(*this, 3);
  set_caption(VersionTexte() + " Suppression des fichiers temporaires et autres fichiers inutiles !");
  const std::string douze(12, ' ');
  std::string texte;
  texte += "Clean, par l'équipe Quelvo, pour Windows 95, 98, Me, NT 3.51, NT 4.0, 2000, XP et Vista." + SautsLigne(2);
  texte += "Ce programme peut être librement distribué et utilisé, mais il ne peut pas être vendu." + SautsLigne(2);
  texte += "Les auteurs déclinent toute responsabilité pour des dommages résultant de l'utilisation (correcte ou non) "
           "de ce programme." +
           SautsLigne(2);
  texte += "UTILISATION NORMALE :" + SautsLigne(2);
  texte += "- sélectionner les unités à traiter" + SautsLigne(1);
  texte += "   (un clic suffit pour sélectionner/désélectionner)" + SautsLigne(2);
  texte += "- sélectionner les extensions de fichiers temporaires" + SautsLigne(2);
  texte += "- sélectionner les options supplémentaires (non cochées)" + SautsLigne(2);
  texte += "- sélectionner la fonction mettre à la corbeille ou effacer définitivement" + SautsLigne(2);
  texte += "- cliquer sur le bouton RECENSER" + SautsLigne(1);
  texte += "   (le programme constitue une liste des fichiers correspondants)" + SautsLigne(2);
  texte += "- sélectionner éventuellement les fichiers à conserver et cliquer sur CONSERVER" + SautsLigne(1);
  texte += "   (les fichiers à conserver sont ainsi ôtés de la liste)" + SautsLigne(2);
  texte += "- cliquer ensuite EFFACER pour détruire les fichiers encore listés." + SautsLigne(3);
  texte += "UTILISATION AVANCÉE :" + SautsLigne(2);
  texte += "Il est possible d'utiliser ce programme sans intervention de l'utilisateur. Il faut pour cela lui "
           "transmettre des paramètres sur la ligne de commande. Ces paramètres peuvent être :" +
           SautsLigne(2);
  texte += "  /U:[<unité>[,<unité>[,...]]]" + SautsLigne(1);
  texte += douze + "Indication des unités à traiter, <unité> représente une lettre de lecteur" + SautsLigne(1);
  texte += douze + "Si aucune unité n'est spécifiée, tous les disques durs locaux seront traités" + SautsLigne(2);
  texte += "  /E:[<extension>[,<extension>[,...]]]" + SautsLigne(1);
  texte += douze + "Indication des extensions des fichiers temporaires" + SautsLigne(1);
  texte += douze + "Si aucune extension n'est indiquée, toutes les extensions par défaut seront traitées" + SautsLigne(2);
  texte += "  /AUTO" + SautsLigne(1);
  texte += douze + "Lancement automatique avec les derniers paramètres utilisés" + SautsLigne(2);
  texte += "  /SYM" + SautsLigne(1);
  texte += douze +
           "Commande cachée permettant l'effacement définitif des produits Symantec. Fonction créée pous aider la "
           "réinstallation du produit !" +
           SautsLigne(2);
  texte += "La présence de paramètres sur la ligne de commande empêche la mise à jour des derniers paramètres utilisés "
           "qui sont ainsi conservés tels que définis lors de la dernière utilisation \"normale\".";
  t->set_text(texte);
}

}  // namespace clean
