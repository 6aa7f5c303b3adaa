// The assistant's window: its controls, the group menu and the navigation between pages,
// the small handlers that open web pages, and the orderly end.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <platform/machine.h>
#include <platform/process.h>
#include <platform/text.h>

#include "model/etat.h"
#include "modules/aide.h"
#include "modules/antivirus.h"
#include "modules/assistant.h"
#include "modules/espions.h"
#include "modules/execution.h"
#include "modules/installation.h"
#include "modules/marathon.h"
#include "modules/outils.h"
#include "modules/sansechec.h"
#include "modules/secours.h"
#include "modules/versions.h"
#include "shell/tavelo.h"
#include "transfer/httpftp.h"

namespace tavelo {

namespace {

using forms::Control;
using forms::Kind;

constexpr int32_t kGris = forms::rgb(192, 192, 192);
constexpr int kLargeurPanneau = 6855;
constexpr int kHauteurPanneau = 2295;

// The group buttons of the menu and the module buttons each one shows in Frame1.
struct Groupe {
  ControleDe bouton;
  std::vector<ControleDe> modules;
};
const Groupe kGroupes[] = {
    {&FMain::Command2, {&FMain::Command7, &FMain::Command8, &FMain::Command9, &FMain::Command10}},
    {&FMain::Command4, {&FMain::Command1, &FMain::Command3, &FMain::Command5, &FMain::Command23}},
    {&FMain::Command6, {&FMain::Command21, &FMain::Command22}},
    {&FMain::Command19, {&FMain::LireRep, &FMain::BtnSafeMode, &FMain::Command11, &FMain::Command12}},
    {&FMain::Command20, {&FMain::Command24, &FMain::btnSpam}},
};

// The module buttons of Frame1, in their four places.
struct BoutonModule {
  ControleDe membre;
  const char* nom;
  const char* caption;
  int gauche, haut;
};
constexpr int kA = 240, kB = 1680, kHaut1 = 360, kHaut2 = 960;
const BoutonModule kBoutonsModules[] = {
    {&FMain::Command7, "Command7", "Mise à jour Anti-virus", kA, kHaut1},
    {&FMain::Command8, "Command8", "Mise à jour Windows", kA, kHaut2},
    {&FMain::Command9, "Command9", "Mise à jour Tavelo", kB, kHaut1},
    {&FMain::Command10, "Command10", "Mise à jour Microsoft Office", kB, kHaut2},
    {&FMain::Command1, "Command1", "Clean", kA, kHaut1},
    {&FMain::Command3, "Command3", "Ad Aware", kA, kHaut2},
    {&FMain::Command5, "Command5", "Spybot", kB, kHaut1},
    {&FMain::Command23, "Command23", "Ms Clean", kB, kHaut2},
    {&FMain::Command21, "Command21", "Test antivirus", kA, kHaut1},
    {&FMain::Command22, "Command22", "Test CWS spyware", kB, kHaut1},
    {&FMain::LireRep, "LireRep", "Comment réparer", kA, kHaut1},
    {&FMain::BtnSafeMode, "BtnSafeMode", "Mode sans échec", kB, kHaut1},
    {&FMain::Command11, "Command11", "Télécharger les outils de secours", kA, kHaut2},
    {&FMain::Command12, "Command12", "Exécuter les outils de secours", kB, kHaut2},
    {&FMain::Command24, "Command24", "Sauvegarde", kA, kHaut1},
    {&FMain::btnSpam, "btnSpam", "Besoin d'un anti Spam ?", kB, kHaut1},
};

// The module buttons that open a page, and its code.
const std::pair<ControleDe, const char*> kModules[] = {
    {&FMain::Command1, "1"}, {&FMain::Command3, "2"},   {&FMain::Command7, "3"},   {&FMain::Command8, "4"},
    {&FMain::Command5, "5"}, {&FMain::Command9, "6"},   {&FMain::Command10, "7"},  {&FMain::Command24, "8"},
    {&FMain::Command18, "9"}, {&FMain::Command22, "11"}, {&FMain::Command23, "12"},
};

// Every text of the window is in Verdana.
Control& Ajoute(forms::Form& f, Kind kind, const char* nom, Control* dans, int l, int t, int w, int h,
                const std::string& caption = {}, double taille = 8.25, int index = -1) {
  Control& c = f.add(kind, nom, index, dans);
  c.move(l, t, w, h);
  if (!caption.empty()) c.set_caption(caption);
  c.set_font(forms::Font{"Verdana", taille, false, false, false});
  return c;
}

// Buttons are graphical so that a proposed module's button can turn red. Their captions are
// a little smaller than the labels', so that the menu's buttons of one line and the module
// buttons of two lines hold them.
constexpr double kPoliceColonne = 7.5;
constexpr double kPoliceMenu = 6.75;
Control& Bouton(forms::Form& f, const char* nom, Control* dans, int l, int t, int w, int h, const std::string& caption,
                double taille = kPoliceMenu) {
  Control& c = Ajoute(f, Kind::CommandButton, nom, dans, l, t, w, h, caption, taille);
  c.set_graphical(true);
  c.set_backcolor(kGris);
  return c;
}

Control& Panneau(forms::Form& f, const char* nom, int l, int t, bool visible) {
  Control& c = Ajoute(f, Kind::PictureBox, nom, nullptr, l, t, kLargeurPanneau, kHauteurPanneau);
  c.set_border(false);
  c.set_backcolor(kGris);
  c.set_visible(visible);
  return c;
}

Control& Titre(Control& c, double taille, int32_t couleur) {
  c.set_font(forms::Font{"Verdana", taille, true, false, false});
  c.set_forecolor(couleur);
  c.set_alignment(forms::Alignment::Center);
  return c;
}

const char* const kTexteAbout =
    "Tavelo est un outil complémentaire à Windows. Son but est de vous aider à gérer les mises à jour de sécurité et "
    "de protection, de vous aider à nettoyer votre installation Windows. Tavelo est gratuit et ne fait rien... il "
    "vous propose SEULEMENT d'ouvrir le bon programme, afin d'entretenir votre pc... Même sans Tavelo, vous "
    "pourriez faire ce travail... Si Tavelo ne fonctionne pas, le pc n'est pas en panne... Car notre but est de "
    "vous apprendre à entretenir le pc... Donc, vous avez aussi le droit de le faire sans TAVELO. Si Tavelo ne "
    "fonctionne pas, pensez au fait qu'il existe sûrement une mise à jour sur notre site ";

}  // namespace

FMain::FMain() : forms::Form("Main") {
  ConstruitFenetre();
  // Labels of the page first, so that the panels and buttons lie above them.
  ConstruitPage();
  // The seven panels, all outside the visible area at design.
  ConstruitIntro();
  ConstruitInstall();
  ConstruitParam();
  ConstruitPanneauxInfo();
  ConstruitMenu();
  ConstruitColonne();
  ConstruitMinuteries();
  RelieBoutons();
  RelieMenu();
  RelieVariables();
}

void FMain::ConstruitFenetre() {
  set_caption("Tavelo - Utilitaire d'aide à l'entretien du pc");
  set_border_style(forms::BorderStyle::FixedSingle);
  set_max_button(false);
  set_backcolor(kGris);
  set_font(forms::Font{"Verdana", 8.25, false, false, false});
  set_width(kLargeurFenetre);
  set_height(kHauteurFenetre);
}

void FMain::ConstruitPage() {
  info = &Ajoute(*this, Kind::Label, "info", nullptr, 480, 0, 6900, 255,
                 "Tavelo propose des entretiens et des mises à jour de software.");
  NomProg = &Titre(Ajoute(*this, Kind::Label, "NomProg", nullptr, 480, 360, 6855, 375), 9.75, forms::vbRed);
  Propositiontext = &Ajoute(*this, Kind::Label, "Propositiontext", nullptr, 480, 730, 6855, 1935, "Proposition", 9);
  Label6 = &Ajoute(*this, Kind::Label, "Label6", nullptr, 600, 2760, 1455, 975);
  Label6->set_transparent(true);
  message = &Titre(Ajoute(*this, Kind::Label, "message", nullptr, 2640, 2820, 4695, 1160, "message"), 9.75, forms::vbRed);
  Label7 = &Ajoute(*this, Kind::Label, "Label7", nullptr, 480, 3960, 6855, 255);
  Label7->set_transparent(true);
  version = &Ajoute(*this, Kind::Label, "version", nullptr, 0, 4450, 7815, 255);
}

void FMain::ConstruitIntro() {
  Intro = &Panneau(*this, "Intro", 480, 4800, true);
  Ajoute(*this, Kind::Label, "intro1", Intro, 120, 0, 6615, 975,
         "Tavelo est un outil d'aide à l'entretien; il va vous suggérer des entretiens, des mises à jour et des "
         "nettoyages. Tavelo vous offrira un mode d'emploi pour chaque proposition !",
         11.25)
      .set_transparent(true);
  intro2 = &Ajoute(*this, Kind::Label, "intro2", Intro, 120, 1080, 6615, 1095,
                   "Dans cette optique, Tavelo va démarrer tous les jours et vérifiera ce qu'il est opportun de faire. "
                   "Si un entretien est jugé nécessaire, Tavelo s'ouvrira avec les infos utiles à son exécution, "
                   "sinon, il se fermera tout simplement.",
                   11.25);
  intro2->set_transparent(true);
}

void FMain::ConstruitInstall() {
  Install = &Panneau(*this, "Install", 480, 7440, true);
  Titre(Ajoute(*this, Kind::Label, "Label1", Install, 120, 0, 6615, 375, "Tavelo by Quelvo - " + ServeurHote("maker")),
        9.75, forms::vbBlack)
      .set_font_bold(false);
  const char* const etapes[][2] = {
      {"Check", "Création du répertoire de travail (C:\\Tavelo)"},
      {"Check1", "Téléchargement des outils dans le répertoire des mises à jour"},
      {"Check2", "Installation des outils dans le répertoire de travail (C:\\Tavelo)"},
      {"Check3", "Création d'une exécution automatique"},
      {"Check4", "Création des icônes"},
  };
  int haut = 420;
  for (size_t i = 0; i < Check.size(); ++i) {
    Check[i] = &Ajoute(*this, Kind::CheckBox, etapes[i][0], Install, 240, haut, 6375, 255, etapes[i][1]);
    Check[i]->set_enabled(false);
    Check[i]->set_visible(false);
    haut += 255;
  }
  // The connection question comes once the installation is over.
  Label2 = &Ajoute(*this, Kind::Label, "Label2", Install, 240, 1800, 3015, 255, "Quel est votre connexion Internet?");
  Label2->set_visible(false);
  Option1[0] = &Ajoute(*this, Kind::OptionButton, "Option1", Install, 3300, 1800, 735, 255, "Sans", 8.25, 0);
  Option1[1] = &Ajoute(*this, Kind::OptionButton, "Option1", Install, 4110, 1800, 1275, 255, "Par modem", 8.25, 1);
  Option1[2] = &Ajoute(*this, Kind::OptionButton, "Option1", Install, 5520, 1800, 1320, 255, "Permanente", 8.25, 2);
  for (Control* o : Option1) o->set_visible(false);
}

void FMain::ConstruitParam() {
  Param = &Panneau(*this, "Param", 480, 9960, true);
  Titre(Ajoute(*this, Kind::Label, "Label9", Param, 120, 0, 6615, 375, "Paramètres Tavelo"), 9.75, forms::vbBlack)
      .set_font_bold(false);
  Ajoute(*this, Kind::Label, "Label8", Param, 240, 480, 3135, 255, "Quel est votre connexion Internet?");
  Option2[0] = &Ajoute(*this, Kind::OptionButton, "Option2", Param, 240, 780, 1095, 255, "Sans", 8.25, 0);
  Option2[0]->set_tooltip("Pas d'internet du tout");
  Option2[1] = &Ajoute(*this, Kind::OptionButton, "Option2", Param, 1440, 780, 1335, 255, "Par modem", 8.25, 1);
  Option2[1]->set_tooltip("Connexion lente et non permanente");
  Option2[2] = &Ajoute(*this, Kind::OptionButton, "Option2", Param, 2880, 780, 1335, 255, "Permanente", 8.25, 2);
  Option2[2]->set_tooltip("Haut débit, style téléréseau ou ADSL");
  rezol = &Ajoute(*this, Kind::Label, "rezol", Param, 240, 1140, 3135, 255, "Quel est le mode d'utilisation?");
  rezol->set_visible(false);
  for (int i = 0; i < 2; ++i) {
    rezo[i] = &Ajoute(*this, Kind::OptionButton, "rezo", Param, 240 + i * 1320, 1440, 1215, 255,
                      i == 0 ? "Autonome" : "Réseau", 8.25, i);
    rezo[i]->set_tooltip("Pas d'internet du tout");
    rezo[i]->set_visible(false);
  }
  Label13 = &Ajoute(*this, Kind::Label, "Label13", Param, 240, 1800, 2535, 255, "Quel est le chemin réseau");
  Label13->set_visible(false);
  Text1 = &Ajoute(*this, Kind::TextBox, "Text1", Param, 2880, 1740, 3735, 315);
  Text1->set_text("\\\\Serveur\\ClientsApps\\Tavelo\\import");
  Text1->set_visible(false);
  // Two lines of caption each.
  Command16 = &Bouton(*this, "Command16", Param, 4320, 360, 2295, 495, "Activer démarrage automatique", 8.25);
  Command17 = &Bouton(*this, "Command17", Param, 4320, 960, 2295, 495, "Désactiver démarrage automatique", 8.25);
  Command15 = &Bouton(*this, "Command15", Param, 5280, 1560, 1335, 375, "OK", 8.25);
}

void FMain::ConstruitPanneauxInfo() {
  auto_ = &Panneau(*this, "auto", 7800, 4800, false);
  Label3 = &Ajoute(*this, Kind::Label, "Label3", auto_, 120, 0, 6615, 2295,
                   "Info by Quelvo est un lien sur notre site qui vous offrira un mode d'emploi complet pour le "
                   "programme proposé.",
                   9);

  backup = &Panneau(*this, "backup", 7800, 7440, false);
  backup->set_backcolor(forms::vbWhite);
  Titre(Ajoute(*this, Kind::Label, "Label5", backup, 120, 240, 6615, 735,
               "Pensez à faire vos sauvegardes, c'est le plus important !"),
        11.25, forms::vbRed)
      .set_backcolor(forms::vbWhite);
  Control& label4 =
      Titre(Ajoute(*this, Kind::Label, "Label4", backup, 120, 1320, 6615, 375, ServeurHote("help")), 11.25, forms::vbBlack);
  label4.set_font_bold(false);
  label4.set_backcolor(forms::vbWhite);

  About = &Panneau(*this, "About", 7800, 9960, false);
  Label10 = &Ajoute(*this, Kind::Label, "Label10", About, 120, 0, 6615, 2295, kTexteAbout + ServeurHote("help") + ". ", 9);
}

void FMain::ConstruitMenu() {
  Pmenu = &Panneau(*this, "Pmenu", 480, 12600, false);
  Ajoute(*this, Kind::Label, "Label12", Pmenu, 120, 0, 6615, 375,
         "Tavelo vous propose d'éxécuter l'un de ces modules d'entretien.")
      .set_alignment(forms::Alignment::Center);
  Command2 = &Bouton(*this, "Command2", Pmenu, 240, 480, 1215, 255, "Mises à jours");
  Command4 = &Bouton(*this, "Command4", Pmenu, 240, 840, 1215, 255, "Nettoyages");
  Command6 = &Bouton(*this, "Command6", Pmenu, 240, 1200, 1215, 255, "Vérifications");
  Command19 = &Bouton(*this, "Command19", Pmenu, 240, 1560, 1215, 255, "Réparations");
  Command20 = &Bouton(*this, "Command20", Pmenu, 240, 1920, 1215, 255, "Autres outils");
  Command13 = &Bouton(*this, "Command13", Pmenu, 5640, 480, 1095, 255, "Aide");
  Command14 = &Bouton(*this, "Command14", Pmenu, 5640, 840, 1095, 255, "Configurer");
  Command18 = &Bouton(*this, "Command18", Pmenu, 5640, 1920, 1095, 255, "Stats");
  Frame1 = &Ajoute(*this, Kind::Frame, "Frame1", Pmenu, 1920, 480, 3375, 1695, "A faire");
  Label11 = &Ajoute(*this, Kind::Label, "Label11", Frame1, 240, 360, 2775, 1095,
                    "Cliquez sur un des boutons à gauche pour effectuer soit un entretien soit une réparation.");
  Label11->set_transparent(true);
  for (const BoutonModule& b : kBoutonsModules) {
    this->*b.membre = &Bouton(*this, b.nom, Frame1, b.gauche, b.haut, 1335, 495, b.caption);
    (this->*b.membre)->set_visible(false);
  }
  superclean = &Bouton(*this, "superclean", Pmenu, 3360, 1200, 375, 375, "4");
  superclean->set_visible(false);
}

void FMain::ConstruitColonne() {
  menu = &Bouton(*this, "menu", nullptr, 7560, 240, 1335, 375, "Menu", kPoliceColonne);
  Precedent = &Bouton(*this, "Précédent", nullptr, 7560, 720, 615, 375, "<", kPoliceColonne);
  Precedent->set_visible(false);
  Suivant = &Bouton(*this, "Suivant", nullptr, 8280, 720, 615, 375, ">", kPoliceColonne);
  Suivant->set_visible(false);
  QuelvoInternet = &Bouton(*this, "QuelvoInternet", nullptr, 7560, 1170, 1335, 675, "Info by Quelvo", kPoliceColonne);
  QuelvoInternet->set_enabled(false);
  QuelvoInternet->set_tooltip("Doit se connecter à Internet pour afficher une page web");
  Internet = &Bouton(*this, "Internet", nullptr, 7560, 1920, 1335, 495, "Internet", kPoliceColonne);
  Internet->set_tooltip("Doit se connecter à Internet");
  Faire = &Bouton(*this, "Faire", nullptr, 7560, 2520, 1335, 675, "Exécuter", kPoliceColonne);
  infobtn = &Bouton(*this, "infobtn", nullptr, 7560, 3200, 1335, 255, "Info pratique", kPoliceColonne);
  infobtn->set_visible(false);
  Quitter = &Bouton(*this, "Quitter", nullptr, 7560, 3840, 1335, 375, "Quitter", kPoliceColonne);
  Quitter->set_cancel(true);
  Propose = &Bouton(*this, "Propose", nullptr, 1080, 3720, 735, 375, "Propose", kPoliceColonne);
  Propose->set_visible(false);
}

void FMain::ConstruitMinuteries() {
  Timerinfo = &add(Kind::Timer, "Timerinfo");
  Timerinfo->set_interval(3000);
  Timerinfo->set_enabled(false);
  Autoquit = &add(Kind::Timer, "Autoquit");
  Autoquit->set_interval(20000);
  Autoquit->set_enabled(false);
}

void FMain::RelieBoutons() {
  on_load = [this] { Form_Load(); };
  on_query_unload = [this](int&, int mode) { Form_QueryUnload(mode); };
  auto clic = [this](Control* c, void (FMain::*handler)()) { c->on_click = [this, handler] { (this->*handler)(); }; };
  clic(menu, &FMain::menu_Click);
  clic(Precedent, &FMain::Precedent_Click);
  clic(Suivant, &FMain::Suivant_Click);
  clic(Propose, &FMain::Propose_Click);
  clic(infobtn, &FMain::infobtn_Click);
  clic(Faire, &FMain::Faire_Click);
  clic(Internet, &FMain::Internet_Click);
  clic(QuelvoInternet, &FMain::QuelvoInternet_Click);
  clic(Quitter, &FMain::Quitter_Click);
  clic(info, &FMain::info_Click);
  clic(Label6, &FMain::info_Click);
  clic(Label7, &FMain::info_Click);
  clic(LireRep, &FMain::LireRep_Click);
  clic(btnSpam, &FMain::btnSpam_Click);
  clic(Command21, &FMain::Command21_Click);
  clic(message, &FMain::message_Click);
  clic(version, &FMain::version_Click);
  clic(Command13, &FMain::Command13_Click);
  clic(BtnSafeMode, &FMain::BtnSafeMode_Click);
  clic(Command14, &FMain::Command14_Click);
  clic(Command15, &FMain::Command15_Click);
  clic(Command16, &FMain::Command16_Click);
  clic(Command17, &FMain::Command17_Click);
  const auto options = [this](auto& boutons, void (FMain::*handler)(int)) {
    for (Control* o : boutons) o->on_click = [this, handler, i = o->index()] { (this->*handler)(i); };
  };
  options(Option1, &FMain::Option1_Click);
  options(Option2, &FMain::Option2_Click);
  options(rezo, &FMain::rezo_Click);
  Text1->on_change = [this] { Text1_Change(); };
  superclean->on_click = [this] { MarathonLance(*this); };
  Command11->on_click = [this] { SecoursTelecharge(*this); };
  Command12->on_click = [this] { SecoursExecute(*this); };
  Timerinfo->on_timer = [this] { Timerinfo_Timer(); };
  Autoquit->on_timer = [this] { Autoquit_Timer(); };
}

void FMain::RelieMenu() {
  for (const Groupe& g : kGroupes) {
    Control* bouton = this->*g.bouton;
    bouton->on_click = [this, bouton] { Groupe_Click(*bouton); };
  }
  for (const auto& [membre, code] : kModules) {
    Control* bouton = this->*membre;
    bouton->on_click = [this, bouton, code] { Module_Click(*bouton, code); };
  }
}

void FMain::RelieVariables() {
  vars = [this] {
    forms::Var mode;
    if (ModeConnexion.estTexte() || ModeConnexion.estVide() || !ModeConnexion.estNumerique())
      mode = ModeConnexion.texte();
    else
      mode = static_cast<long long>(ModeConnexion.longue());
    return forms::Vars{{"CodeModule", CodeModule}, {"ModeConnexion", mode}};
  };
}

void FMain::PanneauMontre(Control& p) {
  p.move(kPanneauGauche, kPanneauHaut);
  p.set_visible(true);
}

void FMain::PanneauRange(Control& p) {
  p.move(kPanneauGauche, kPanneauRange);
  p.set_visible(false);
}

void FMain::menu_Click() {
  message->set_caption("Apprenez à entretenir votre ordinateur !");
  PanneauRange(*auto_);
  PanneauRange(*Param);
  PanneauRange(*About);
  PanneauMontre(*Pmenu);
  backup->set_visible(false);
  backup->move(kPanneauGauche, kPanneauRange);
  for (Control* c : {Internet, Faire, QuelvoInternet}) c->set_visible(false);
  Autoquit->set_enabled(false);
  for (Control* c : {menu, Precedent, Suivant, infobtn}) c->set_visible(false);
}

void FMain::Groupe_Click(Control& bouton) {
  // Nettoyages offers the cleaning marathon only in safe mode with network.
  if (&bouton == Command4) {
    if (platform::clean_boot() == 2) superclean->set_visible(true);
  } else {
    superclean->set_visible(false);
  }
  Label11->set_visible(false);
  Frame1->set_caption(bouton.caption());
  for (const Groupe& g : kGroupes) {
    if (&bouton != this->*g.bouton) continue;
    for (const BoutonModule& b : kBoutonsModules) {
      bool montre = false;
      for (ControleDe m : g.modules) montre = montre || m == b.membre;
      (this->*b.membre)->set_visible(montre);
    }
  }
}

void FMain::Module_Click(Control& bouton, const std::string& code) {
  PanneauRange(*Pmenu);
  CodeModule = code;
  Propose->press();
  menu->set_visible(true);
  // The backup and statistics pages have nothing to run.
  const bool faire = &bouton != Command24 && &bouton != Command18;
  if (!faire) Faire->set_visible(false);
  for (Control* c : {Quitter, Precedent, Suivant}) c->set_visible(true);
  if (faire) Faire->set_visible(true);
  if (&bouton == Command10) QuelvoInternet->set_visible(true);
  infobtn->set_visible(true);
}

void FMain::Command13_Click() {
  Faire->set_visible(true);
  PanneauRange(*Pmenu);
  CodeModule = "10";
  Propose->press();
  menu->set_visible(false);
  Quitter->set_visible(true);
  Internet->set_visible(false);
  Faire->set_visible(true);
  infobtn->set_visible(true);
}

void FMain::BtnSafeMode_Click() {
  PanneauRange(*Pmenu);
  CodeModule = "20";
  Propose->press();
  for (Control* c : {menu, Quitter, Precedent, Suivant}) c->set_visible(true);
  infobtn->set_visible(false);
}

void FMain::Precedent_Click() {
  Autoquit->set_enabled(false);
  const int code = Valeur(CodeModule).entier() - 1;
  CodeModule = code == 0 ? "12" : std::to_string(code);
  Propose->press();
  Quitter->set_visible(true);
  infobtn->set_visible(true);
}

void FMain::Suivant_Click() {
  Autoquit->set_enabled(false);
  if (CodeModule == "noel") return;
  const int code = Valeur(CodeModule).entier() + 1;
  CodeModule = code > 12 ? "1" : std::to_string(code);
  Propose->press();
  Quitter->set_visible(true);
  infobtn->set_visible(true);
}

void FMain::info_Click() { PageOuvre(ServeurAdresse("maker", "/v3/produits/quelvo_tavelo.htm")); }

void FMain::LireRep_Click() { PageOuvre(ServeurAdresse("help", "/v4/support/software/reparer.htm")); }

void FMain::btnSpam_Click() { PageOuvre(ServeurAdresse("help", "/v4/support/software/tavelo_antispam.htm")); }

void FMain::Command21_Click() {
  forms::MsgBox("Nous vous conseillons de faire régulièrement un scan de votre disque dur avec votre antivirus!");
  PageOuvre(ServeurAdresse("symantec", "/"));
}

void FMain::message_Click() {
  // On the download offers, the red line fetches the tool's newest record.
  // A record older than the local one is refused there; the page comes back all the same.
  if (CodeModule == "102" || CodeModule == "103")
    (void)FicheInstalle(*message, ServeurAdresse("download", "/aawsepersonal.1st"), "AAWSEPERSONAL",
                        ImportMaj("aawsepersonal.ini"));
  else if (CodeModule == "105")
    (void)FicheInstalle(*message, ServeurAdresse("download", "/spybot.1st"), "SPYBOTS", ImportMaj("spybot.ini"));
  else
    return;
  menu_Click();
}

void FMain::version_Click() { Internet->press(); }
void FMain::Faire_Click() {
  const int code = CodeNumero(CodeModule);
  // Without Internet the modules that need it do nothing at all.
  if ((code == 3 || code == 4 || code == 6 || code == 7) && ModeConnexion == 0) return;
  switch (code) {
    case 2:
      AdAwareLance(*this);
      break;
    case 3:
      AntivirusMetAJour(*this);
      break;
    case 4:
      WindowsMetAJour(*this);
      break;
    case 5:
      SpybotMetAJour(*this);
      break;
    case 501:
    case 502:
      SpybotDemarre(*this);
      break;
    case 7:
      OfficeMetAJour(*this);
      break;
    case 10:
      AProposMontre(*this);
      break;
    case 12:
      DisqueNettoie(*this);
      break;
    case 20:
      SansEchecPrepare(*this);
      break;
    case kCodeNoel:
      FondNoelPose(*this);
      break;
    case 1:
      CleanLance(*this);
      break;
    case 101:
      CleanInstalle(*this);
      break;
    case 11:
      CWShredderLance(*this);
      break;
    case 102:
    case 103:
      AdAwareTelecharge(*this);
      break;
    case 1002:
    case 1003:
      AdAwareSETelecharge(*this);
      break;
    case 105:
      SpybotTelecharge(*this);
      break;
    case kCodeIntro:
      SuiteInstalle(*this);
      break;
    case kCodeVista:
      InstallationComplete(*this);
      break;
    case 6:
      AssistantMetAJour(*this);
      break;
    // Like 8 and 9, any other text does nothing.
    default:
      break;
  }
}

void FMain::Internet_Click() {
  switch (const int code = CodeNumero(CodeModule)) {
    case kCodeIntro:
    case kCodeVista:
      InstalleeDemarre(*this);
      break;
    case 102:
    case 103:
      AdAwareSEDemarre(*this, code == 103);
    case 1002:
    case 1003:
      AdAware6Demarre(*this, code == 1003);
    case 105:
      SpybotInstalleDemarre(*this);
    case 8:
      SauvegardeOuvre();
      break;
    case 12:
      DisqueNettoyagePrepare();
      break;
    default:
      SiteOuvre(code);
      break;
  }
}

void FMain::QuelvoInternet_Click() {
  switch (const int code = CodeNumero(CodeModule)) {
    case 501:
      SpybotModeEmploiOuvre(*this);
      break;
    case 20:
      DemarrageRestaure(*this);
      break;
    default:
      ModeEmploiOuvre(code);
      break;
  }
}

bool DemarrageAuto(std::string_view commande) { return platform::ansi_upper(commande).starts_with("/AUTO"); }

void FMain::Termine() {
  if (DemarrageAuto(forms::App().Command)) {
    CodeModule = EtatLit("Proposition");
    if (CodeModule.empty() || CodeModule == "intro" || CodeModule == "vista" || CodeModule == "unknown")
      CodeModule = "1";
    // A hand-edited value reads with the 16-bit rule; whatever is not a module then counts as 1.
    int code = Valeur(CodeModule).entier();
    if (code < 1 || code > 12) code = 1;
    ++code;
    CodeModule = code > 12 ? "1" : std::to_string(code);
    EtatEcrit("Proposition", CodeModule);
  }
  unload();
  forms::End();
}

void FMain::Form_QueryUnload(int mode) {
  if (mode != forms::vbFormControlMenu) return;
  unload();
  forms::End();
}

void FMain::Quitter_Click() { QuitteAssistant(); }

void FMain::Autoquit_Timer() { QuitteAssistant(); }

int Demarre(int argc, char** argv) {
  FMain fenetre;
  return forms::Run(argc, argv, [&fenetre] { fenetre.show(); });
}

}  // namespace tavelo
