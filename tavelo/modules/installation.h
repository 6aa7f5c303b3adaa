#pragma once
// The first installation of the suite from the download server, and its completion when
// the shortcuts needed an administrator.
#include "shell/tavelo.h"

namespace tavelo {

// Exécuter on the installation page: folders, downloads, copies, automatic start, update
// folder and shortcuts, each stage ticked in the panel Install. Ends on the connection
// question; a refused shortcut leaves the page in the completion state "vista".
void SuiteInstalle(FMain& f);
// Exécuter on the completion page: only the stages that need an administrator.
void InstallationComplete(FMain& f);

}  // namespace tavelo
