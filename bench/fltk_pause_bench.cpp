// A paused walk with real FLTK windows (run it under Xvfb): the processor time that two
// seconds of waiting cost, with DoEvents in a loop and with WaitEvents. Never fails on time.
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>

#include "forms/forms.h"
#include "platform/machine.h"

namespace {

double cpu_seconds() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
         static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

// The share of one core a pause of `wall` costs when it waits with `wait`.
double pause_load(const std::function<void()>& wait, std::chrono::milliseconds wall) {
  const double cpu0 = cpu_seconds();
  const auto end = std::chrono::steady_clock::now() + wall;
  while (std::chrono::steady_clock::now() < end) wait();
  return (cpu_seconds() - cpu0) / (static_cast<double>(wall.count()) / 1000.0);
}

}  // namespace

int main(int argc, char** argv) {
  if (!std::getenv("DISPLAY")) {
    std::printf("fltk_pause_bench: no DISPLAY, nothing measured\n");
    return 0;
  }
  setenv("QUELVO_UI", "fltk", 1);
  platform::set_program_identity(argv[0], 1, 0, 0);
  double spinning = 0, waiting = 0;
  forms::Form form("Bench");
  form.set_caption("Pause");
  forms::Control& label = form.add(forms::Kind::Label, "lbl");
  label.move(120, 120, 3000, 255);
  label.set_caption("En pause");
  int code = forms::Run(argc, argv, [&] {
    form.show();
    for (int i = 0; i < 100; ++i) forms::DoEvents();
    spinning = pause_load([] { forms::DoEvents(); }, std::chrono::milliseconds(2000));
    waiting = pause_load([] { forms::WaitEvents(); }, std::chrono::milliseconds(2000));
    form.unload();
  });
  std::printf("paused walk, share of one core: DoEvents loop %.1f %%, WaitEvents %.1f %%\n", 100 * spinning,
              100 * waiting);
  return code;
}
