// The Win32 renderer: one top-level window per shown form, one child window per control,
// synchronised lazily from the model whenever the program lets events run. User input goes
// to the model's user_* functions; the next sync draws the result. Here: what the runtime
// asks of the renderer, and the message loops that let events run.
#include "views.h"

#include <commctrl.h>

#include <memory>
#include <vector>

#include "platform/events.h"

namespace forms {
namespace win32 {

namespace {

// A real pass over the message queue costs a system call or two; DoEvents in a tight loop
// only needs one every few milliseconds to keep the windows painted and responsive.
constexpr ULONGLONG kCheckEveryMs = 2;

}  // namespace

Win32Renderer* the_renderer = nullptr;

Win32Renderer::Win32Renderer() {
  clear_end();
  the_renderer = this;
  instance_ = GetModuleHandleA(nullptr);
  INITCOMMONCONTROLSEX controls{sizeof controls, ICC_WIN95_CLASSES};
  InitCommonControlsEx(&controls);
  HDC screen = GetDC(nullptr);
  dpi_ = GetDeviceCaps(screen, LOGPIXELSY);
  ReleaseDC(nullptr, screen);
  if (dpi_ <= 0) dpi_ = 96;
  WNDCLASSEXA form_class{};
  form_class.cbSize = sizeof form_class;
  form_class.style = CS_DBLCLKS;
  form_class.lpfnWndProc = form_proc;
  form_class.hInstance = instance_;
  form_class.hCursor = LoadCursorA(nullptr, IDC_ARROW);
  form_class.lpszClassName = kFormClass;
  RegisterClassExA(&form_class);
  WNDCLASSEXA panel_class = form_class;
  panel_class.style = CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW;
  panel_class.lpfnWndProc = panel_proc;
  panel_class.lpszClassName = kPanelClass;
  RegisterClassExA(&panel_class);
}

Win32Renderer::~Win32Renderer() {
  detach_all();
  release_gdi();
  if (the_renderer == this) the_renderer = nullptr;
}

void Win32Renderer::form_shown(Form& form) {
  FormView& fv = view_of(form);
  sync_form(fv);
  for (auto& cv : fv.views) sync_control(*cv);
  fv.dirty.clear();
  ShowWindow(fv.hwnd, SW_SHOW);
  SetForegroundWindow(fv.hwnd);
  UpdateWindow(fv.hwnd);
  layout_check(fv);
}

void Win32Renderer::form_hidden(Form& form) {
  auto* fv = static_cast<FormView*>(form.renderer_data);
  if (fv && fv->hwnd) ShowWindow(fv->hwnd, SW_HIDE);
}

void Win32Renderer::do_events() {
  ULONGLONG now = GetTickCount64();
  if (now - last_check_ms_ < kCheckEveryMs) return;
  last_check_ms_ = now;
  sync();
  pump();
  rethrow_end();
}

void Win32Renderer::wait_events() {
  sync();
  wait();
  last_check_ms_ = GetTickCount64();
  rethrow_end();
}

void Win32Renderer::run_modal(Form& form) {
  auto* fv = static_cast<FormView*>(form.renderer_data);
  // The other windows wait for this one, as under a modal show.
  std::vector<HWND> disabled;
  for (auto& [other, view] : views_) {
    if (view.get() == fv || !view->hwnd || !IsWindowVisible(view->hwnd) || !IsWindowEnabled(view->hwnd)) continue;
    EnableWindow(view->hwnd, FALSE);
    disabled.push_back(view->hwnd);
  }
  auto enable = [&] {
    for (HWND hwnd : disabled)
      if (IsWindow(hwnd)) EnableWindow(hwnd, TRUE);
  };
  try {
    while (form.loaded() && form.visible() && form.renderer_data) {
      sync();
      wait();
      rethrow_end();
    }
  } catch (...) {
    enable();
    throw;
  }
  enable();
}

void Win32Renderer::main_loop() {
  loop_until_unloaded([this] { wait(); });
}

DialogResult Win32Renderer::message_box(const std::string& text, int flags, const std::string& title) {
  sync();
  DialogResult result;
  result.answer = show_message_box(owner(), text, flags, title.empty() ? App().Title : title);
  rethrow_end();
  return result;
}

InputResult Win32Renderer::input_box(const std::string& prompt, const std::string& title, const std::string& default_text) {
  sync();
  InputResult result;
  bool ok = show_input_box(owner(), prompt, title.empty() ? App().Title : title, default_text, result.text, dpi_);
  rethrow_end();
  if (!ok) {
    result.cancelled = true;
    result.text.clear();
  }
  return result;
}

bool Win32Renderer::platform_event(const platform::Event& event) {
  switch (event.kind) {
    case platform::Event::Kind::Beep:
      MessageBeep(MB_OK);
      return true;
    case platform::Event::Kind::Sleep:
      // The pause blocks the window: show its latest state first.
      sync();
      for (auto& [form, fv] : views_)
        if (fv->hwnd) UpdateWindow(fv->hwnd);
      return false;
    default:
      return false;
  }
}

void Win32Renderer::screen_pointer_changed(int pointer) {
  screen_pointer_ = pointer;
  // At once, even if the program does not let events run before its long work.
  LPCSTR name = cursor_name(pointer);
  SetCursor(LoadCursorA(nullptr, name ? name : IDC_ARROW));
}

HWND Win32Renderer::owner() const {
  HWND active = GetActiveWindow();
  if (active) return active;
  for (auto& [form, fv] : views_)
    if (fv->hwnd && IsWindowVisible(fv->hwnd)) return fv->hwnd;
  return nullptr;
}

// Every pending message, then back to the program.
void Win32Renderer::pump() {
  MSG msg;
  while (!ending() && PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (msg.message == WM_QUIT) continue;  // the program ends by its forms, never by a quit message
    if (key_message(msg)) continue;
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
  sync();
}

// Waits for input or a due timer, at most a quarter of a second so that End and pauses stay responsive.
void Win32Renderer::wait() {
  MSG msg;
  if (!PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE))
    MsgWaitForMultipleObjectsEx(0, nullptr, 250, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
  pump();
}

void* window_of(const Control& control) {
  auto* cv = static_cast<ControlView*>(control.renderer_data);
  return the_renderer && cv ? cv->hwnd : nullptr;
}

void* window_of(const Form& form) {
  auto* fv = static_cast<FormView*>(form.renderer_data);
  return the_renderer && fv ? fv->hwnd : nullptr;
}

}  // namespace win32

std::unique_ptr<Renderer> make_win32_renderer() { return std::make_unique<win32::Win32Renderer>(); }

}  // namespace forms
