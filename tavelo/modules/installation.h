#pragma once
// The first installation of the suite from the download server, and its completion when
// the shortcuts needed an administrator.
#include <string>

#include "modules/fenetre.h"
#include "transfer/httpftp.h"

namespace tavelo {

// Exécuter on the installation page: folders, downloads, copies, automatic start, update
// folder and shortcuts, each stage ticked in the panel Install. Ends on the connection
// question; a refused shortcut leaves the page in the completion state "vista". The first
// essential download that fails, or a program that is not in place, stops it with one
// message naming the cause, and the next start offers the installation again.
void SuiteInstalle(Fenetre& f);
// Why an installation or an update stopped, and what the user can do about it (French, for
// the end of a sentence).
std::string EchecCause(const Echec& echec);

// Exécuter on the completion page: only the stages that need an administrator.
void InstallationComplete(Fenetre& f);

}  // namespace tavelo
