// The demonstration window as a program, for runs with a script and for the renderers.
#include "demo_form.h"
#include "platform/machine.h"

int main(int argc, char** argv) {
  platform::set_program_identity(argv[0], 1, 2, 3);
  demo::DemoForm form;
  return forms::Run(argc, argv, [&] { form.show(); });
}
