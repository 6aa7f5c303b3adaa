// The proposal pages that Propose builds for each module code, and the duration hints of
// infobtn and Timerinfo. A page is a row of the table kPages; what a row cannot say is a
// named exception beside it.
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/antivirus.h"
#include "model/etat.h"
#include "model/texte.h"
#include "modules/espions.h"
#include "shell/tavelo.h"

namespace tavelo {

namespace {

const char* const kAstuceConnexion = "Attention, pour mettre à jour ce programme vous devez vous connecter à Internet...";
const char* const kModeEmploiQuelvo = "Mode d'emploi by Quelvo";
const char* const kImprimez =
    "Cliquez sur le bouton mode d'emploi et imprimez-le afin de suivre les étapes facilement !";
const char* const kConsigne3 = "Fermez toutes les autres applications et cliquez sur Mettre à jour (bouton du bas)...";
const char* const kConsigne4 = "Fermez toutes les autres applications et cliquez sur Mettre à jour.";
const char* const kConsigne5 =
    "Cliquez sur le bouton mode d'emploi et imprimez-le afin de suivre les étapes facilement ! Ou cliquez sur "
    "Mettre à jour.";
const char* const kConsigne6 =
    "Cliquez sur Télécharger pour mettre à jour votre programme. N'oubliez pas d'autoriser la nouvelle version de "
    "Tavelo dans votre Firewall!";
const char* const kConsigne7 = "Fermez toutes les autres applications et cliquez le bouton mode d'emploi.";
const char* const kConsigne8 = "Cliquez sur le bouton mode d'emploi afin de faire une sauvegarde.";
const char* const kConsigne11 =
    "Cliquez sur Exécuter CWShredder afin de tester et nettoyer votre pc contre un spyware très persistant !";

// What a page sets on a button of the column; what is not given stays as it is.
struct Reglage {
  std::optional<bool> visible = {};
  std::optional<bool> enabled = {};
  const char* caption = nullptr;
  const char* tooltip = nullptr;
};
// QuelvoInternet showing the instructions.
constexpr Reglage kModeEmploi = {.visible = true, .enabled = true, .caption = kModeEmploiQuelvo};

// One page: the counter raised each time it shows, the panels put away and the one shown,
// the title, the text and the red line (empty or none: left as they are), the three buttons.
// Every page then hides info and shows menu and, unless `quitter` is false, Quitter.
struct Page {
  int code;
  const char* compteur = nullptr;
  std::vector<ControleDe> ranges = {};
  ControleDe montre = nullptr;
  std::string titre = {};
  std::vector<Fragment> texte = {};
  const char* consigne = nullptr;
  Reglage faire = {}, internet = {}, quelvo = {};
  bool quitter = true;
};

const std::vector<Page>& Pages() {
  static const std::vector<Page> pages = {
      {.code = kCodeNoel,
       .titre = "Nos meilleurs voeux pour cette fin d'année",
       .texte = {{0, "Quelvo aimerait vous offrir un fond d'écran pour cette fin d'année."},
                 // "pettite": the greeting's own spelling.
                 {2, "Il s'agit d'une pettite attention exprimée dans un fond d'écran, une simple image."},
                 {1, "Sur notre site, vous trouverez d'autres fonds d'écran que vous pourrez employer librement."}},
       .consigne = "Cliquez sur Nouveau fond pour installer ce fond d'écran..",
       .faire = {.caption = "Nouveau fond"},
       .internet = {.visible = true, .caption = "Voir",
                    .tooltip = "Attention, pour cela vous devez vous connecter à Internet..."},
       // The greeting leaves Quitter as it was.
       .quitter = false},
      {.code = 1,
       .compteur = "Cask",
       .titre = "Clean by Quelvo",
       .texte = {{0, "Clean est un logiciel de nettoyage."},
                 {2, "Son but est d'éliminer tous les fichiers indésirables qui sont dans votre pc. Malgré plusieurs "
                     "outils de nettoyage fournis par Microsoft, il reste encore beaucoup de fichiers temporaires qui "
                     "peuvent être supprimés."}},
       .consigne = kImprimez,
       .faire = {.caption = "Exécuter Clean"},
       .internet = {.visible = true, .caption = "Site Auteur", .tooltip = kAstuceConnexion},
       .quelvo = kModeEmploi},
      {.code = 2,
       .compteur = "Aask",
       .titre = "Adaware by Lavasoft",
       .texte = {{0, "Adaware est un logiciel d'éradication de spywares."},
                 {2, "Les spywares sont des intrus qui peuvent entrer avec ou sans votre accord dans votre pc."},
                 {1, "Certains ralentissent votre pc pour vous espionner, d'autres changent la page d'accueil "
                     "Internet et d'autres encore créent de sérieux problèmes empêchant le travail sur le PC."}},
       .consigne = kImprimez,
       .faire = {.caption = "Exécuter Ad-Aware"},
       .internet = {.visible = true, .caption = "Site Auteur"},
       .quelvo = kModeEmploi},
      {.code = 3,
       .compteur = "Nask",
       .titre = "Mise à jour de votre anti-virus",
       .texte = {{0, "CAPITAL        Voici une des étapes les plus importantes dans le maintien de votre système."},
                 {1, "Sécurité et fiabilité sont les maîtres mots. Un antivirus qui n'est pas à jour ne sert à rien !"},
                 {1, "~ 5 minutes avec isdn 64k si vous exécutez cela souvent!"},
                 {2, "Mc Afee et Panda Antivirus ne sont pas gérés par TAVELO !"}},
       .consigne = kConsigne3,
       .faire = {.tooltip = kAstuceConnexion},
       // "Renouveller": the page's own spelling.
       .internet = {.visible = true, .enabled = true, .caption = "Renouveller son antivirus",
                    .tooltip = "Cette solution en français a été préparée surtout pour Norton..."},
       .quelvo = {.visible = true, .enabled = true, .caption = "Mettre à jour manuellement",
                  .tooltip = "Solution pour Norton en cas d'impossibilité de mise à jour via LiveUpdate et via "
                             "Tavelo."}},
      {.code = 4,
       .compteur = "Wask",
       .titre = "Mise à jour de Windows",
       .texte = {{0, "CAPITAL        Voici une autre étape très importante dans le maintien de votre système."},
                 {1, "Sécurité et fiabilité sont les maîtres mots. C'est gratuit pour ceux qui ont payé Windows..."},
                 {2, "C'est utile et cela corrige les erreurs de Microsoft dans le domaine de la protection de vos "
                     "données..."}},
       .consigne = kConsigne4,
       .faire = {.caption = "Mettre à jour Windows", .tooltip = kAstuceConnexion}},
      {.code = 5,
       .compteur = "Sask",
       .titre = "Spybot by " + std::string(kAuteurSpybot),
       .texte = {{0, "Spybot est un logiciel d'éradication de spywares."},
                 {2, "Les spywares sont des intrus qui peuvent entrer avec ou sans votre accord dans votre pc."},
                 {1, "Avant d'exécuter le programme, nous devons mettre à jour ses définitions."}},
       .consigne = kConsigne5,
       .faire = {.caption = "Mettre à jour Spybot"},
       .internet = {.visible = true, .caption = "Site Auteur"},
       .quelvo = kModeEmploi},
      {.code = 6,
       .compteur = "Compteur",
       .titre = "Il est temps de mettre à jour TAVELO",
       .texte = {{0, "Ce programme est régulièrement mis à jour et les mises à jour sont disponibles sur Internet"},
                 {2, "Améliorations, corrections, ajouts de nouvelles fonctions et ajouts de nouveaux entretiens..."},
                 {2, "Les mises à jour sont disponibles sur Internet."},
                 {1, "- de 700 Ko  ~ 1.5 minutes avec isdn 64k"}},
       .consigne = kConsigne6,
       .faire = {.caption = "Télécharger", .tooltip = kAstuceConnexion},
       // Hidden, yet named for the instructions.
       .quelvo = {.caption = kModeEmploiQuelvo}},
      {.code = 7,
       .compteur = "Oask",
       .ranges = {&FMain::backup},
       .titre = "Mise à jour de Microsoft Office (Word, Excel, etc.)",
       .texte = {{0, "Voici une étape qui vous permettra de corriger quelques bugs."},
                 {1, "Voir même, dans certains cas, accélérer votre système"},
                 {2, "Vos CD's Office seront requis pour faire ces mises à jour !"}},
       .consigne = kConsigne7,
       .faire = {.visible = true, .caption = "Mettre à jour Ms Office", .tooltip = kAstuceConnexion},
       .quelvo = kModeEmploi},
      // The backup page has no title nor text of its own: the panel backup says it.
      {.code = 8,
       .compteur = "Bask",
       .ranges = {&FMain::auto_},
       .montre = &FMain::backup,
       .consigne = kConsigne8,
       .faire = {.visible = false},
       .internet = {.visible = true, .caption = "Mode d'emploi"},
       .quelvo = {.caption = kModeEmploiQuelvo}},
      // The statistics: their text is PageStatistiques'.
      {.code = 9,
       .ranges = {&FMain::About, &FMain::backup},
       .montre = &FMain::auto_,
       .faire = {.visible = false},
       .internet = {.visible = true}},
      {.code = 10,
       .ranges = {&FMain::auto_},
       .montre = &FMain::About,
       .consigne = "Merci de lire cela !",
       .faire = {.visible = true, .caption = "OK"},
       .quelvo = {.enabled = false, .caption = "Mode emploi"}},
      {.code = 11,
       .compteur = "CWSask",
       .ranges = {&FMain::About},
       .titre = "CWShredder by Trend Micro, CWS spyware killer",
       .texte = {{0, "Voici une étape qui vous permettra de corriger quelques bugs"},
                 {1, "si vous êtes touchés par ce puissant spyware"},
                 {2, "Ce programme est en anglais... mais un seul bouton fera tout pour vous... Fix"}},
       .consigne = kConsigne11,
       .faire = {.visible = true, .caption = "Exécuter CWShredder", .tooltip = kAstuceConnexion},
       .quelvo = {.enabled = false, .caption = "Mode emploi"}},
      {.code = 12,
       .compteur = "CWask",
       .titre = "Clean Manager by Microsoft",
       .texte = {{0, "Clean Manager est un logiciel de nettoyage Microsoft"},
                 {2, "Son but étant d'éliminer tous les fichiers indésirables qui sont dans votre pc. Microsoft ne "
                     "l'a pas fait parfait... il restera encore beaucoup de fichiers temporaires qui pourront être "
                     "supprimés. Clean by Quelvo vous aidera !"}},
       .consigne = kImprimez,
       .faire = {.visible = true, .caption = "Exécuter Clean Manager"},
       .internet = {.visible = true, .caption = "Configurer Clean", .tooltip = kAstuceConnexion},
       .quelvo = kModeEmploi},
      // Whether the boot sequence is already active decides the buttons and the red line:
      // SansEchecMontre.
      {.code = 20,
       .compteur = "safemode",
       .titre = "Redémarrer Windows en mode sans échec",
       .texte = {{0, "Le mode sans échec est un moyen de secours qui permet de réparer Windows"},
                 {2, "Tavelo va activer une séquence de 8 secondes au démarrage qui vous permettra de choisir le mode "
                     "sans échec."},
                 {1, "Cela se fera au prochain Démarrage de Windows."},
                 {2, "Si vous ne choisissez pas le mode sans échec, Windows démarrera normalement."}},
       .faire = {.caption = "Activer Mode sans échec"},
       .quelvo = {.caption = "Restaurer le démarrage"}},
  };
  return pages;
}

const Page* PageDuCode(int code) {
  for (const Page& p : Pages())
    if (p.code == code) return &p;
  return nullptr;
}

void Regle(forms::Control& c, const Reglage& r) {
  if (r.visible) c.set_visible(*r.visible);
  if (r.enabled) c.set_enabled(*r.enabled);
  if (r.caption) c.set_caption(r.caption);
  if (r.tooltip) c.set_tooltip(r.tooltip);
}

// Page 3: Exécuter names Norton when one of its update tools is there.
const char* AntivirusBouton() {
  const bool lecteurD = LecteurPresent("D");
  for (int i = 0; i < static_cast<int>(std::size(kOutilsAntivirus)); ++i) {
    if (i >= kOutilsAntivirusC && !lecteurD) break;
    if (FichierExiste(kOutilsAntivirus[i])) return "Mettre à jour Norton";
  }
  return "Mettre à jour Anti-virus";
}

// A count of the statistics as read, followed by its wording: singular below 2.
std::string Compte(const Valeur& valeur, const char* singulier, const char* pluriel) {
  return valeur.texte() + (valeur.nombre() < 2 ? singulier : pluriel);
}

// The duration hint of a code, and the instruction Timerinfo puts back after it.
struct Duree {
  const char* codes[4];
  const char* texte;
};
const Duree kDurees[] = {
    {{"1", "12", "101"}, "Cela dure 5 minutes à peine. Mais il ne faut pas employer le pc pendant ce nettoyage."},
    {{"2", "5", "502", "1003"}, "Cela dure 20 minutes ~ . Mais vous pouvez employer le pc pendant ce nettoyage."},
    {{"102", "103", "105"},
     "L'installation dure 5 minutes. le scan dure 20 minutes ~ . Mais vous pouvez employer le pc pendant ce "
     "nettoyage."},
    {{"1002"}, "Cela scan dure 20 minutes ~ . Mais vous pouvez employer le pc pendant ce nettoyage."},
    {{"3"}, "Cela dure à peine 3 minutes avec de l'adsl !"},
    {{"4", "7"},
     "Cela dure 5 min. si vous les suivez régulièrement... dans le cas contraire... 20 à 25 min. mais cela ne vous "
     "empêche pas de travailler !"},
    {{"6"}, "Cela dure à peine 3 minutes !"},
    {{"8"}, "Ceci n'est pas du temps perdu ! Il s'agit d'un travail capital. Prenez le temps qu'il faut."},
    {{"11"}, "Cela dure à peine 3 minutes"},
};
const Duree kConsignes[] = {
    {{"1", "2", "12"}, kImprimez}, {{"3"}, kConsigne3}, {{"4"}, kConsigne4},   {{"5"}, kConsigne5},
    {{"6"}, kConsigne6},           {{"7"}, kConsigne7}, {{"8"}, kConsigne8},   {{"11"}, kConsigne11},
};
template <size_t N>
const char* TexteDuCode(const Duree (&table)[N], const std::string& code) {
  for (const Duree& d : table)
    for (const char* c : d.codes)
      if (c && code == c) return d.texte;
  return nullptr;
}

}  // namespace

// What every page starts from; the greeting and the installation pages keep their red line.
void FMain::PageVide() {
  Internet->set_visible(false);
  QuelvoInternet->set_visible(false);
  if (CodeModule != "noel" && CodeModule != "intro" && CodeModule != "vista") message->set_caption("");
  Internet->set_tooltip("");
  Faire->set_tooltip("");
  Propositiontext->set_caption("");
}

void FMain::Propose_Click() {
  PageVide();
  const int code = CodeNumero(CodeModule);
  const Page* page = PageDuCode(code);
  // intro and vista are prepared by the start-up; follow-up codes by their module.
  if (!page) return;
  if (page->compteur) CompteurIncremente(page->compteur);
  for (ControleDe p : page->ranges) PanneauRange(*(this->*p));
  if (page->montre) PanneauMontre(*(this->*page->montre));
  if (!page->titre.empty()) NomProg->set_caption(page->titre);
  if (!page->texte.empty()) Propositiontext->set_caption(Texte(page->texte));
  if (page->consigne) message->set_caption(page->consigne);
  Regle(*Faire, page->faire);
  Regle(*Internet, page->internet);
  Regle(*QuelvoInternet, page->quelvo);
  // The exceptions to the table.
  if (code == 3) Faire->set_caption(AntivirusBouton());
  // The backup may take the user long: the page never closes by itself.
  if (code == 8) Autoquit->set_enabled(false);
  if (code == 9) PageStatistiques();
  if (code == 20) SansEchecMontre();
  info->set_visible(false);
  if (page->quitter) Quitter->set_visible(true);
  menu->set_visible(true);
}

void FMain::PageStatistiques() {
  auto n = [](const char* cle) { return Valeur(EtatLit(cle, true)); };
  const std::string compteur = EtatLit("Compteur");
  const Valeur nettoyes = RegistreLit(platform::RegRoot::LocalMachine, kCleClean, "Nettoyés");
  const Valeur clean = RegistreLit(platform::RegRoot::LocalMachine, kCleQuelvo, "Clean");
  const std::string saut = SautLigne();
  Label3->set_caption(
      "Statistiques..." + saut + "Tavelo a été employé " + compteur + " fois.  Et voici le détail :" + saut +
      Compte(n("Cask"), " Clean demandé, ", " Clean demandés, ") +
      Compte(clean, " Clean exécuté et ", " Clean exécutés et ") +
      Compte(nettoyes, " fichier effacé !", " fichiers effacés !") + saut +
      Compte(n("Aask"), " Ad Aware demandé, ", " Ad Aware demandés, ") +
      Compte(n("Aexec"), " Ad Aware exécuté !", " Ad Aware exécutés !") + saut +
      Compte(n("Sask"), " SpyBot demandé, ", " SpyBot demandés, ") +
      Compte(n("Sexec"), " SpyBot exécuté !", " SpyBot exécutés !") + saut +
      Compte(n("Nask"), " mise à jour anti-virus demandée, ", " mises à jour anti-virus demandées, ") +
      Compte(n("Nexec"), " mise à jour exécutée !", " mises à jour exécutées !") + saut +
      Compte(n("Wask"), " mise à jour Windows demandée, ", " mises à jour Windows demandées, ") +
      Compte(n("Wexec"), " Windows Update exécutée !", " Windows Update exécutées !") + saut +
      Compte(n("Oask"), " mise à jour Ms Office demandée, ", " mises à jour Ms Office demandées, ") +
      Compte(n("Oexec"), " Office Update exécutée !", " Office Update exécutées !"));
  message->set_caption("Etonnant, non ?" + saut + "Vous pouvez quitter Tavelo !");
  Internet->set_caption(ServeurHote("help"));
}

void FMain::SansEchecMontre() {
  const bool sequence = EtatLit("Backup") == "1";
  Faire->set_visible(!sequence);
  QuelvoInternet->set_enabled(sequence);
  QuelvoInternet->set_visible(sequence);
  message->set_caption(sequence ? "Séquence de démarrage déjà activée !"
                                : "Cliquez sur Activer le mode sans échec, pour mettre à jour votre séquence de "
                                  "démarrage");
}

void FMain::infobtn_Click() {
  if (const char* texte = TexteDuCode(kDurees, CodeModule)) message->set_caption(texte);
  Timerinfo->set_enabled(true);
}

void FMain::Timerinfo_Timer() {
  if (const char* texte = TexteDuCode(kConsignes, CodeModule)) message->set_caption(texte);
  Timerinfo->set_enabled(false);
}

}  // namespace tavelo
