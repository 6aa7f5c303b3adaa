// revampo: the update installer of the suite.
#include <platform/machine.h>

#include "revampo.h"

int main(int argc, char** argv) {
  platform::set_program_identity(argc > 0 ? argv[0] : "revampo", QUELVO_VERSION_MAJOR, QUELVO_VERSION_MINOR,
                                 QUELVO_VERSION_REVISION);
  return forms::Run(argc, argv, revampo::Demarre);
}
