// The cleaning marathon: the Spybot definitions update, the cleaner, CWShredder, Ad-Aware
// and Spybot, started in turn. A tool that does not start is said and not counted, and the
// others still run.
#include "modules/marathon.h"

#include <string>

#include <forms/forms.h>

#include "modules/execution.h"
#include "modules/versions.h"
#include "model/etat.h"

namespace tavelo {

namespace {

const char* const kSpybotD = "d:\\Program Files\\Spybot - Search & Destroy\\SpybotSD.exe";
const char* const kSpybotC = "c:\\Program Files\\Spybot - Search & Destroy\\SpybotSD.exe";
const char* const kAdAwareD = "d:\\Program Files\\Lavasoft\\Ad-Aware 2007\\Ad-Aware2007.exe";
const char* const kAdAwareSED = "d:\\Program Files\\Lavasoft\\Ad-Aware SE Personal\\Ad-Aware.exe";
const char* const kAdAwareC = "C:\\Program Files\\Lavasoft\\Ad-Aware 2007\\Ad-Aware2007.exe";
const char* const kAdAwareSEC = "c:\\Program Files\\Lavasoft\\Ad-Aware SE Personal\\Ad-Aware.exe";
const char* const kSpybotMiseAJour = " /autoupdate /autoimmunize /autoclose";

// Starts a tool found on the disk, with `arguments`, raising `compteur` first.
void OutilPresentLance(const char* outil, const CompteurAvance& compteur, const std::string& arguments = {}) {
  if (!OutilDemarre(outil + arguments, outil)) compteur.Annule();
}

// Spybot and Ad-Aware: each start counts in Aexec, Spybot's included.
void AntiSpywareLance(const char* outil, const std::string& arguments = {}) {
  if (FichierExiste(outil)) OutilPresentLance(outil, CompteurAvance("Aexec"), arguments);
}

}  // namespace

void MarathonLance(Fenetre& f) {
  const bool lecteurD = LecteurPresent("D");
  if (lecteurD) AntiSpywareLance(kSpybotD, kSpybotMiseAJour);
  AntiSpywareLance(kSpybotC, kSpybotMiseAJour);
  if (FichierExiste(kCleanExe)) OutilPresentLance(kCleanExe.data(), CompteurAvance(kCleQuelvo, "Clean"));

  // Here a missing record counts as version 0, so that any server version fetches CWShredder.
  const VersionsComparees versions =
      VersionCompare(*f.message, "CWSHREDDER", Import("cwshredder.ini"), "/cwshredder.ini", 0);
  if (versions.ServeurPlusRecent()) {
    if (OutilTelecharge(*f.message, "cwshredder", "cwshredder", *versions.fiche))
      f.message->set_caption("Installation du programme");
  } else {
    forms::Sleep(10000);
  }
  const std::string cwshredder = Import("cwshredder.exe");
  OutilDemarre(cwshredder, cwshredder);

  if (lecteurD) {
    AntiSpywareLance(kAdAwareD);
    AntiSpywareLance(kAdAwareSED);
    forms::Sleep(5000);
    AntiSpywareLance(kSpybotD);
  }
  AntiSpywareLance(kAdAwareC);
  AntiSpywareLance(kAdAwareSEC);
  forms::Sleep(5000);
  AntiSpywareLance(kSpybotC);
}

}  // namespace tavelo
