// The window's own handlers: twin option boxes, the Recycle Bin boxes, panel switching,
// the review buttons and the help window.
#include "depart.h"

using depart::Depart;
using depart::Liste;

namespace {

// The constructed window before any start-up: the handlers work on the model alone.
class Fenetre : public ::testing::Test {
 protected:
  clean::FMain f;
};

TEST_F(Fenetre, TwinOptionBoxesFollowEachOtherAndShowTheirWarning) {
  struct Cas {
    const char *saisie, *base;
    bool clean::FMain::*option;
    std::string avis;
  };
  const Cas cas[] = {
      {"CleanIE", "Check4", &clean::FMain::OptionIE,
       "Attention, cela efface tout le contenu Temporary Internet Files de tous les utilisateurs"},
      {"CleanTP", "Check3", &clean::FMain::OptionTemp,
       "Attention, cela efface tout le contenu de tous les répertoires TEMP de tous les utilisateurs"},
      {"CleanVir", "Check2", &clean::FMain::OptionQuarantaine,
       "Attention, cela efface tout le contenu de tous les fichiers et virus en quarantaine de tous les utilisateurs"},
  };
  for (const Cas& k : cas) {
    // At first the full panel's box is off and the simple panel's is on.
    EXPECT_EQ(f[k.saisie].value(), 0);
    EXPECT_EQ(f[k.base].value(), 1);
    f[k.saisie].user_click();
    EXPECT_TRUE(f.*k.option) << k.saisie;
    EXPECT_EQ(f["lblinfo"].caption(), k.avis);
    EXPECT_EQ(f[k.base].value(), 1);
    f[k.base].user_click();  // unchecking on the simple panel
    EXPECT_FALSE(f.*k.option) << k.base;
    EXPECT_EQ(f[k.saisie].value(), 0) << k.base;
    EXPECT_EQ(f["lblinfo"].caption(), "");
    f[k.base].user_click();
    EXPECT_TRUE(f.*k.option);
    EXPECT_EQ(f[k.saisie].value(), 1);
    EXPECT_EQ(f["lblinfo"].caption(), k.avis);
  }
  // Symantec: both hidden, CleanSym on and Check1 off at first.
  f["Check1"].set_value(forms::vbChecked);
  EXPECT_TRUE(f.OptionSymantec);
  EXPECT_EQ(f["lblinfo"].caption(), "Attention, cela efface tout les produits de Symantec... ");
  f["CleanSym"].user_click();
  EXPECT_FALSE(f.OptionSymantec);
  EXPECT_EQ(f["Check1"].value(), 0);
}

TEST_F(Fenetre, RecycleBinBoxesSetTheFlagAndTheCaptions) {
  f["poubel"].user_click();
  EXPECT_FALSE(f.OptionCorbeille);
  EXPECT_EQ(f["bEffacer"].caption(), "Effacer ");
  for (const char* b : {"poubel", "Check5"}) {
    EXPECT_EQ(f[b].value(), 0) << b;
    EXPECT_EQ(f[b].caption(), "Effacer définitivement les fichiers") << b;
  }
  EXPECT_EQ(f["Poubel2"].value(), 0);

  f["Check5"].user_click();
  EXPECT_TRUE(f.OptionCorbeille);
  EXPECT_EQ(f["bEffacer"].caption(), "Corbeille  ");
  for (const char* b : {"poubel", "Check5", "Poubel2"}) EXPECT_EQ(f[b].value(), 1) << b;
  EXPECT_EQ(f["poubel"].caption(), "Mettre dans la corbeille Windows");

  f["Poubel2"].user_click();
  EXPECT_FALSE(f.OptionCorbeille);
  EXPECT_EQ(f["bEffacer"].caption(), "Effacer  ");  // two blanks from the review's box
  EXPECT_EQ(f["poubel"].value(), 0);
  EXPECT_EQ(f["Check5"].value(), 0);
  f["Poubel2"].user_click();
  EXPECT_TRUE(f.OptionCorbeille);
  EXPECT_EQ(f["bEffacer"].caption(), "Corbeille  ");
  EXPECT_EQ(f["Check5"].value(), 1);
}

TEST_F(Fenetre, RecenserNeedsASelectionInBothLists) {
  forms::Control& u = f["lUnités"];
  forms::Control& e = f["lExt"];
  u.add_item("C:");
  e.add_item("tmp");
  e.add_item("bak");
  struct Pas {
    const char* liste;
    int entree;
    bool actif;
  };
  const Pas pas[] = {{"lUnités", 0, false}, {"lExt", 0, true},  {"lExt", 1, true},  {"lExt", 0, true},
                     {"lExt", 1, false},    {"lExt", 1, true},  {"lUnités", 0, false}};
  for (const Pas& p : pas) {
    f[p.liste].user_select(p.entree);
    EXPECT_EQ(f["bGo"].enabled(), p.actif) << p.liste << " " << p.entree;
  }
}

TEST_F(Fenetre, PanelsAndReviewButtons) {
  f["Command2"].user_click();
  EXPECT_FALSE(f["basic"].visible());
  EXPECT_EQ(f["basic"].top(), 5000);
  f["Command4"].user_click();
  EXPECT_TRUE(f["basic"].visible());
  EXPECT_EQ(f["basic"].top(), 0);

  // Pause and Reprendre.
  f["bPau"].user_click();
  EXPECT_EQ(f["bPau"].caption(), "Reprendre");
  EXPECT_TRUE(f.Etat.DemandePause);
  f["bPau"].user_click();
  EXPECT_EQ(f["bPau"].caption(), "Pause");
  EXPECT_FALSE(f.Etat.DemandePause);

  // During a census Annuler and Stopper only ask.
  f["pExec"].set_visible(true);
  f["pSaisie"].set_visible(false);
  f["lDel"].add_item("C:\\a.tmp");
  f.EnCours = true;
  f["bAnn"].user_click();
  f["bsto"].user_click();
  EXPECT_TRUE(f.Etat.DemandeAnnulation);
  EXPECT_TRUE(f.Etat.DemandeArret);
  EXPECT_EQ(f["lDel"].list_count(), 1);
  f["pExec"].user_mouse_move();
  EXPECT_EQ(f.mouse_pointer(), forms::vbHourglass);
  f["bAnn"].user_mouse_move();
  EXPECT_EQ(f.mouse_pointer(), forms::vbDefault);

  // In the review they go back to the selection panel without deleting.
  for (const char* b : {"bAnn", "bsto"}) {
    f.EnCours = false;
    f["lDel"].add_item("C:\\a.tmp");
    f["pExec"].set_visible(true);
    f["pSaisie"].set_visible(false);
    f[b].user_click();
    EXPECT_EQ(f["lDel"].list_count(), 0) << b;
    EXPECT_FALSE(f["pExec"].visible()) << b;
    EXPECT_TRUE(f["pSaisie"].visible()) << b;
    EXPECT_TRUE(f["bGo"].is_default()) << b;
  }
}

TEST_F(Fenetre, AutoAndManuelResizeTheWindow) {
  f["bAuto"].user_click();
  EXPECT_EQ(f["bAuto"].caption(), "Manuel");
  EXPECT_TRUE(f.Auto);
  EXPECT_EQ(f.scale_height(), f["lDel"].top());  // only the strip above the list stays
  f["bAnn"].set_visible(false);
  f["bPau"].set_visible(false);
  f["bsto"].set_visible(false);
  f["bAuto"].user_click();
  EXPECT_EQ(f["bAuto"].caption(), "Auto");
  EXPECT_FALSE(f.Auto);
  EXPECT_EQ(f.height(), 4320);
  for (const char* b : {"bAnn", "bPau", "bsto"}) EXPECT_TRUE(f[b].visible()) << b;
}

TEST_F(Fenetre, ClickingAListedFileEnablesConserver) {
  forms::Control& l = f["lDel"];
  l.add_item("C:\\x\\a.tmp");
  f["bConserver"].set_enabled(false);
  l.user_select(0);
  EXPECT_TRUE(f["bConserver"].enabled());
}

TEST_F(Fenetre, ControlsOfThePanels) {
  struct Attendu {
    const char* nom;
    const char* conteneur;
    int l, t, w, h;
    bool visible;
  };
  const Attendu attendus[] = {
      {"Check1", "basic", 3840, 960, 3375, 255, false},   {"Command1", "basic", 3330, 3360, 1335, 375, true},
      {"lUnités", "fUnités", 240, 360, 855, 2985, true}, {"lExt", "fExt", 240, 360, 1455, 3180, true},
      {"bEffacer", "pExec", 6000, 3360, 1335, 375, false}, {"Poubel2", "pExec", 7080, 3480, 180, 195, false},
      {"BQuitter", "pExec", 6000, 3360, 1335, 375, false}, {"CleanSym", "pSaisie", 3720, 2340, 3255, 375, false},
  };
  for (const Attendu& a : attendus) {
    forms::Control& c = f[a.nom];
    ASSERT_NE(c.container(), nullptr) << a.nom;
    EXPECT_EQ(c.container()->name(), a.conteneur) << a.nom;
    EXPECT_EQ(std::vector<int>({c.left(), c.top(), c.width(), c.height()}), std::vector<int>({a.l, a.t, a.w, a.h}))
        << a.nom;
    EXPECT_EQ(c.visible(), a.visible) << a.nom;
  }
  EXPECT_TRUE(f["Command1"].is_default());
  EXPECT_TRUE(f["Command3"].is_cancel());
  EXPECT_EQ(f["Check4"].backcolor(), forms::rgb(192, 192, 192));
  EXPECT_TRUE(f["Command2"].graphical());
  EXPECT_TRUE(f["eTaille1"].transparent());
  EXPECT_EQ(f["bEffacer"].caption(), "Effacer  ");
  EXPECT_TRUE(f["bEffacer"].font().bold);
  EXPECT_EQ(f("z", 0).alignment(), forms::Alignment::Center);
  EXPECT_EQ(f["lUnités"].multi_select(), forms::MultiSelect::Simple);
  EXPECT_TRUE(f["lExt"].sorted());
  EXPECT_FALSE(f.max_button());
}

// Every control of both windows lies inside its window's client area once start-up has put
// the three panels at the top left corner and given the main window its height.
TEST_F(Fenetre, ControlsLieInsideTheClientArea) {
  f.set_height(4320);
  struct Fenetre {
    forms::Form* forme;
    int largeur, hauteur;  // the client area expected, in twips
  };
  const Fenetre fenetres[] = {{&f, 7455 - 90, 4320 - 375}, {&f.Help, 7965, 6060}};
  for (const Fenetre& w : fenetres) {
    forms::Form& forme = *w.forme;
    EXPECT_EQ(forme.scale_width(), w.largeur) << forme.name();
    EXPECT_EQ(forme.scale_height(), w.hauteur) << forme.name();
    for (const auto& c : forme.controls()) {
      if (c->kind() == forms::Kind::Timer) continue;
      const bool panneau = c->kind() == forms::Kind::PictureBox && !c->container();
      if (panneau) continue;  // a surface: its controls are what must show
      int gauche = c->left(), haut = c->top();
      for (const forms::Control* p = c->container(); p && p->container(); p = p->container()) {
        gauche += p->left();
        haut += p->top();
      }
      EXPECT_LE(gauche + c->width(), forme.scale_width()) << forme.name() << " " << c->dump_name();
      EXPECT_LE(haut + c->height(), forme.scale_height()) << forme.name() << " " << c->dump_name();
    }
  }
}

TEST_F(Depart, HelpWindowShowsItsTextModally) {
  clean::FMain f;
  Lance(f, "", "click Command2\nclick bSos\ndump\nclick bOk\ndump\n");
  auto dumps = Evts("dump");
  ASSERT_EQ(dumps.size(), 3u);  // both windows while help shows, then the main window alone
  nlohmann::json aide;
  for (auto& d : dumps)
    if (d["form"] == "F_Help") aide = d;
  ASSERT_FALSE(aide.is_null());
  EXPECT_EQ(aide["caption"], "(clean v3.1.5) Suppression des fichiers temporaires et autres fichiers inutiles !");
  const std::string t = aide["controls"]["t"]["text"];
  EXPECT_NE(t.find("UTILISATION NORMALE :\r\n\r\n- sélectionner les unités à traiter\r\n   (un clic suffit"),
            std::string::npos);
  EXPECT_NE(t.find("EFFACER pour détruire les fichiers encore listés.\r\n\r\n\r\nUTILISATION AVANCÉE :\r\n\r\n"),
            std::string::npos);
  EXPECT_NE(t.find("\r\n  /U:[<unité>[,<unité>[,...]]]\r\n            Indication des unités à traiter"), std::string::npos);
  EXPECT_NE(t.find("Fonction créée pous aider la réinstallation du produit !\r\n\r\nLa présence"), std::string::npos);
  EXPECT_TRUE(t.ends_with("lors de la dernière utilisation \"normale\"."));
  EXPECT_EQ(aide["controls"]["bOk"]["caption"], "Ok");
  EXPECT_EQ(aide["controls"]["t"]["width"], 7935);
  EXPECT_EQ(dumps.back()["form"], "F_Main");
  EXPECT_FALSE(f.Help.loaded());
  EXPECT_EQ(Evts("unload").size(), 1u);  // the help window; the main window ends with End
}

TEST_F(Depart, LocalSelectsExactlyTheHardDisks) {
  ReglageEcrit("Unités sélectionnées", "E:\tN:\t");
  clean::FMain f;
  Lance(f, "/AUTO", "");
  EXPECT_EQ(Selection(f["lUnités"]), Liste({"E:", "N:"}));
  f["bLocal"].user_click();
  EXPECT_EQ(Selection(f["lUnités"]), Liste({"C:"}));
}

}  // namespace
