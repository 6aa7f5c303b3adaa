#pragma once
// The rescue toolkit of the "Réparations" group: five outside cleaning utilities and three
// Spybot update packs fetched into c:\tavelo\ToolKit, then the utilities run one per click.
#include "modules/fenetre.h"

namespace tavelo {

// Command11: after the user agrees, every file of the toolkit is fetched in turn.
void SecoursTelecharge(Fenetre& f);
// Command12: the next step of the sequence kept in TOOL, so that it survives a restart of the
// assistant or of Windows (a utility may end the session).
void SecoursExecute(Fenetre& f);

}  // namespace tavelo
