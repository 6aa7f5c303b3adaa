// The start-up of the window: for now a manual start that shows the group menu.
#include "shell/tavelo.h"

namespace tavelo {

void FMain::Form_Load() {
  move(left(), top(), kLargeurFenetre, kHauteurFenetre);
  (*this)["message"].set_caption("");
  (*this)["menu"].press();
  (*this)["menu"].set_visible(false);
}

}  // namespace tavelo
