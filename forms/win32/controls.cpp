// The windows of forms and controls: a top-level window per form with its tool tips, a child
// window per control (containers first), and the model forgotten when a form goes.
#include "views.h"

#include <commctrl.h>

#include <memory>

namespace forms::win32 {

FormView& Win32Renderer::view_of(Form& form) {
  if (FormView* known = known_view(form)) return *known;
  auto fv = std::make_unique<FormView>();
  fv->form = &form;
  fv->style = form_style(form);
  fv->hwnd = CreateWindowExA(form_ex_style(form), kFormClass, "", fv->style, CW_USEDEFAULT, CW_USEDEFAULT, 100, 100,
                             nullptr, nullptr, instance_, nullptr);
  SetWindowLongPtrA(fv->hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(fv.get()));
  fv->tooltips = CreateWindowExA(WS_EX_TOPMOST, TOOLTIPS_CLASSA, nullptr, WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX,
                                 CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, fv->hwnd, nullptr,
                                 instance_, nullptr);
  return adopt(form, std::move(fv));
}

DWORD Win32Renderer::form_style(const Form& form) {
  DWORD style = WS_CLIPCHILDREN;
  switch (form.border_style()) {
    case BorderStyle::None:
      return style | WS_POPUP;
    case BorderStyle::FixedDialog:
      style |= WS_CAPTION;
      break;
    case BorderStyle::FixedSingle:
      style |= WS_CAPTION | (form.min_button() ? WS_MINIMIZEBOX : 0) | (form.max_button() ? WS_MAXIMIZEBOX : 0);
      break;
    case BorderStyle::Sizable:
      style |= WS_CAPTION | WS_THICKFRAME | (form.min_button() ? WS_MINIMIZEBOX : 0) |
               (form.max_button() ? WS_MAXIMIZEBOX : 0);
      break;
  }
  if (form.control_box()) style |= WS_SYSMENU;
  return style;
}

DWORD Win32Renderer::form_ex_style(const Form& form) {
  return WS_EX_CONTROLPARENT | (form.border_style() == BorderStyle::FixedDialog ? WS_EX_DLGMODALFRAME : 0);
}

// Makes the windows of new controls, containers first so that their children find them.
void Win32Renderer::make_widgets(FormView&, const std::vector<ControlView*>& fresh) {
  for (int pass = 0; pass < 2; ++pass)
    for (ControlView* cv : fresh) {
      bool container = cv->control->kind() == Kind::Frame || cv->control->kind() == Kind::PictureBox;
      if (container == (pass == 0)) create_window(*cv);
    }
}

HWND Win32Renderer::parent_for(ControlView& cv) {
  if (Control* container = cv.control->container()) {
    auto* ccv = static_cast<ControlView*>(container->renderer_data);
    if (ccv && ccv->hwnd) return ccv->hwnd;
  }
  return cv.form->hwnd;
}

void Win32Renderer::create_window(ControlView& cv) {
  Control& c = *cv.control;
  const char* cls = nullptr;
  DWORD style = WS_CHILD | WS_CLIPSIBLINGS;
  bool light = false;
  switch (c.kind()) {
    case Kind::Label:
    case Kind::Image:
      cls = "STATIC";
      style |= SS_OWNERDRAW | SS_NOTIFY;
      light = true;
      break;
    case Kind::CommandButton:
      cls = "BUTTON";
      style |= BS_OWNERDRAW | WS_TABSTOP;
      break;
    case Kind::CheckBox:
      cls = "BUTTON";
      style |= BS_3STATE | BS_MULTILINE | WS_TABSTOP;
      break;
    case Kind::OptionButton:
      // The model keeps the options of a container exclusive; the window only shows it.
      cls = "BUTTON";
      style |= BS_RADIOBUTTON | BS_MULTILINE | WS_TABSTOP;
      break;
    case Kind::ListBox:
      cls = "LISTBOX";
      style |= LBS_NOTIFY | LBS_NOINTEGRALHEIGHT | WS_VSCROLL | WS_TABSTOP;
      if (c.multi_select() == MultiSelect::Simple) style |= LBS_MULTIPLESEL;
      if (c.multi_select() == MultiSelect::Extended) style |= LBS_EXTENDEDSEL;
      break;
    case Kind::TextBox:
      cls = "EDIT";
      style |= WS_TABSTOP;
      if (c.multi_line()) {
        style |= ES_MULTILINE | ES_WANTRETURN | ES_AUTOVSCROLL;
        cv.created_multi_line = true;
      }
      if (!c.multi_line() || c.scroll_bars() == ScrollBars::Horizontal || c.scroll_bars() == ScrollBars::Both)
        style |= ES_AUTOHSCROLL;
      if (c.multi_line() && (c.scroll_bars() == ScrollBars::Vertical || c.scroll_bars() == ScrollBars::Both))
        style |= WS_VSCROLL;
      if (c.multi_line() && (c.scroll_bars() == ScrollBars::Horizontal || c.scroll_bars() == ScrollBars::Both))
        style |= WS_HSCROLL;
      if (c.alignment() == Alignment::Right) style |= ES_RIGHT;
      if (c.alignment() == Alignment::Center) style |= ES_CENTER;
      break;
    case Kind::Frame:
    case Kind::PictureBox:
      cls = kPanelClass;
      style |= WS_CLIPCHILDREN;
      break;
    case Kind::Timer:
      return;
  }
  DWORD ex = cls == kPanelClass ? WS_EX_CONTROLPARENT : 0;
  cv.hwnd = CreateWindowExA(ex, cls, "", style, 0, 0, 0, 0, parent_for(cv), nullptr, instance_, nullptr);
  SetWindowLongPtrA(cv.hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&cv));
  if (cls != kPanelClass)
    cv.base_proc = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrA(cv.hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(control_proc)));
  // Labels and images lie under the windowed controls, as on the programs' own windows.
  if (light) SetWindowPos(cv.hwnd, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

// Forgets the model's objects: the program may destroy its form after the unload.
void Win32Renderer::detach(FormView& fv) {
  for (auto& cv : fv.views) {
    if (cv->timer_armed && fv.hwnd) KillTimer(fv.hwnd, reinterpret_cast<UINT_PTR>(cv.get()));
    cv->timer_armed = false;
    if (cv->control) cv->control->renderer_data = nullptr;
    cv->control = nullptr;
  }
  if (fv.hwnd) ShowWindow(fv.hwnd, SW_HIDE);
  if (fv.form) fv.form->renderer_data = nullptr;
  fv.form = nullptr;
  fv.dirty.clear();
}

}  // namespace forms::win32
