// The window Main: its design, the group menu, the module buttons, stepping between pages,
// the web pages and the status line's click.
#include <set>

#include "banc.h"

namespace {

using banc::Fenetre;
using banc::journal;

TEST_F(Fenetre, DesignOfTheWindowAndItsColumnOfButtons) {
  EXPECT_EQ(f().name(), "Main");
  EXPECT_EQ(f().caption(), "Tavelo - Utilitaire d'aide à l'entretien du pc");
  EXPECT_EQ(f().border_style(), forms::BorderStyle::FixedSingle);
  EXPECT_FALSE(f().max_button());
  EXPECT_EQ(f().backcolor(), 12632256);
  EXPECT_EQ(f().width(), 9120);
  EXPECT_EQ(f().height(), 5100);

  struct Cas {
    const char* nom;
    int l, t, w, h;
    const char* caption;
    bool visible, enabled;
    const char* tooltip;
  };
  const Cas cas[] = {
      {"info", 480, 0, 6900, 255, "Tavelo propose des entretiens et des mises à jour de software.", true, true, ""},
      {"NomProg", 480, 360, 6855, 375, "", true, true, ""},
      {"Propositiontext", 480, 730, 6855, 1935, "Proposition", true, true, ""},
      {"Label6", 600, 2760, 1455, 975, "", true, true, ""},
      {"message", 2640, 2820, 4695, 1160, "message", true, true, ""},
      {"Label7", 480, 3960, 6855, 255, "", true, true, ""},
      {"version", 0, 4450, 7815, 255, "", true, true, ""},
      {"menu", 7560, 240, 1335, 375, "Menu", true, true, ""},
      {"Précédent", 7560, 720, 615, 375, "<", false, true, ""},
      {"Suivant", 8280, 720, 615, 375, ">", false, true, ""},
      {"QuelvoInternet", 7560, 1170, 1335, 675, "Info by Quelvo", true, false,
       "Doit se connecter à Internet pour afficher une page web"},
      {"Internet", 7560, 1920, 1335, 495, "Internet", true, true, "Doit se connecter à Internet"},
      {"Faire", 7560, 2520, 1335, 675, "Exécuter", true, true, ""},
      {"infobtn", 7560, 3200, 1335, 255, "Info pratique", false, true, ""},
      {"Quitter", 7560, 3840, 1335, 375, "Quitter", true, true, ""},
      {"Propose", 1080, 3720, 735, 375, "Propose", false, true, ""},
      // Panels: all out of sight at design.
      {"Intro", 480, 4800, 6855, 2295, "", true, true, ""},
      {"Install", 480, 7440, 6855, 2295, "", true, true, ""},
      {"Param", 480, 9960, 6855, 2295, "", true, true, ""},
      {"auto", 7800, 4800, 6855, 2295, "", false, true, ""},
      {"backup", 7800, 7440, 6855, 2295, "", false, true, ""},
      {"About", 7800, 9960, 6855, 2295, "", false, true, ""},
      {"Pmenu", 480, 12600, 6855, 2295, "", false, true, ""},
      // The group menu.
      {"Label12", 120, 0, 6615, 375, "Tavelo vous propose d'éxécuter l'un de ces modules d'entretien.", true, true, ""},
      {"Command2", 240, 480, 1215, 255, "Mises à jours", true, true, ""},
      {"Command4", 240, 840, 1215, 255, "Nettoyages", true, true, ""},
      {"Command6", 240, 1200, 1215, 255, "Vérifications", true, true, ""},
      {"Command19", 240, 1560, 1215, 255, "Réparations", true, true, ""},
      {"Command20", 240, 1920, 1215, 255, "Autres outils", true, true, ""},
      {"Command13", 5640, 480, 1095, 255, "Aide", true, true, ""},
      {"Command14", 5640, 840, 1095, 255, "Configurer", true, true, ""},
      {"Command18", 5640, 1920, 1095, 255, "Stats", true, true, ""},
      {"superclean", 3360, 1200, 375, 375, "4", false, true, ""},
      {"Frame1", 1920, 480, 3375, 1695, "A faire", true, true, ""},
      {"Label11", 240, 360, 2775, 1095,
       "Cliquez sur un des boutons à gauche pour effectuer soit un entretien soit une réparation.", true, true, ""},
      {"Command7", 240, 360, 1335, 495, "Mise à jour Anti-virus", false, true, ""},
      {"Command9", 1680, 360, 1335, 495, "Mise à jour Tavelo", false, true, ""},
      {"Command8", 240, 960, 1335, 495, "Mise à jour Windows", false, true, ""},
      {"Command10", 1680, 960, 1335, 495, "Mise à jour Microsoft Office", false, true, ""},
      {"Command11", 240, 960, 1335, 495, "Télécharger les outils de secours", false, true, ""},
      {"Command12", 1680, 960, 1335, 495, "Exécuter les outils de secours", false, true, ""},
      {"btnSpam", 1680, 360, 1335, 495, "Besoin d'un anti Spam ?", false, true, ""},
      // Texts of the panels.
      {"intro1", 120, 0, 6615, 975,
       "Tavelo est un outil d'aide à l'entretien; il va vous suggérer des entretiens, des mises à jour et des "
       "nettoyages. Tavelo vous offrira un mode d'emploi pour chaque proposition !",
       true, true, ""},
      {"Label5", 120, 240, 6615, 735, "Pensez à faire vos sauvegardes, c'est le plus important !", true, true, ""},
      {"Label3", 120, 0, 6615, 2295,
       "Info by Quelvo est un lien sur notre site qui vous offrira un mode d'emploi complet pour le programme proposé.",
       true, true, ""},
  };
  for (const Cas& k : cas) {
    forms::Control& c = (*this)[k.nom];
    EXPECT_EQ(c.left(), k.l) << k.nom;
    EXPECT_EQ(c.top(), k.t) << k.nom;
    EXPECT_EQ(c.width(), k.w) << k.nom;
    EXPECT_EQ(c.height(), k.h) << k.nom;
    EXPECT_EQ(c.caption(), k.caption) << k.nom;
    EXPECT_EQ(c.visible(), k.visible) << k.nom;
    EXPECT_EQ(c.enabled(), k.enabled) << k.nom;
    EXPECT_EQ(c.tooltip(), k.tooltip) << k.nom;
    EXPECT_EQ(c.font().name, "Verdana") << k.nom;
  }
  // Every button is graphical on the window's grey.
  for (const auto& c : f().controls())
    if (c->kind() == forms::Kind::CommandButton) {
      EXPECT_TRUE(c->graphical()) << c->name();
      EXPECT_EQ(c->backcolor(), 12632256) << c->name();
    }

  struct Police {
    const char* nom;
    double taille;
    bool gras;
    int32_t couleur;
  };
  const Police polices[] = {{"NomProg", 9.75, true, forms::vbRed}, {"message", 9.75, true, forms::vbRed},
                            {"Propositiontext", 9, false, 0},     {"info", 8.25, false, 0},
                            {"intro2", 11.25, false, 0},          {"Label5", 11.25, true, forms::vbRed},
                            {"Label10", 9, false, 0}};
  for (const Police& p : polices) {
    EXPECT_DOUBLE_EQ(f()[p.nom].font().size, p.taille) << p.nom;
    EXPECT_EQ(f()[p.nom].font().bold, p.gras) << p.nom;
    EXPECT_EQ(f()[p.nom].forecolor(), p.couleur) << p.nom;
  }
  EXPECT_EQ(f()["backup"].backcolor(), forms::vbWhite);
  EXPECT_EQ(f()["Label4"].caption(), "www.quelvo.ch");
  EXPECT_TRUE(f()["Label10"].caption().ends_with("une mise à jour sur notre site www.quelvo.ch. "));

  // The containers.
  EXPECT_EQ(f()["Command7"].container(), &f()["Frame1"]);
  EXPECT_EQ(f()["Frame1"].container(), &f()["Pmenu"]);
  EXPECT_EQ(f()["superclean"].container(), &f()["Pmenu"]);
  EXPECT_EQ(f()["Label3"].container(), &f()["auto"]);

  EXPECT_TRUE(f()["Quitter"].is_cancel());
  EXPECT_EQ(f().cancel_button(), &f()["Quitter"]);
  EXPECT_EQ(f()["Timerinfo"].interval(), 3000);
  EXPECT_FALSE(f()["Timerinfo"].enabled());
  EXPECT_EQ(f()["Autoquit"].interval(), 20000);
  EXPECT_FALSE(f()["Autoquit"].enabled());
  EXPECT_EQ(f().CodeModule, "");
}

TEST_F(Fenetre, MenuShowsTheGroupMenuAndHidesThePageButtons) {
  Lance([&] {
    for (const char* b : {"Précédent", "Suivant", "infobtn"}) f()[b].set_visible(true);
    f()["Autoquit"].set_enabled(true);
    f().PanneauMontre(f()["About"]);
    f().PanneauMontre(f()["backup"]);
    f()["menu"].user_click();
  });
  EXPECT_EQ(f()["message"].caption(), "Apprenez à entretenir votre ordinateur !");
  EXPECT_TRUE(f()["Pmenu"].visible());
  EXPECT_EQ(f()["Pmenu"].left(), 480);
  EXPECT_EQ(f()["Pmenu"].top(), 360);
  for (const char* p : {"auto", "Param", "About", "backup"}) {
    EXPECT_FALSE(f()[p].visible()) << p;
    EXPECT_EQ(f()[p].top(), 5360) << p;
    EXPECT_EQ(f()[p].left(), 480) << p;
  }
  for (const char* b : {"Internet", "Faire", "QuelvoInternet", "menu", "Précédent", "Suivant", "infobtn"})
    EXPECT_FALSE(f()[b].visible()) << b;
  EXPECT_FALSE(f()["Autoquit"].enabled());
  // Intro and Install stay where they were.
  EXPECT_EQ(f()["Intro"].top(), 4800);
  EXPECT_EQ(f()["Install"].top(), 7440);
}

TEST_F(Fenetre, GroupButtonsShowTheirModulesOnly) {
  const std::vector<std::string> tous = {"Command7", "Command8", "Command9",  "Command10", "Command1",    "Command3",
                                         "Command5", "Command23", "Command21", "Command22", "LireRep",
                                         "BtnSafeMode", "Command11", "Command12", "Command24", "btnSpam"};
  struct Cas {
    const char* groupe;
    const char* titre;
    std::set<std::string> montres;
  };
  const Cas cas[] = {
      {"Command2", "Mises à jours", {"Command7", "Command8", "Command9", "Command10"}},
      {"Command4", "Nettoyages", {"Command1", "Command3", "Command5", "Command23"}},
      {"Command6", "Vérifications", {"Command21", "Command22"}},
      {"Command19", "Réparations", {"LireRep", "BtnSafeMode", "Command11", "Command12"}},
      {"Command20", "Autres outils", {"Command24", "btnSpam"}},
  };
  // Each after each, so that what one group showed the next hides.
  for (int tour = 0; tour < 2; ++tour)
    for (const Cas& k : cas) {
      f()["Label11"].set_visible(true);
      f()[k.groupe].user_click();
      EXPECT_EQ(f()["Frame1"].caption(), k.titre);
      EXPECT_FALSE(f()["Label11"].visible());
      for (const std::string& b : tous) EXPECT_EQ(f()[b].visible(), k.montres.count(b) == 1) << k.groupe << " " << b;
    }
}

class Superclean : public Fenetre, public ::testing::WithParamInterface<int> {};

TEST_P(Superclean, NettoyagesShowsTheMarathonOnlyInSafeModeWithNetwork) {
  const int mode = GetParam();
  Machine(banc::Ini().cleanboot(mode));
  ASSERT_EQ(platform::clean_boot(), mode);
  f()["Command2"].user_click();
  EXPECT_FALSE(f()["superclean"].visible());
  f()["Command4"].user_click();
  EXPECT_EQ(f()["superclean"].visible(), mode == 2);
  // Another group hides it again; Nettoyages in normal mode leaves it as it was.
  f()["Command6"].user_click();
  EXPECT_FALSE(f()["superclean"].visible());
  f()["superclean"].set_visible(true);
  f()["Command4"].user_click();
  EXPECT_TRUE(f()["superclean"].visible());
}
INSTANTIATE_TEST_SUITE_P(ModesDeDemarrage, Superclean, ::testing::Values(0, 1, 2));

TEST_F(Fenetre, ModuleButtonsOpenTheirPage) {
  struct Cas {
    const char* bouton;
    const char* code;
    bool menu, faire, pas, info, quelvo;
  };
  // pas: Précédent and Suivant.
  const Cas cas[] = {
      {"Command1", "1", true, true, true, true, true},    {"Command3", "2", true, true, true, true, true},
      {"Command7", "3", true, true, true, true, true},    {"Command8", "4", true, true, true, true, false},
      {"Command5", "5", true, true, true, true, true},    {"Command9", "6", true, true, true, true, false},
      {"Command10", "7", true, true, true, true, true},   {"Command24", "8", true, false, true, true, false},
      {"Command18", "9", true, false, true, true, false}, {"Command13", "10", false, true, false, true, false},
      {"Command22", "11", true, true, true, true, false}, {"Command23", "12", true, true, true, true, true},
      {"BtnSafeMode", "20", true, true, true, false, false},
  };
  for (const Cas& k : cas) {
    f()["menu"].user_click();
    f()["Quitter"].set_visible(false);
    f()[k.bouton].user_click();
    EXPECT_EQ(f().CodeModule, k.code) << k.bouton;
    EXPECT_FALSE(f()["Pmenu"].visible()) << k.bouton;
    EXPECT_EQ(f()["Pmenu"].top(), 5360) << k.bouton;
    EXPECT_EQ(f()["menu"].visible(), k.menu) << k.bouton;
    EXPECT_TRUE(f()["Quitter"].visible()) << k.bouton;
    EXPECT_EQ(f()["Faire"].visible(), k.faire) << k.bouton;
    EXPECT_EQ(f()["Précédent"].visible(), k.pas) << k.bouton;
    EXPECT_EQ(f()["Suivant"].visible(), k.pas) << k.bouton;
    EXPECT_EQ(f()["infobtn"].visible(), k.info) << k.bouton;
    EXPECT_EQ(f()["QuelvoInternet"].visible(), k.quelvo) << k.bouton;
  }
  // Aide leaves the stepping buttons as they were.
  f()["Command1"].user_click();
  f()["Command13"].user_click();
  EXPECT_TRUE(f()["Précédent"].visible());
  EXPECT_FALSE(f()["Internet"].visible());
}

TEST_F(Fenetre, StepsWalkTheModulesInARing) {
  struct Cas {
    const char* depuis;
    const char* bouton;
    const char* vers;
  };
  const Cas cas[] = {
      {"12", "Suivant", "1"},   {"1", "Précédent", "12"}, {"5", "Suivant", "6"},   {"5", "Précédent", "4"},
      {"noel", "Suivant", "noel"}, {"20", "Suivant", "1"}, {"20", "Précédent", "19"}, {"105", "Suivant", "1"},
      {"11", "Suivant", "12"},
  };
  for (const Cas& k : cas) {
    Page(k.depuis);
    const std::string titre = f()["NomProg"].caption();
    f()["Autoquit"].set_enabled(true);
    f()["Quitter"].set_visible(false);
    f()["infobtn"].set_visible(false);
    f()[k.bouton].user_click();
    EXPECT_EQ(f().CodeModule, k.vers) << k.depuis << " " << k.bouton;
    EXPECT_FALSE(f()["Autoquit"].enabled()) << k.depuis << " " << k.bouton;
    const bool rien = std::string(k.depuis) == "noel";
    // On the year-end page Suivant does nothing more: no new page, no buttons shown.
    EXPECT_EQ(f()["Quitter"].visible(), !rien) << k.depuis;
    EXPECT_EQ(f()["infobtn"].visible(), !rien) << k.depuis;
    if (rien) {
      EXPECT_EQ(f()["NomProg"].caption(), titre);
    }
  }
  // The page is built anew: stepping onto module 1 counts a Clean proposal.
  Page("12");
  f()["Suivant"].user_click();
  EXPECT_EQ(f()["NomProg"].caption(), "Clean by Quelvo");
}

TEST_F(Fenetre, WebPagesOfTheLabelsAndButtons) {
  struct Cas {
    const char* controle;
    const char* page;
  };
  const Cas cas[] = {
      {"info", "http://www.quelvo.ch/v3/produits/quelvo_tavelo.htm"},
      {"Label6", "http://www.quelvo.ch/v3/produits/quelvo_tavelo.htm"},
      {"Label7", "http://www.quelvo.ch/v3/produits/quelvo_tavelo.htm"},
      {"LireRep", "http://www.quelvo.ch/v4/support/software/reparer.htm"},
      {"btnSpam", "http://www.quelvo.ch/v4/support/software/tavelo_antispam.htm"},
      {"Command21", "http://www.symantec.com/"},
  };
  for (const Cas& k : cas) {
    journal().pages.clear();
    Lance([&] { f()[k.controle].user_click(); });
    ASSERT_EQ(journal().pages.size(), 1u) << k.controle;
    EXPECT_EQ(journal().pages[0], k.page);
  }
  ASSERT_EQ(journal().messages.size(), 1u);
  EXPECT_EQ(journal().messages[0],
            "Nous vous conseillons de faire régulièrement un scan de votre disque dur avec votre antivirus!");
}

TEST_F(Fenetre, ServerAddressesComeFromTheMachine) {
  Machine(banc::Ini().server("maker", "http://127.0.0.1:8080/"));
  Lance([&] { f()["info"].user_click(); });
  ASSERT_EQ(journal().pages.size(), 1u);
  EXPECT_EQ(journal().pages[0], "http://127.0.0.1:8080/v3/produits/quelvo_tavelo.htm");
  EXPECT_EQ(tavelo::ServeurHote("maker"), "127.0.0.1");  // a host name, without its port
}

TEST_F(Fenetre, MessageClickFetchesARecordOnlyOnTheDownloadOffers) {
  struct Cas {
    const char* code;
    bool menu;  // the group menu follows the download
  };
  const Cas cas[] = {{"1", false}, {"101", false}, {"102", true}, {"103", true}, {"105", true}, {"1002", false},
                     {"noel", false}};
  for (const Cas& k : cas) {
    Lance([&] {
      f()["Command1"].user_click();
      f().CodeModule = k.code;
      f()["message"].set_caption("avant");
      f()["message"].user_click();
    });
    EXPECT_EQ(f()["Pmenu"].visible(), k.menu) << k.code;
    EXPECT_EQ(f()["message"].caption(), k.menu ? "Apprenez à entretenir votre ordinateur !" : "avant") << k.code;
    EXPECT_EQ(f()["menu"].visible(), !k.menu) << k.code;
  }
}

TEST_F(Fenetre, VersionLinePressesInternetEvenHidden) {
  int pressions = 0;
  f()["Internet"].on_click = [&] { ++pressions; };
  f()["Internet"].set_visible(false);
  f()["version"].user_click();
  EXPECT_EQ(pressions, 1);
}

TEST_F(Fenetre, ModuleCodesAsNumbers) {
  struct Cas {
    const char* code;
    int numero;
  };
  const Cas cas[] = {{"1", 1},       {"12", 12},  {"1003", 1003}, {"noel", tavelo::kCodeNoel},
                     {"intro", tavelo::kCodeIntro}, {"vista", tavelo::kCodeVista}, {"", tavelo::kCodeAucun},
                     {"01", tavelo::kCodeAucun},    {" 1", tavelo::kCodeAucun},    {"-1", tavelo::kCodeAucun},
                     {"Intro", tavelo::kCodeAucun}, {"12345", tavelo::kCodeAucun}, {"0", 0}};
  for (const Cas& k : cas) EXPECT_EQ(tavelo::CodeNumero(k.code), k.numero) << k.code;
}

}  // namespace
