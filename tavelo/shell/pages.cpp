// The proposal pages that Propose builds for each module code, and the duration hints.
#include "shell/etat.h"
#include "shell/tavelo.h"

namespace tavelo {

void FMain::Propose_Click() {}

void FMain::infobtn_Click() {}

void FMain::Timerinfo_Timer() { (*this)["Timerinfo"].set_enabled(false); }

}  // namespace tavelo
