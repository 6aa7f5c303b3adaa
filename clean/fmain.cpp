// The cleaner's main window: its controls, its start-up and exit, and the handlers of the
// panels that are not the census or the deletion.
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include <platform/fs.h>
#include <platform/registry.h>
#include <platform/startup.h>
#include <platform/text.h>

#include "clean.h"

namespace clean {

namespace {

using forms::Control;
using forms::Kind;

constexpr int kHauteurFenetre = 4320;
constexpr int32_t kGrisClair = forms::rgb(192, 192, 192);

const char* const kExtensionsDefaut = "bak\ttmp\tsyd\t$$$\twbk\told\tchk\tlog";
const char* const kExtensionsSelectionneesDefaut = "tmp\tsyd\t$$$\told\tchk";
const char* const kExtensionsInterditesDefaut =
    "ACL,BAT,CAB,CFG,CNT,COM,CPL,DA0,DAK,DAT,DLL,DOC,TAV,DOS,DOT,DRV,EXE,FON,GDI,GIF,ICM,ICO,INF,INI,JPG,LNK,LST,NLS,"
    "MPD,OCA,OCX,OLB,PCX,PDR,PIF,PPT,REG,RSC,SCF,SCR,SRG,SYS,TLB,TRN,TTF,TWD,TXT,VDX,XLM,XLS,XLW,";

const char* const kAvisIE = "Attention, cela efface tout le contenu Temporary Internet Files de tous les utilisateurs";
const char* const kAvisTemp = "Attention, cela efface tout le contenu de tous les répertoires TEMP de tous les utilisateurs";
const char* const kAvisVirus =
    "Attention, cela efface tout le contenu de tous les fichiers et virus en quarantaine de tous les utilisateurs";
const char* const kAvisSymantec = "Attention, cela efface tout les produits de Symantec... ";

const char* const kCorbeilleOui = "Mettre dans la corbeille Windows";
const char* const kCorbeilleNon = "Effacer définitivement les fichiers";

const char* const kTaveloIni = "c:\\tavelo\\tavelo.ini";

Control& Ajoute(forms::Form& f, Kind kind, const char* name, Control* dans, int l, int t, int w, int h,
                const std::string& caption = {}, int index = -1) {
  Control& c = f.add(kind, name, index, dans);
  c.move(l, t, w, h);
  if (!caption.empty()) c.set_caption(caption);
  return c;
}

// The next token of a tab-separated setting list; false when the list is used up.
bool JetonLit(std::string& liste, std::string& jeton) {
  if (liste.empty()) return false;
  jeton = JetonSuivant(liste);
  return true;
}

// Counters stay 16-bit decimal numbers the assistant can read: a damaged or too large
// stored text reads as the conversion gives it, and the sum stops at 32767.
std::string CompteurTexte(int64_t n) {
  return std::to_string(std::clamp<int64_t>(n, INT16_MIN, INT16_MAX));
}

// Every entry of a list (or only its selected ones), each followed by a tab.
std::string ListeTexte(const Control& liste, bool seulementSelection) {
  std::string texte;
  for (int i = 0; i < liste.list_count(); ++i)
    if (!seulementSelection || liste.selected(i)) texte += liste.list(i) + "\t";
  return texte;
}

}  // namespace

FMain::FMain() : forms::Form("F_Main") {
  set_border_style(forms::BorderStyle::FixedSingle);
  set_max_button(false);
  move(0, 0, 7455, kHauteurFenetre);

  // Panels, back to front: pExec, pSaisie, basic.
  pExec = &Ajoute(*this, Kind::PictureBox, "pExec", nullptr, 0, 4200, 7455, 3855);
  pExec->set_border(false);
  pExec->set_visible(false);
  pSaisie = &Ajoute(*this, Kind::PictureBox, "pSaisie", nullptr, 0, 4200, 7455, 3855);
  pSaisie->set_border(false);
  basic = &Ajoute(*this, Kind::PictureBox, "basic", nullptr, 0, 8280, 7455, 3975);
  basic->set_border(false);

  // pExec: the running census, the review and the failures.
  eExec = &Ajoute(*this, Kind::Label, "eExec", pExec, 0, 0, 6495, 375, "Fichiers à supprimer");
  bAuto = &Ajoute(*this, Kind::CommandButton, "bAuto", pExec, 6600, 0, 735, 255, "Auto");
  lDel = &Ajoute(*this, Kind::ListBox, "lDel", pExec, 120, 360, 7215, 2790);
  lDel->set_multi_select(forms::MultiSelect::None);
  eTaille = &Ajoute(*this, Kind::Label, "eTaille", pExec, 120, 3480, 2775, 375, "0 bytes");
  ETotal = &Ajoute(*this, Kind::Label, "ETotal", pExec, 1920, 3480, 1455, 375, "0 fichiers");
  bAnn = &Ajoute(*this, Kind::CommandButton, "bAnn", pExec, 3360, 3360, 1335, 375, "Annuler");
  bConserver = &Ajoute(*this, Kind::CommandButton, "bConserver", pExec, 4680, 3360, 1335, 375, "Conserver");
  bsto = &Ajoute(*this, Kind::CommandButton, "bsto", pExec, 4680, 3360, 1335, 375, "Stopper");
  bPau = &Ajoute(*this, Kind::CommandButton, "bPau", pExec, 6000, 3360, 1335, 375, "Pause");
  BQuitter = &Ajoute(*this, Kind::CommandButton, "BQuitter", pExec, 6000, 3360, 1335, 375, "Quitter");
  BQuitter->set_visible(false);
  bEffacer = &Ajoute(*this, Kind::CommandButton, "bEffacer", pExec, 6000, 3360, 1335, 375, "Effacer  ");
  bEffacer->set_font_bold(true);
  bEffacer->set_visible(false);
  Poubel2 = &Ajoute(*this, Kind::CheckBox, "Poubel2", pExec, 7080, 3480, 180, 195);
  Poubel2->set_visible(false);

  // pSaisie: drives, extensions and options of the full mode.
  Control& fUnites = Ajoute(*this, Kind::Frame, "fUnités", pSaisie, 120, 120, 1335, 3735, "Unités à traiter");
  lUnites = &Ajoute(*this, Kind::ListBox, "lUnités", &fUnites, 240, 360, 855, 2985);
  lUnites->set_sorted(true);
  lUnites->set_multi_select(forms::MultiSelect::Simple);
  bLocal = &Ajoute(*this, Kind::CommandButton, "bLocal", &fUnites, 240, 3360, 855, 255, "Local");
  Control& fExt = Ajoute(*this, Kind::Frame, "fExt", pSaisie, 1560, 120, 1935, 3735, "Extensions temporaires");
  lExt = &Ajoute(*this, Kind::ListBox, "lExt", &fExt, 240, 360, 1455, 3180);
  lExt->set_sorted(true);
  lExt->set_multi_select(forms::MultiSelect::Simple);
  Control& z0 = Ajoute(*this, Kind::Label, "z", pSaisie, 3600, 120, 3735, 855,
                       "Ce programme efface les fichiers temporaires (extensions sélectionnées ou dossiers cochés) sur "
                       "les unités sélectionnées.",
                       0);
  z0.set_alignment(forms::Alignment::Center);
  z0.set_font_bold(true);
  bGo = &Ajoute(*this, Kind::CommandButton, "bGo", pSaisie, 4080, 960, 1215, 375, "Recenser");
  bGo->set_font_bold(true);
  Control& bSos = Ajoute(*this, Kind::CommandButton, "bSos", pSaisie, 5520, 960, 735, 255, "Aide");
  Control& command4 = Ajoute(*this, Kind::CommandButton, "Command4", pSaisie, 6360, 960, 735, 255, "Base");
  CleanIE = &Ajoute(*this, Kind::CheckBox, "CleanIE", pSaisie, 3720, 1440, 3615, 375, "Vider le dossier Fichiers Internet temporaires");
  CleanTP = &Ajoute(*this, Kind::CheckBox, "CleanTP", pSaisie, 3720, 1740, 3135, 375, "Vider le dossier temp");
  CleanVir = &Ajoute(*this, Kind::CheckBox, "CleanVir", pSaisie, 3720, 2040, 3615, 375, "Effacer les virus en quarantaine");
  CleanSym = &Ajoute(*this, Kind::CheckBox, "CleanSym", pSaisie, 3720, 2340, 3255, 375, "Efface symantec");
  CleanSym->set_visible(false);
  CleanSym->set_value(forms::vbChecked);
  lblinfo = &Ajoute(*this, Kind::Label, "lblinfo", pSaisie, 3600, 2760, 3615, 615);
  poubel = &Ajoute(*this, Kind::CheckBox, "poubel", pSaisie, 3720, 3480, 3375, 255, kCorbeilleOui);
  poubel->set_value(forms::vbChecked);

  // basic: the simple mode, in front of the others.
  auto etiquette = [&](const char* name, int l, int t, int w, int h, const std::string& caption) -> Control& {
    Control& c = Ajoute(*this, Kind::Label, name, basic, l, t, w, h, caption);
    c.set_transparent(true);
    return c;
  };
  auto caseGrise = [&](const char* name, int l, int t, int w, int h, const std::string& caption, int valeur) -> Control& {
    Control& c = Ajoute(*this, Kind::CheckBox, name, basic, l, t, w, h, caption);
    c.set_backcolor(kGrisClair);
    c.set_value(valeur);
    return c;
  };
  auto bouton = [&](const char* name, int l, int t, int w, int h, const std::string& caption) -> Control& {
    Control& c = Ajoute(*this, Kind::CommandButton, name, basic, l, t, w, h, caption);
    c.set_backcolor(kGrisClair);
    c.set_graphical(true);
    return c;
  };
  etiquette("Label1", 240, 240, 6855, 495,
            "Efface les fichiers Internet Temporaires, les fichiers temp du répertoire Temp, le cache Internet");
  Check4 = &caseGrise("Check4", 240, 720, 3615, 255, "Vider le dossier Fichiers Internet temporaires", forms::vbChecked);
  Check5 = &caseGrise("Check5", 3840, 720, 3375, 255, kCorbeilleOui, forms::vbChecked);
  Check2 = &caseGrise("Check2", 240, 960, 3615, 255, "Effacer les virus en quarantaine", forms::vbChecked);
  Check1 = &caseGrise("Check1", 3840, 960, 3375, 255, "Efface symantec", forms::vbUnchecked);
  Check1->set_visible(false);
  Check3 = &caseGrise("Check3", 240, 1200, 6975, 255, "Vider le dossier temp", forms::vbChecked);
  eExec1 = &etiquette("eExec1", 360, 2640, 6375, 375, "Fichiers supprimés");
  eExec1->set_visible(false);
  eTaille1 = &etiquette("eTaille1", 360, 3480, 2775, 255, "Cliquez sur effacer pour nettoyer le pc");
  eTotal1 = &etiquette("eTotal1", 1680, 3480, 1455, 255, "0 fichiers");
  eTotal1->set_visible(false);
  Control& command1 = bouton("Command1", 3330, 3360, 1335, 375, "Effacer");
  command1.set_default(true);
  Control& command2 = bouton("Command2", 4670, 3360, 1335, 375, "Avancés");
  Control& command3 = bouton("Command3", 6000, 3360, 1335, 375, "Quitter");
  command3.set_cancel(true);

  // Handlers.
  on_load = [this] { Form_Load(); };
  on_unload = [this](int& cancel) { Form_Unload(cancel); };
  auto clic = [this](Control& c, void (FMain::*handler)()) { c.on_click = [this, handler] { (this->*handler)(); }; };
  clic(*bGo, &FMain::bGo_Click);
  clic(*bEffacer, &FMain::bEffacer_Click);
  clic(*bConserver, &FMain::bConserver_Click);
  clic(command1, &FMain::Command1_Click);
  clic(*bLocal, &FMain::bLocal_Click);
  clic(*bAnn, &FMain::bAnn_Click);
  clic(*bsto, &FMain::bsto_Click);
  clic(*bPau, &FMain::bPau_Click);
  clic(*bAuto, &FMain::bAuto_Click);
  clic(command2, &FMain::Command2_Click);
  clic(command3, &FMain::Command3_Click);
  clic(command4, &FMain::Command4_Click);
  clic(*BQuitter, &FMain::BQuitter_Click);
  clic(bSos, &FMain::bSos_Click);
  clic(*lUnites, &FMain::Listes_Click);
  clic(*lExt, &FMain::Listes_Click);
  clic(*lDel, &FMain::lDel_Click);
  lDel->on_dbl_click = [this] { lDel_DblClick(); };
  pExec->on_mouse_move = [this] {
    if (EnCours) set_mouse_pointer(forms::vbHourglass);
  };
  bAnn->on_mouse_move = [this] { set_mouse_pointer(forms::vbDefault); };
  bAuto->on_mouse_move = [this] { set_mouse_pointer(forms::vbDefault); };

  struct Jumelles {
    Control* a;
    Control* b;
    bool FMain::*option;
    const char* avis;
  };
  const Jumelles jumelles[] = {
      {CleanIE, Check4, &FMain::OptionIE, kAvisIE},
      {CleanTP, Check3, &FMain::OptionTemp, kAvisTemp},
      {CleanVir, Check2, &FMain::OptionQuarantaine, kAvisVirus},
      {CleanSym, Check1, &FMain::OptionSymantec, kAvisSymantec},
  };
  for (const Jumelles& j : jumelles) {
    j.a->on_click = [this, j] { OptionChange(*j.a, *j.b, j.option, j.avis); };
    j.b->on_click = [this, j] { OptionChange(*j.b, *j.a, j.option, j.avis); };
  }
  poubel->on_click = [this] { CorbeilleChange(*poubel, *Check5); };
  Check5->on_click = [this] { CorbeilleChange(*Check5, *poubel); };
  Poubel2->on_click = [this] { Poubel2_Click(); };

  vars = [this] {
    return forms::Vars{
        {"OptionIE", OptionIE},
        {"OptionTemp", OptionTemp},
        {"OptionQuarantaine", OptionQuarantaine},
        {"OptionSymantec", OptionSymantec},
        {"OptionCorbeille", OptionCorbeille},
        {"Auto", Auto},
        {"EnCours", EnCours},
        {"TotalOctets", static_cast<long long>(Etat.TotalOctets)},
        {"TotalFichiers", static_cast<long long>(Etat.TotalFichiers)},
        {"DemandeAnnulation", Etat.DemandeAnnulation},
        {"DemandeArret", Etat.DemandeArret},
        {"DemandePause", Etat.DemandePause},
    };
  };
}

void FMain::OptionChange(Control& b, Control& jumelle, bool FMain::*option, const char* avis) {
  this->*option = b.checked();
  lblinfo->set_caption(b.checked() ? avis : "");
  jumelle.set_value(b.value());
}

void FMain::CorbeilleChange(Control& b, Control& jumelle) {
  const bool coche = b.checked();
  OptionCorbeille = coche;
  Poubel2->set_value(b.value());
  jumelle.set_value(b.value());
  poubel->set_caption(coche ? kCorbeilleOui : kCorbeilleNon);
  Check5->set_caption(coche ? kCorbeilleOui : kCorbeilleNon);
  // Last, so that the caption set by Poubel2's own handler does not stay.
  bEffacer->set_caption(coche ? "Corbeille  " : "Effacer ");
}

void FMain::Poubel2_Click() {
  const bool coche = Poubel2->checked();
  OptionCorbeille = coche;
  poubel->set_value(coche ? forms::vbChecked : forms::vbUnchecked);
  bEffacer->set_caption(coche ? "Corbeille  " : "Effacer  ");
}

void FMain::Form_Load() {
  forms::Application& app = forms::App();
  if (app.PrevInstance) forms::End();

  set_height(kHauteurFenetre);
  MiseAJourVerifie();

  // Launch counter for the assistant's statistics.
  const std::string programme = app.EXEName;
  const int64_t lancements = ParamLit(programme, Valeur("Quelvo"), Valeur(true)).entier();
  RegistreEcrit(platform::RegRoot::LocalMachine, "Software\\Quelvo\\Quelvo\\", programme, CompteurTexte(lancements + 1));

  FormeCentre(*this, 3);
  set_caption(VersionTexte() + " Suppression des fichiers temporaires");
  pSaisie->move(0, 0);
  pExec->move(0, 0);

  // Drives: floppies, hard disks and network drives that can be listed.
  const char racineHote = platform::host_root_drive();
  for (char lettre = 'A'; lettre <= 'Z'; ++lettre) {
    if (lettre == racineHote) continue;  // the host's own root is never offered for cleaning
    const std::string l(1, lettre);
    if (!LecteurPret(l)) continue;
    const std::string type = LecteurType(l);
    if (!type.empty() && (type[0] == '2' || type[0] == '3' || type[0] == '4')) lUnites->add_item(l + ":");
  }

  std::string jeton;
  std::string unites = ReglageLit("Unités sélectionnées").texte();
  UnitesMemorisees = !unites.empty();
  if (UnitesMemorisees) {
    while (JetonLit(unites, jeton)) {
      const int i = ListeCherche(*lUnites, jeton);
      if (i >= 0) lUnites->set_selected(i, true);
    }
  } else {
    for (int i = 0; i < lUnites->list_count(); ++i) lUnites->set_selected(i, true);
  }

  std::string interdites = ReglageLit("Extensions interdites").texte();
  if (interdites.empty()) {
    interdites = kExtensionsInterditesDefaut;
    ReglageEcrit("Extensions interdites", interdites);
  }
  if (interdites.front() != ',') interdites.insert(0, ",");
  if (interdites.back() != ',') interdites += ',';

  std::string extensions = ReglageLit("Extensions").texte();
  if (extensions.empty()) extensions = kExtensionsDefaut;
  while (JetonLit(extensions, jeton)) {
    const std::string e = platform::trim(jeton);
    if (e.empty()) continue;
    if (interdites.find("," + platform::ansi_upper(e) + ",") == std::string::npos) lExt->add_item(e);
  }
  std::string selection = ReglageLit("Extensions sélectionnées").texte();
  if (selection.empty()) selection = kExtensionsSelectionneesDefaut;
  while (JetonLit(selection, jeton)) {
    const int i = ListeCherche(*lExt, jeton);
    if (i >= 0) lExt->set_selected(i, true);
  }

  // An unfinished Windows update: the assistant removes wininit.ini at its next start.
  const std::string wininit = WindowsRep() + "wininit.ini";
  if (FichierExiste(wininit)) {
    const std::string cle = IniLit("TAVELO", "delete", kTaveloIni, 0);
    forms::MsgBox(
        "Clean à détecté la présence de mises à jour non terminée et ne peut s'éxécuter avant le prochain "
        "redémarrage de Windows." +
            SautsLigne(2) + "Il est conseillé de redémarrer Windows dès maintenant !" + SautsLigne(2) +
            "Veuillez ne pas ré-exécuter Clean aujourd'hui sans avoir redémarré Windows... Le non respect de cette "
            "règle peut engendrer une perte de mises à jour et une panne fatale de Windows",
        forms::vbCritical | forms::vbOKOnly, "Clean by Quelvo");
    if (cle == "unknown") IniEcrit("TAVELO", "delete", wininit, kTaveloIni);
    forms::End();
  }

  Commande = platform::trim(app.Command);
  const std::string haut = platform::ansi_upper(Commande);
  if (Commande.empty() || haut.starts_with("/SYM")) {
    if (!Commande.empty()) {
      lblinfo->set_caption(kAvisSymantec);
      CleanSym->set_visible(true);
      Check1->set_visible(true);
      Check1->set_value(forms::vbChecked);
      OptionSymantec = true;
    }
    bLocal->press();
    bAuto->set_caption("Auto");
    basic->set_visible(true);
    basic->set_top(0);
  } else {
    if (haut.starts_with("/AUTO")) {
      if (haut != "/AUTO")
        forms::MsgBox("La présence du paramètre /AUTO fait ignorer les autres paramètres.",
                      forms::vbExclamation | forms::vbOKOnly, VersionTexte() + " Avertissement !");
      if (!UnitesMemorisees) bLocal->press();
    } else if (haut.starts_with("/TAVELO")) {
      if (!UnitesMemorisees) bLocal->press();
      for (const char* e : {"bak", "log", "wbk"}) {
        const int i = ListeCherche(*lExt, e);
        if (i >= 0) lExt->set_selected(i, false);
      }
      OptionIE = OptionTemp = OptionQuarantaine = true;
      CleanIE->set_value(forms::vbChecked);
      CleanTP->set_value(forms::vbChecked);
      CleanVir->set_value(forms::vbChecked);
      OptionCorbeille = false;
      poubel->set_value(forms::vbUnchecked);
      Poubel2->set_value(forms::vbUnchecked);
    } else {
      ParametresApplique();
    }
    // Unattended: only the strip with the current folder and "Manuel" stays in view.
    set_height(HauteurBandeau());
    bAuto->set_caption("Manuel");
    Auto = true;
    show();
    // Runs even when "Recenser" is disabled: with nothing selected the census lists
    // nothing and the program ends through its exit steps.
    bGo_Click();
  }

  OptionIE = OptionTemp = OptionQuarantaine = true;
  CleanIE->set_value(forms::vbChecked);
  CleanTP->set_value(forms::vbChecked);
  CleanVir->set_value(forms::vbChecked);
}

void FMain::ParametresApplique() {
  std::string reste = Commande;
  while (!reste.empty()) {
    const std::string parametre = JetonSuivant(reste, " ");
    const std::string tete = platform::ansi_upper(platform::ansi_left(parametre, 3));
    const std::string suite = platform::ansi_mid(parametre, 4);
    std::vector<std::string> elements;
    for (size_t debut = 0; !suite.empty();) {
      const size_t virgule = suite.find(',', debut);
      elements.push_back(suite.substr(debut, virgule == std::string::npos ? std::string::npos : virgule - debut));
      if (virgule == std::string::npos) break;
      debut = virgule + 1;
    }
    if (tete == "/U:") {
      if (suite.empty()) {
        bLocal->press();
        continue;
      }
      for (int i = 0; i < lUnites->list_count(); ++i) lUnites->set_selected(i, false);
      for (const std::string& e : elements) {
        const int i = ListeCherche(*lUnites, platform::ansi_upper(platform::trim(e)) + ":");
        if (i >= 0) lUnites->set_selected(i, true);
      }
    } else if (tete == "/E:") {
      if (suite.empty()) {
        for (int i = 0; i < lExt->list_count(); ++i) lExt->set_selected(i, true);
        continue;
      }
      for (int i = 0; i < lExt->list_count(); ++i) lExt->set_selected(i, false);
      for (const std::string& e : elements) {
        const std::string x = platform::trim(e);
        if (x.empty()) continue;
        int i = ListeCherche(*lExt, x);
        if (i < 0) i = lExt->add_item(x);
        lExt->set_selected(i, true);
      }
    } else {
      forms::MsgBox("Je ne comprend pas le paramètre \"" + parametre + "\" !" + SautsLigne(2) + "Arrêt du programme." +
                        SautsLigne(2) +
                        "Relancez le programme sans paramètre et cliquez sur le bouton AIDE ou demandez une mise à "
                        "jour du programme.",
                    forms::vbExclamation | forms::vbOKOnly, VersionTexte() + " Erreur !");
      forms::End(platform::kExitCommandLine);
    }
  }
}

void FMain::Form_Unload(int& cancel) {
  (void)cancel;
  const int64_t nettoyes = ParamLit("Nettoyés", Valeur("Clean"), Valeur(true)).entier();
  RegistreEcrit(platform::RegRoot::LocalMachine, "Software\\Quelvo\\Clean\\", "Nettoyés",
                CompteurTexte(nettoyes + Etat.TotalFichiers));
  if (Commande.empty()) {
    ReglageEcrit("Unités sélectionnées", ListeTexte(*lUnites, true));
    ReglageEcrit("Extensions", ListeTexte(*lExt, false));
    ReglageEcrit("Extensions sélectionnées", ListeTexte(*lExt, true));
  }
  forms::End();
}

void FMain::bLocal_Click() {
  for (int i = 0; i < lUnites->list_count(); ++i) lUnites->set_selected(i, LecteurType(lUnites->list(i)).starts_with("3"));
}

void FMain::Listes_Click() {
  bGo->set_enabled(lUnites->selected_count() > 0 && lExt->selected_count() > 0);
}

void FMain::SaisieRetour() {
  lDel->clear();
  pExec->set_visible(false);
  pSaisie->set_visible(true);
  bGo->set_default(true);
}

void FMain::bAnn_Click() {
  if (EnCours) {
    Etat.DemandeAnnulation = true;
    Etat.DemandePause = false;  // a paused walk must see the request
  } else {
    SaisieRetour();
  }
}

void FMain::bsto_Click() {
  if (EnCours) {
    Etat.DemandeArret = true;
    Etat.DemandePause = false;  // a paused walk must see the request
  } else {
    SaisieRetour();
  }
}

void FMain::bPau_Click() {
  Control& b = *bPau;
  if (b.caption() == "Pause") {
    b.set_caption("Reprendre");
    Etat.DemandePause = true;
  } else {
    b.set_caption("Pause");
    Etat.DemandePause = false;
  }
}

void FMain::bAuto_Click() {
  Control& b = *bAuto;
  if (b.caption() == "Auto") {
    b.set_caption("Manuel");
    Auto = true;
    set_height(HauteurBandeau());
  } else {
    b.set_caption("Auto");
    set_height(kHauteurFenetre);
    Auto = false;
    bAnn->set_visible(true);
    bPau->set_visible(true);
    bsto->set_visible(true);
  }
}

void FMain::Command2_Click() {
  basic->set_visible(false);
  basic->set_top(5000);
}

void FMain::Command4_Click() {
  basic->set_visible(true);
  basic->set_top(0);
}

void FMain::Command3_Click() { unload(); }

void FMain::BQuitter_Click() { unload(); }

void FMain::bSos_Click() {
  Help.show(true);
  Help.unload();
}

void FMain::lDel_Click() {
  if (lDel->list_index() >= 0) bConserver->set_enabled(true);
}

void FMain::lDel_DblClick() {
  // A double click always lands on an entry; without one there is nothing to keep.
  if (lDel->list_index() >= 0) bConserver->press();
}

void FMain::PauseAttend() {
  set_mouse_pointer(forms::vbDefault);
  while (Etat.DemandePause) forms::WaitEvents();
  set_mouse_pointer(forms::vbHourglass);
}

int FMain::HauteurBandeau() { return height() - scale_height() + lDel->top(); }

int Demarre(int argc, char** argv) {
  FMain fenetre;
  return forms::Run(argc, argv, [&fenetre] { fenetre.show(); });
}

}  // namespace clean
