// DoEvents with nothing pending, a million times, in a headless run (or the renderer QUELVO_UI names).
#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "forms/forms.h"
#include "forms/renderer.h"

int main(int argc, char** argv) {
  if (!std::getenv("QUELVO_UI")) setenv("QUELVO_UI", "headless", 1);
  constexpr int calls = 1000000;
  forms::Form form("Bench");
  form.add(forms::Kind::Label, "l").set_caption("DoEvents");
  return forms::Run(argc, argv, [&] {
    form.show();
    auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < calls; ++i) forms::DoEvents();
    auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - start).count();
    std::printf("DoEvents (%s): %d calls, %.1f ns/call\n", forms::renderer()->name().c_str(), calls,
                static_cast<double>(ns) / calls);
    forms::End(0);
  });
}
