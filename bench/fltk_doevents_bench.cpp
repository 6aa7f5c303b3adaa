// DoEvents with nothing pending, with real FLTK windows (run it under Xvfb). Prints the cost
// of one call; it never fails on time.
#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "forms/forms.h"
#include "platform/machine.h"

int main(int argc, char** argv) {
  if (!std::getenv("DISPLAY")) {
    std::printf("fltk_doevents_bench: no DISPLAY, nothing measured\n");
    return 0;
  }
  setenv("QUELVO_UI", "fltk", 1);
  platform::set_program_identity(argv[0], 1, 0, 0);
  constexpr int kCalls = 1'000'000;
  double ns_per_call = 0;
  forms::Form form("Bench");
  form.set_caption("DoEvents");
  forms::Control& label = form.add(forms::Kind::Label, "lbl");
  label.move(120, 120, 3000, 255);
  label.set_caption("Mesure");
  int code = forms::Run(argc, argv, [&] {
    form.show();
    for (int i = 0; i < 100; ++i) forms::DoEvents();  // the window is up and painted
    auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < kCalls; ++i) forms::DoEvents();
    auto stop = std::chrono::steady_clock::now();
    ns_per_call = std::chrono::duration<double, std::nano>(stop - start).count() / kCalls;
    form.unload();
  });
  std::printf("DoEvents (fltk, nothing pending): %.1f ns per call over %d calls\n", ns_per_call, kCalls);
  return code;
}
