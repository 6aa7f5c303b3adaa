// A list that grows by one line per DoEvents, as the census fills its review list, with real
// FLTK windows (run it under Xvfb): the time per added line at several lengths, and the
// same run headless. Never fails on time.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "forms/forms.h"
#include "platform/machine.h"

namespace {

// Seconds to add `count` lines, one DoEvents after each, keeping the last ten in view.
double fill(int argc, char** argv, const char* ui, int count) {
  setenv("QUELVO_UI", ui, 1);
  double seconds = 0;
  forms::Form form("Bench");
  form.set_caption("Liste");
  form.move(0, 0, 9000, 6000);
  forms::Control& list = form.add(forms::Kind::ListBox, "lDel");
  list.move(120, 120, 8500, 5000);
  forms::Run(argc, argv, [&] {
    form.show();
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < count; ++i) {
      list.add_item("C:\\Documents and Settings\\Utilisateur\\Local Settings\\Temp\\fichier" + std::to_string(i) +
                    ".tmp");
      if (list.list_count() > 10) list.set_top_index(list.list_count() - 10);
      forms::DoEvents();
    }
    seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    form.unload();
  });
  return seconds;
}

}  // namespace

int main(int argc, char** argv) {
  platform::set_program_identity(argv[0], 1, 0, 0);
  const int count = argc > 1 ? std::atoi(argv[1]) : 100000;
  const double headless = fill(argc, argv, "headless", count);
  if (!std::getenv("DISPLAY")) {
    std::printf("list of %d lines: headless %.2f s; no DISPLAY, FLTK not measured\n", count, headless);
    return 0;
  }
  const double fltk = fill(argc, argv, "fltk", count);
  std::printf("list of %d lines: headless %.2f s, fltk %.2f s, ratio %.2f\n", count, headless, fltk, fltk / headless);
  return 0;
}
