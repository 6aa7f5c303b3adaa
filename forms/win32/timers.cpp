// Timers: a Win32 timer of the form's window per running Timer control, its id the view.
#include "views.h"

namespace forms::win32 {

void Win32Renderer::arm_timer(ControlView& cv) {
  HWND hwnd = cv.form->hwnd;
  const auto id = reinterpret_cast<UINT_PTR>(&cv);
  if (cv.timer_armed) KillTimer(hwnd, id);
  cv.timer_armed = false;
  if (cv.control && cv.control->timer_running()) {
    SetTimer(hwnd, id, static_cast<UINT>(cv.control->interval()), nullptr);
    cv.timer_armed = true;
  }
}

void Win32Renderer::timer_message(FormView& fv, WPARAM id) {
  for (auto& view : fv.views) {
    ControlView* cv = view.get();
    if (reinterpret_cast<UINT_PTR>(cv) != id) continue;
    if (!cv->control || !cv->control->timer_running() || ending()) return;
    // A Timer handler that lets events run is not entered again by its own timer.
    if (cv->in_timer) return;
    cv->in_timer = true;
    Control* c = cv->control;
    guarded([c] { c->fire_timer(); });
    cv->in_timer = false;
    handled();
    return;
  }
}

}  // namespace forms::win32
