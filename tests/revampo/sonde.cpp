// A small program of the suite for the end-to-end test: checks for a newer copy of itself
// at start-up, then tells which version runs and with which command text.
#include <forms/forms.h>
#include <platform/machine.h>

#include "ketrolib.h"

int main(int argc, char** argv) {
  platform::set_program_identity(argc > 0 ? argv[0] : "sonde", QUELVO_VERSION_MAJOR, QUELVO_VERSION_MINOR,
                                 QUELVO_VERSION_REVISION);
  return forms::Run(argc, argv, [] {
    MiseAJourVerifie();
    const forms::Application& app = forms::App();
    forms::MsgBox("sonde " + std::to_string(app.Major) + "." + std::to_string(app.Minor) + "." +
                  std::to_string(app.Revision) + " : " + app.Command);
  });
}
